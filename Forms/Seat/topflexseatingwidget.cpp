/*
 * Switches off the input of the row it inherits from: drags and drops are ignored, and presses end
 * here.
 */
#include "Forms/Seat/topflexseatingwidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>

TopFlexSeatingWidget::TopFlexSeatingWidget(QWidget *parent)
    : TopSeatingWidget(parent)
{ }

void TopFlexSeatingWidget::dragEnterEvent(QDragEnterEvent *event)
{
    event->ignore();
}

void TopFlexSeatingWidget::dropEvent(QDropEvent *event)
{
    event->ignore();
}

void TopFlexSeatingWidget::mousePressEvent(QMouseEvent *event)
{
    // Mouse events arrive accepted, so leaving this one untouched also keeps it from the parent.
    Q_UNUSED(event)
}

// The flexible row keeps no rotation button in place.
void TopFlexSeatingWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}
