#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

// The hover menu of a student's board button: shown to the right of the button, tops
// aligned, while the pointer is on the button or on the menu, and hidden 100 ms after it
// has left both.  The button calls show() and hideSoon() from its enter and leave events,
// and hide() when it is clicked: the student has picked the tool and goes on to the board,
// where the open menu would take her first presses beside the button.
class StudentMenuHover : public QObject
{
public:
    StudentMenuHover(QWidget *button, QWidget *menu);

    void show();
    void hideSoon();
    void hide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_button;
    QWidget *m_menu;
    QTimer m_hideTimer;
};
