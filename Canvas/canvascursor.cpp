/*
 * Places a named pointer pixmap so that its hot spot lands on a scene point. setCursorPos looks up
 * the offset by the name setCursorName stored, so the name comes first; changing it later does not
 * move the item until the next setCursorPos.
 */
#include "Canvas/canvascursor.h"

#include "Canvas/canvasresource.h"

#include <QGraphicsScene>
#include <QGraphicsView>

CanvasCursor::CanvasCursor(QGraphicsItem *parent)
    : ShapeBase<QGraphicsPixmapItem>(parent)
{
    setZValue(70000);
    setFlag(ItemIgnoresTransformations);
}

bool CanvasCursor::hotSpot(const QString &name, QPointF *spot)
{
    if (name == QLatin1String("cursor"))
        *spot = QPointF(0, 0);
    else if (name == QLatin1String("pencil"))
        *spot = QPointF(0, 20);
    else if (name == QLatin1String("eraser"))
        *spot = QPointF(5, 20);
    else
        return false;
    return true;
}

void CanvasCursor::setCursorName(const QString &name)
{
    // An unknown name is stored too: the old pixmap stays and setCursorPos then does nothing.
    m_cursorName = name;
    const CanvasResource *resource = CanvasResource::instance();
    if (name == QLatin1String("cursor"))
        setPixmap(resource->cursorPixmap());
    else if (name == QLatin1String("pencil"))
        setPixmap(resource->penPixmap());
    else if (name == QLatin1String("eraser"))
        setPixmap(resource->eraserPixmap());
}

void CanvasCursor::setCursorPos(int x, int y)
{
    QPointF spot;
    if (!hotSpot(m_cursorName, &spot))
        return;
    double viewScale = 1.0;
    if (scene() && !scene()->views().isEmpty())
        viewScale = scene()->views().first()->transform().m11();
    if (qFuzzyIsNull(viewScale))
        viewScale = 1.0;
    // The pixmap ignores the view's scale, so its pixels are 1 / scale scene units.
    const double unit = CanvasResource::instance()->dpiFactor() / viewScale;
    // With a dpiFactor of 1 and a view scale of 0.5, unit is 2, so the pencil's (0, 20) puts the
    // item at y - 40.
    setPos(x - spot.x() * unit, y - spot.y() * unit);
}
