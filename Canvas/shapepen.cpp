#include "Canvas/shapepen.h"

#include <QPainterPathStroker>

namespace {

QPointF midpoint(const QPointF &a, const QPointF &b)
{
    return (a + b) / 2.0;
}

} // namespace

ShapePen::ShapePen(QGraphicsItem *parent)
    : ShapeBase<QGraphicsPathItem>(parent)
{
    setZValue(10000);
    QPen rounded;
    rounded.setCapStyle(Qt::RoundCap);
    rounded.setJoinStyle(Qt::RoundJoin);
    IShapeBase::setPen(rounded);
}

void ShapePen::setPen(const QPen &pen)
{
    QPen rounded = pen;
    rounded.setCapStyle(Qt::RoundCap);
    rounded.setJoinStyle(Qt::RoundJoin);
    IShapeBase::setPen(rounded);
}

QPainterPath ShapePen::smoothPath(const QVector<QPointF> &points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    const QPointF first = points.first();
    path.moveTo(first);
    if (points.size() == 1) {
        path.lineTo(first + QPointF(1, 1));
        return path;
    }
    // One continuous path: each curve starts where the one before ended, so the stroke is
    // painted once with joins instead of once per curve with two caps each.
    path.lineTo(midpoint(points.at(0), points.at(1)));
    for (int i = 1; i + 1 < points.size(); ++i)
        path.quadTo(points.at(i), midpoint(points.at(i), points.at(i + 1)));
    path.lineTo(points.last());
    return path;
}

QRectF ShapePen::buildPath()
{
    if (m_points.isEmpty())
        return QRectF();
    prepareGeometryChange();
    setPath(smoothPath(m_points));
    QGraphicsPathItem::setPen(m_pen);
    m_boundingRect = shape().boundingRect();
    return m_boundingRect;
}

QPainterPath ShapePen::shape() const
{
    if (path().isEmpty())
        return QPainterPath();
    return QPainterPathStroker(QGraphicsPathItem::pen()).createStroke(path());
}

int ShapePen::hitTest(const QRectF &sceneRect) const
{
    // The eraser asks every stroke of the page: only those near it get their outline made.
    if (!m_boundingRect.translated(pos()).intersects(sceneRect))
        return HitNone;
    return ShapeBase<QGraphicsPathItem>::hitTest(sceneRect);
}
