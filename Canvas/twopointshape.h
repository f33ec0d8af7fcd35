#pragma once

#include "Canvas/shapebase.h"

#include <QRectF>
#include <QVector>

#include <cmath>

// What the line, ellipse and rectangle share: they grow from a start point to an end
// point, are drawn once and then never selected, moved or resized.
template<typename T>
class TwoPointShape : public ShapeBase<T>
{
public:
    explicit TwoPointShape(QGraphicsItem *parent = nullptr)
        : ShapeBase<T>(parent)
    {
        T::setZValue(10000);
    }

    bool isValid() const override { return m_start != m_end; }

    void beginDraw(const QPointF &point, double) override { m_start = point; }

    void drawTo(const QPointF &point, double) override
    {
        m_end = point;
        applyPoints();
    }

    // The end point is recorded without a new layout: the item keeps the last drawn shape.
    void endDraw(const QPointF &point, double) override
    {
        m_end = point;
        if (m_end.x() - m_start.x() >= 1 || m_end.y() - m_start.y() >= 1)
            this->notifyChange();
    }

    void setGeometry(const QRectF &) override { }
    void setEditable(bool) override { }

    void setPen(const QPen &pen) override
    {
        QPen rounded = pen;
        rounded.setCapStyle(Qt::RoundCap);
        rounded.setJoinStyle(Qt::RoundJoin);
        IShapeBase::setPen(rounded);
        // Applied at once rather than at paint time, so the bounds follow the width.
        T::setPen(rounded);
    }

    // The line's start and end; the normalised corners of an ellipse or rectangle.
    virtual QVector<QPointF> points() const
    {
        const double dx = m_end.x() - m_start.x();
        const double dy = m_end.y() - m_start.y();
        const QPointF topLeft(qMin(m_start.x(), m_end.x()), qMin(m_start.y(), m_end.y()));
        return { topLeft, topLeft + QPointF(std::abs(dx), std::abs(dy)) };
    }

    void setPoints(const QVector<QPointF> &points)
    {
        if (points.size() < 2)
            return;
        m_start = points.at(0);
        m_end = points.at(1);
    }

    // Lays the item out from start and end.
    virtual QRectF applyPoints() = 0;

protected:
    QRectF normalisedRect() const
    {
        return QRectF(qMin(m_start.x(), m_end.x()), qMin(m_start.y(), m_end.y()),
                      std::abs(m_end.x() - m_start.x()), std::abs(m_end.y() - m_start.y()));
    }

    QPointF m_start;
    QPointF m_end;
};
