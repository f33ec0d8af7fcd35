/*
 * Fits the rectangle item to the box of its two points; equal points change nothing.
 */
#include "Canvas/shapepenrectangle.h"

ShapePenRectangle::ShapePenRectangle(QGraphicsItem *parent)
    : TwoPointShape<QGraphicsRectItem>(parent)
{ }

QRectF ShapePenRectangle::applyPoints()
{
    if (m_start == m_end)
        return QRectF();
    const QRectF rect = normalisedRect();
    setRect(rect);
    return rect;
}
