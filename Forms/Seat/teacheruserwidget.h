#pragma once

#include "Forms/Seat/userwidget.h"

class QPushButton;
class TeacherControlWidget;

// The teacher's own seat tile: while the teacher hovers it, it shows the class-wide
// buttons (TeacherControlWidget) instead of the per-student ones, and on stage a
// step-down button.  Students' clients never show either.
class TeacherUserWidget : public UserWidget
{
    Q_OBJECT
public:
    explicit TeacherUserWidget(QWidget *parent = nullptr);

public slots:
    void hideControls() override;
    void showControls() override;
    void onDownStageClicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    TeacherControlWidget *m_teacherControls = nullptr;
    QPushButton *m_stepDown = nullptr;
};
