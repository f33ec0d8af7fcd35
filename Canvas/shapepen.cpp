#include "Canvas/shapepen.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace {

QPointF midpoint(const QPointF &a, const QPointF &b)
{
    return (a + b) / 2.0;
}

// Curve k of the smoothed path through n points: k = 0 the line from the first point to
// the first midpoint, k = 1 .. n-2 the curve through point k, k = n-1 the line to the last
// point.  Appended to the path, which goes on from the curve before when `joined`.
void appendCurve(QPainterPath *path, const QVector<QPointF> &points, int k, bool joined)
{
    const int n = points.size();
    const QPointF from = k == 0 ? points.at(0) : midpoint(points.at(k - 1), points.at(k));
    const QPointF to = k == n - 1 ? points.at(n - 1) : midpoint(points.at(k), points.at(k + 1));
    if (!joined)
        path->moveTo(from);
    if (k == 0 || k == n - 1)
        path->lineTo(to);
    else
        path->quadTo(points.at(k), to);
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

QPainterPath ShapePen::smoothPathNear(const QVector<QPointF> &points, const QRectF &area,
                                      double margin)
{
    QPainterPath path;
    const int n = points.size();
    if (n < 2)
        return n == 1 && area.adjusted(-margin, -margin, margin, margin).contains(points.first())
            ? smoothPath(points)
            : path;
    const QRectF near = area.adjusted(-margin, -margin, margin, margin);
    bool open = false;
    for (int k = 0; k < n; ++k) {
        const QPointF from = k == 0 ? points.at(0) : midpoint(points.at(k - 1), points.at(k));
        const bool line = k == 0 || k == n - 1;
        const QPointF to = k == n - 1 ? points.at(n - 1) : midpoint(points.at(k), points.at(k + 1));
        // Control points bound a curve (a rectangle of no size would not widen the bounds).
        const QPointF &through = line ? from : points.at(k);
        const QRectF bounds(QPointF(std::min({ from.x(), to.x(), through.x() }),
                                    std::min({ from.y(), to.y(), through.y() })),
                            QPointF(std::max({ from.x(), to.x(), through.x() }),
                                    std::max({ from.y(), to.y(), through.y() })));
        const bool reaches = bounds.left() <= near.right() && bounds.right() >= near.left()
            && bounds.top() <= near.bottom() && bounds.bottom() >= near.top();
        if (reaches)
            appendCurve(&path, points, k, open);
        open = reaches;
    }
    return path;
}

QPainterPath ShapePen::smoothPathOf(const QVector<QPointF> &points, const QVector<int> &curves)
{
    const int n = points.size();
    if (n < 2)
        return n == 1 && curves.contains(0) ? smoothPath(points) : QPainterPath();
    QPainterPath path;
    int last = -2;
    for (int k : curves) {
        if (k <= last || k >= n)
            continue; // not in order along the path, or not a curve of it
        appendCurve(&path, points, k, k == last + 1);
        last = k;
    }
    return path;
}

void ShapePen::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const QRectF whole = boundingRect();
    const QRectF exposed = option ? option->exposedRect : whole;
    // A part that does not hold the whole stroke (a neighbour of an erased stroke, drawn
    // again only where that one lay): only the curves near it are drawn.  The pieces keep
    // their round caps and joins, and the painter is clipped to the part, so its pixels
    // are those of the whole stroke.
    if (m_points.size() < 8 || exposed.contains(whole)) {
        QGraphicsPathItem::paint(painter, option, widget);
        return;
    }
    const QPen pen = QGraphicsPathItem::pen();
    // Caps and joins reach half the pen's width beyond the curves; a pixel more for the
    // antialiased edge.
    const QPainterPath part = smoothPathNear(m_points, exposed, pen.widthF() / 2 + 2);
    if (part.isEmpty())
        return;
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(part);
}

void ShapePen::paintCurves(QPainter *painter, const QVector<int> &curves) const
{
    const QPen pen = QGraphicsPathItem::pen();
    painter->setPen(pen);
    if (m_points.size() < 8 || curves.size() >= m_points.size()) {
        painter->setBrush(brush());
        painter->drawPath(path());
        return;
    }
    const QPainterPath part = smoothPathOf(m_points, curves);
    if (part.isEmpty())
        return;
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(part);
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
    // The eraser asks the strokes near it: only those whose bounds it touches get an
    // outline made, and only of the curves near it (the rest of a long stroke cannot
    // reach the eraser; caps and joins are round, so the stroke is everything within half
    // its width of the curves).
    if (!m_boundingRect.translated(pos()).intersects(sceneRect))
        return HitNone;
    const QRectF local = sceneRect.translated(-pos());
    const QPen pen = QGraphicsPathItem::pen();
    const QPainterPath near = smoothPathNear(m_points, local, pen.widthF() / 2 + 1);
    if (near.isEmpty())
        return HitNone;
    return QPainterPathStroker(pen).createStroke(near).intersects(local) ? HitItem : HitNone;
}
