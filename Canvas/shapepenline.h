/*
 * Line item whose ends are its two points.
 */
#pragma once

#include "Canvas/twopointshape.h"

#include <QGraphicsLineItem>

class ShapePenLine : public TwoPointShape<QGraphicsLineItem>
{
public:
    enum { Type = UserType + 3 };

    explicit ShapePenLine(QGraphicsItem *parent = nullptr);

    ShapeType shapeType() const override { return ShapeType::Line; }
    int type() const override { return Type; }
    /* Start comes first and nothing is normalised, so the direction of the line is kept. */
    QVector<QPointF> points() const override { return { m_start, m_end }; }
    QRectF applyPoints() override;
};
