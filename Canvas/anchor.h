#pragma once

#include <QGraphicsRectItem>

// A square resize handle on a corner of a board item.
class Anchor : public QGraphicsRectItem
{
public:
    Anchor(double size, QGraphicsItem *parent);
};
