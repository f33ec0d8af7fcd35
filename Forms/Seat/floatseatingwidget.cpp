/*
 * Builds the Beside form around a new flexible row, registers and fills that row, then fits the
 * window to the result.
 */
#include "Forms/Seat/floatseatingwidget.h"

#include "Forms/Seat/flexseatingwidget.h"

FloatSeatingWidget::FloatSeatingWidget(QWidget *parent)
    : FloatSeatingWindow(new FlexSeatingWidget, Placement::Beside, parent)
{
    fillSeats();
    adjustSize();
}
