/*
 * Ellipse item spanned by two points; the base template keeps them, and applyPoints turns them
 * into the item's rectangle.
 */
#pragma once

#include "Canvas/twopointshape.h"

#include <QGraphicsEllipseItem>

class ShapePenEllipse : public TwoPointShape<QGraphicsEllipseItem>
{
public:
    enum { Type = UserType + 4 };

    explicit ShapePenEllipse(QGraphicsItem *parent = nullptr);

    ShapeType shapeType() const override { return ShapeType::Ellipse; }
    int type() const override { return Type; }
    QRectF applyPoints() override;
};
