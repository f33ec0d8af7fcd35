/*
 * Builds a white-filled square whose local origin is its top-left corner.
 */
#include "Canvas/anchor.h"

#include <QBrush>

Anchor::Anchor(double size, QGraphicsItem *parent)
    : QGraphicsRectItem(0, 0, size, size, parent)
{
    setBrush(QBrush(Qt::white));
}
