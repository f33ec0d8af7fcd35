#pragma once

#include "roomcore/timerprotocol.h"

#include <QPoint>
#include <QTimer>
#include <QWidget>

class QLabel;
class QMediaPlayer;
class QPushButton;

// The class timer on the board: a countdown or a count-up shown as mm:ss from server time,
// so every member's timer reads the same.  It warns with a five-second sound once near its
// end, stops at its end and hides a second later.  The teacher's timer has an end button
// and can be dragged; whenever it hides, the teacher's client removes it for everyone.  The
// centre layer shows, places and removes it as the room says.
class TimerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TimerWidget(QWidget *board);
    ~TimerWidget() override;

    // Runs the timer from startMs to endMs (server time).
    void start(qint64 startMs, qint64 endMs, TimerProtocol::Type type);
    void hideTimer();

public slots:
    // Ends a running timer at once (the end button, or the room removed it).
    void stopTimer(bool);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void tick();
    void updateDisplay();

    qint64 m_startMs = 0;
    qint64 m_endMs = 0;
    qint64 m_currentMs = 0;
    QTimer m_tick;
    // The second between the end and hiding; a new start calls it off.
    QTimer m_hideDelay;
    TimerProtocol::Type m_type = TimerProtocol::CountDown;
    bool m_soundArmed = false;
    QMediaPlayer *m_player = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
    QLabel *m_time = nullptr;
};
