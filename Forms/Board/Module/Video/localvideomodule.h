#pragma once

#include <QWidget>

#include "roomcore/videoinfo.h"

// Least form: the local video page, only what the page stack and the board call.
class LocalVideoModule : public QWidget
{
    Q_OBJECT
public:
    explicit LocalVideoModule(QWidget *parent);
    void startPlay(const VideoInfo &info);
    void setPlayBarVisible(bool visible);
    void pauseIfPlaying();
    bool isPlayBarVisible() const { return m_playBarVisible; }
    bool isPlaying() const { return m_playing; }

private:
    bool m_playBarVisible = false;
    bool m_playing = false;
};
