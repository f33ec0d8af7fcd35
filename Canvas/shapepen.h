#pragma once

#include "Canvas/shapebase.h"

#include <QGraphicsPathItem>
#include <QPainterPath>
#include <QVector>

// A finished free-hand stroke: a smoothed path through its points.
class ShapePen : public ShapeBase<QGraphicsPathItem>
{
public:
    enum { Type = UserType + 2 };

    explicit ShapePen(QGraphicsItem *parent = nullptr);

    ShapeType shapeType() const override { return ShapeType::Pen; }
    int type() const override { return Type; }
    bool isValid() const override { return !m_points.isEmpty(); }
    void setGeometry(const QRectF &) override { }
    void setEditable(bool) override { }
    void setPen(const QPen &pen) override;

    QRectF boundingRect() const override { return m_boundingRect; }
    // The path stroked with the pen, so hits follow the drawn line and its width.  Made
    // when asked, not kept: a page holds thousands of strokes, and their outlines would
    // take several times the memory of the strokes themselves.
    QPainterPath shape() const override;
    int hitTest(const QRectF &sceneRect) const override;
    // Paints the whole stroke, or, when asked for a part that does not hold it all (the exposed
    // rectangle of the option), only the curves that reach into that part: a part of the
    // page drawn again under an erased stroke does not stroke every long stroke crossing
    // it from end to end.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Scene coordinates, in drawing order.
    QVector<QPointF> &points() { return m_points; }
    const QVector<QPointF> &points() const { return m_points; }
    void setPoints(const QVector<QPointF> &points) { m_points = points; }

    // Builds the smoothed path; returns the bounds of its outline.
    QRectF buildPath();

    // The smoothed path through the points, one continuous path: straight to the first
    // midpoint, quadratic curves between midpoints through each inner point, straight to
    // the last point.  The live stroke paints the same curves segment by segment.
    static QPainterPath smoothPath(const QVector<QPointF> &points);
    // The pieces of that path whose curves come within margin of the area, each piece a
    // run of neighbouring curves; empty when none does.
    static QPainterPath smoothPathNear(const QVector<QPointF> &points, const QRectF &area,
                                       double margin);
    // The pieces of that path made of the listed curves, in order along it (0 the straight
    // piece to the first midpoint, k the curve through point k, the last the straight piece
    // to the last point), each piece a run of neighbouring curves.
    static QPainterPath smoothPathOf(const QVector<QPointF> &points, const QVector<int> &curves);
    // Paints the listed curves of the stroke (numbered as smoothPathOf numbers them), with
    // its pen; a short stroke, or one asked for every curve, is painted whole, as paint()
    // paints it.  Where the painter is clipped to pixels that the curves left out cannot
    // reach (half the pen's width and an antialiased edge away), the pixels are those of
    // the whole stroke.
    void paintCurves(QPainter *painter, const QVector<int> &curves) const;

private:
    QRectF m_boundingRect;
    QVector<QPointF> m_points;
};
