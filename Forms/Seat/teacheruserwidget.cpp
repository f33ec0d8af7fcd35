#include "Forms/Seat/teacheruserwidget.h"

TeacherUserWidget::TeacherUserWidget(QWidget *parent)
    : UserWidget(parent)
{
    m_seatKind = 0;
}
