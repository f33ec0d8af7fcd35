#pragma once

#include <QWidget>

// The panel that covers a student's classroom window once the class is over: a bell, the
// two lines of the notice and the button that leaves the class.
class ClassRoomOverWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ClassRoomOverWidget(QWidget *parent = nullptr);

signals:
    // The user pressed "i know".
    void sigClickLeave();
};
