/*
 * Makes a hidden child item showing the delete icon, scaled to a square of the configured size;
 * the owning image decides when it shows.
 */
#include "Canvas/shapeimagedeleteitem.h"

#include "Canvas/canvasresource.h"

ShapeImageDeleteItem::ShapeImageDeleteItem(QGraphicsItem *parent)
    : QGraphicsPixmapItem(parent)
{
    const CanvasResource *resource = CanvasResource::instance();
    const int side = static_cast<int>(resource->deleteIconSize());
    setPixmap(
        resource->deleteIcon().scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    setVisible(false);
}
