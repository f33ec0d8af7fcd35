/*
 * Rectangle item spanned by two points; the base template keeps them, and applyPoints turns them
 * into the item's rectangle.
 */
#pragma once

#include "Canvas/twopointshape.h"

#include <QGraphicsRectItem>

class ShapePenRectangle : public TwoPointShape<QGraphicsRectItem>
{
public:
    enum { Type = UserType + 5 };

    explicit ShapePenRectangle(QGraphicsItem *parent = nullptr);

    ShapeType shapeType() const override { return ShapeType::Rectangle; }
    int type() const override { return Type; }
    QRectF applyPoints() override;
};
