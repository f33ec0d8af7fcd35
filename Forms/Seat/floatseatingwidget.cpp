#include "Forms/Seat/floatseatingwidget.h"

#include "Forms/Seat/seatingwidget.h"
#include "app/Controls/dpiutil.h"

FloatSeatingWidget::FloatSeatingWidget(QWidget *parent)
    : FloatSeatingWindow(new SeatingWidget, 230, parent)
{
    setObjectName(QStringLiteral("FloatSeatingWidget"));
    seating()->setFixedHeight(static_cast<int>(500 * DpiUtil::factor()));
    adjustSize();
}
