/*
 * Gives the inherited seating widget its sideways shape and its own place for the polling button.
 */
#include "Forms/Seat/topseatingwidget.h"

#include <QPushButton>

TopSeatingWidget::TopSeatingWidget(QWidget *)
    : SeatingWidget(nullptr)
{ }

void TopSeatingWidget::initUi()
{
    buildRow(Shape::Row);
}

void TopSeatingWidget::placePollingButton()
{
    if (!m_pollingButton)
        return;
    // A button 40 high in a row 123 high starts at 61 - 20 = 41.
    m_pollingButton->move(width() - m_pollingButton->width(),
                          height() / 2 - m_pollingButton->height() / 2);
}
