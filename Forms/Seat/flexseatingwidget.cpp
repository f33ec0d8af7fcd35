/*
 * Turns a seat row into a display without input of its own: drags and drops are refused, presses
 * stop here, and a resize runs the plain widget handling.
 */
#include "Forms/Seat/flexseatingwidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>

FlexSeatingWidget::FlexSeatingWidget(QWidget *parent)
    : SeatingWidget(parent)
{ }

void FlexSeatingWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // Replaces the base check of the drag's format, so a stage tile is refused here too.
    event->ignore();
}

void FlexSeatingWidget::dropEvent(QDropEvent *event)
{
    event->ignore();
}

void FlexSeatingWidget::mousePressEvent(QMouseEvent *event)
{
    // A mouse event starts out accepted, so leaving it untouched keeps the press from travelling
    // on to the parent widgets.
    Q_UNUSED(event)
}

// The flexible row keeps no rotation button in place.
void FlexSeatingWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}
