/*
 * Draws a straight line between its two points, once they differ.
 */
#include "Canvas/shapepenline.h"

ShapePenLine::ShapePenLine(QGraphicsItem *parent)
    : TwoPointShape<QGraphicsLineItem>(parent)
{ }

QRectF ShapePenLine::applyPoints()
{
    if (m_start != m_end)
        setLine(QLineF(m_start, m_end));
    return QRectF();
}
