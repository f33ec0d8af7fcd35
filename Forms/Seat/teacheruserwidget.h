#pragma once

#include "Forms/Seat/userwidget.h"

// Least form: the teacher's tile is a seat tile of seat kind 0 (no cup bar) with the
// plain hover controls.
class TeacherUserWidget : public UserWidget
{
    Q_OBJECT
public:
    explicit TeacherUserWidget(QWidget *parent = nullptr);
};
