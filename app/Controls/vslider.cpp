/*
 * Turns the pointer's position over the slider into a slider value and signals it. Entering,
 * moving and releasing all go through pointerValue, which reads the global cursor instead of the
 * event.
 */
#include "app/Controls/vslider.h"

#include <QCursor>

VSlider::VSlider(QWidget *parent)
    : QSlider(parent)
{
    // Without tracking, moves would arrive only while a button is held, and plain hovering would
    // go unreported.
    setMouseTracking(true);
}

VSlider::VSlider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{
    setMouseTracking(true);
}

VSlider::PointerValue VSlider::pointerValue() const
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const QPoint cursor = QCursor::pos();
    const int range = maximum() - minimum();
    PointerValue result;
    if (orientation() == Qt::Horizontal) {
        result.x = qBound(origin.x(), cursor.x(), origin.x() + width());
        result.y = origin.y();
        // With a range of 0 to 100, a pointer 50 pixels into a 200-wide slider gives 50 * 100 /
        // 200 = 25. The width check avoids a division by zero.
        result.value
            = width() > 0 ? (result.x - origin.x()) * range / width() + minimum() : minimum();
    } else {
        result.x = origin.x();
        result.y = qBound(origin.y(), cursor.y(), origin.y() + height());
        // Measured from the bottom edge, so the value grows upwards.
        result.value = height() > 0
            ? (origin.y() + height() - result.y) * range / height() + minimum()
            : minimum();
    }
    return result;
}

void VSlider::enterEvent(QEvent *event)
{
    const PointerValue pointer = pointerValue();
    emit sigMousePos(true, pointer.x, pointer.y, pointer.value);
    QSlider::enterEvent(event);
}

void VSlider::mouseMoveEvent(QMouseEvent *event)
{
    const PointerValue pointer = pointerValue();
    emit sigMousePos(true, pointer.x, pointer.y, pointer.value);
    QSlider::mouseMoveEvent(event);
}

void VSlider::leaveEvent(QEvent *event)
{
    emit sigMousePos(false, -1, -1, -1);
    QSlider::leaveEvent(event);
}

void VSlider::mouseReleaseEvent(QMouseEvent *event)
{
    QSlider::mouseReleaseEvent(event);
    emit clicked(pointerValue().value);
}
