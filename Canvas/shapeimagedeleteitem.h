#pragma once

#include <QGraphicsPixmapItem>

// The delete button in an image's corner, shown while the image is selected or touched
// by the eraser.
class ShapeImageDeleteItem : public QGraphicsPixmapItem
{
public:
    explicit ShapeImageDeleteItem(QGraphicsItem *parent);
};
