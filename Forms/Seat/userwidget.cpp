#include "Forms/Seat/userwidget.h"

UserWidget::UserWidget(QWidget *parent)
    : QWidget(parent)
{ }
