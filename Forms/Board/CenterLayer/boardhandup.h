#pragma once

#include "Forms/Board/CenterLayer/studentbuttonface.h"

#include <QTimer>
#include <QWidget>

// The student's hand-up button at the board's left edge.  Pressing it raises the hand for
// the class and releasing it lowers the hand again; the release tells a click from a long
// press.  After a press the button rests for 3 s, and a hand held for a minute is lowered
// then; the release that follows still lowers it and reports once more.  A hand that went
// down by its release before the minute is not lowered again.
class BoardHandup : public QWidget
{
    Q_OBJECT
public:
    // The argument is not the button's parent: a layout adopts the button.
    explicit BoardHandup(QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void release();
    void updateLook();

    StudentButtonFace m_face;
    bool m_enabled = true;
    bool m_raised = false;
    QTimer m_holdTimer;
    qint64 m_pressTime = 0;
};
