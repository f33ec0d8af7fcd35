/*
 * Fits the ellipse item to the box of its two points; equal points change nothing.
 */
#include "Canvas/shapepenellipse.h"

ShapePenEllipse::ShapePenEllipse(QGraphicsItem *parent)
    : TwoPointShape<QGraphicsEllipseItem>(parent)
{ }

QRectF ShapePenEllipse::applyPoints()
{
    if (m_start == m_end)
        return QRectF();
    const QRectF rect = normalisedRect();
    setRect(rect);
    return rect;
}
