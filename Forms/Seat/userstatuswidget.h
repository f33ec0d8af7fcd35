#pragma once

#include "app/Controls/twidget.h"

class QLabel;

// The strip at the bottom of a seat tile: microphone and name, trophy and cups.  It
// scales with the tile.
class UserStatusWidget : public TWidget
{
    Q_OBJECT
public:
    explicit UserStatusWidget(QWidget *parent = nullptr);

    // -1 failed, 0 muted, 1 open; any other value shows no icon.
    void setMicStatus(int status);
    int micStatus() const { return m_micStatus; }
    // 0..9, shown only while the microphone is open.
    void setAudioLevel(int level);
    void setForeground(bool foreground);
    void setCups(int cups);
    void setName(const QString &nickname);
    void hideCupBar();
    void hideMicIcon();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_statusBar = nullptr;
    QWidget *m_cupBar = nullptr;
    QLabel *m_micIcon = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_trophyIcon = nullptr;
    QLabel *m_cups = nullptr;
    int m_micStatus = 0;
    double m_scale = 0.0;
};
