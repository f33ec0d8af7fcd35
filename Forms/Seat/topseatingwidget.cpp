#include "Forms/Seat/topseatingwidget.h"

#include "app/Controls/dpiutil.h"

TopSeatingWidget::TopSeatingWidget(QWidget *parent)
    : SeatingWidget(parent)
{
    m_direction = QBoxLayout::LeftToRight;
}

QSize TopSeatingWidget::sizeHint() const
{
    return QSize(int(640 * DpiUtil::factor()), int(120 * DpiUtil::factor()));
}
