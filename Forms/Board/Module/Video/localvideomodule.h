#pragma once

#include <QWidget>

#include "roomcore/videoinfo.h"

// Least form: the local video page, only what the page stack and the board call.  Its play
// bar is an empty strip "LocalVideoPlayBar" that the board shows and hides.
class LocalVideoModule : public QWidget
{
    Q_OBJECT
public:
    explicit LocalVideoModule(QWidget *parent);
    void startPlay(const VideoInfo &info);
    void setPlayBarVisible(bool visible);
    void pauseIfPlaying();
    bool isPlaying() const { return m_playing; }

private:
    QWidget *m_playBar = nullptr;
    bool m_playing = false;
};
