#pragma once

#include <QPointer>
#include <QVBoxLayout>

class QWidget;

// Least form: the layer over the board's pages, only the class clock start and the
// time-over strip under which the stage tiles are stacked.
class BoardCenterLayer : public QVBoxLayout
{
    Q_OBJECT
public:
    explicit BoardCenterLayer(QWidget *board);

    void startClassClock();
    bool isClassClockStarted() const { return m_clockStarted; }
    // The time-over strip, a child of the board.
    QWidget *timeLeftNotify() const { return m_timeLeftNotify; }

private:
    QPointer<QWidget> m_timeLeftNotify;
    bool m_clockStarted = false;
};
