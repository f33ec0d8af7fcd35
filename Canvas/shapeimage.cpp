/*
 * Shows a scaled copy of sourcePixmap with corner anchors and a delete button as child items. Each
 * resize scales again from the source, never from the displayed pixmap, so repeated resizing does
 * not wear the picture down. The button is tried before the picture, both in hit tests and on a
 * press, but only while selection or the eraser has made it visible.
 */
#include "Canvas/shapeimage.h"

#include "Canvas/shapeimagedeleteitem.h"

#include <QRegularExpression>

ShapeImage::ShapeImage(QGraphicsItem *parent)
    : ShapeBase<QGraphicsPixmapItem>(parent)
{
    setZValue(10000);
    m_keepAspect = true;
    m_deleteButton = new ShapeImageDeleteItem(this);
    createAnchors();
    setAnchorsVisible(false);
    // The full rectangle counts as the shape, so transparent parts of a picture can be hit too.
    setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
}

void ShapeImage::createAnchors()
{
    if (!m_deleteButton)
        m_deleteButton = new ShapeImageDeleteItem(this);
    ShapeBase<QGraphicsPixmapItem>::createAnchors();
}

void ShapeImage::endDraw(const QPointF &, double)
{
    // The picture is fitted into a square of this side: with a side of 300, a source of 600 by 400
    // becomes 300 by 200.
    const int side = static_cast<int>(CanvasResource::instance()->defaultImageSize());
    setPixmap(sourcePixmap.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    placeAnchors();
}

void ShapeImage::setGeometry(const QRectF &rect)
{
    setPos(rect.topLeft());
    setPixmap(sourcePixmap.scaled(static_cast<int>(rect.width()), static_cast<int>(rect.height()),
                                  Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    placeAnchors();
}

void ShapeImage::applyTransform(const QTransform &transform)
{
    // The transform applies to the rectangle held in m_pressRect, not to the current one, so
    // successive drag steps do not add up.
    QRectF rect = transform.mapRect(m_pressRect);
    // Too small a result is replaced by the smallest size with the pressed proportions. From 200
    // by 100, a drag to 80 by 40 gives 96 by 48: the shorter side becomes 48 and the longer one
    // follows. The top left corner stays where the transform put it.
    if (rect.width() < MinimumSide || rect.height() < MinimumSide) {
        const double pressWidth = m_pressRect.width();
        const double pressHeight = m_pressRect.height();
        if (qFuzzyCompare(rect.width(), rect.height()) || pressWidth <= 0 || pressHeight <= 0)
            rect.setSize(QSizeF(MinimumSide, MinimumSide));
        else if (rect.width() > rect.height())
            rect.setSize(QSizeF(pressWidth * MinimumSide / pressHeight, MinimumSide));
        else
            rect.setSize(QSizeF(MinimumSide, pressHeight * MinimumSide / pressWidth));
    }
    setPos(rect.topLeft());
    setPixmap(sourcePixmap.scaled(static_cast<int>(rect.width()), static_cast<int>(rect.height()),
                                  Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    notifyChange();
}

QRectF ShapeImage::contentRect() const
{
    // Pixels are divided by the device pixel ratio: 200 pixels at ratio 2 are 100 units.
    return QRectF(offset(), QSizeF(pixmap().size()) / pixmap().devicePixelRatio());
}

void ShapeImage::placeAnchors()
{
    const double margin = CanvasResource::instance()->deleteIconMargin();
    m_deleteButton->setPos(margin, margin);
    ShapeBase<QGraphicsPixmapItem>::placeAnchors();
}

int ShapeImage::hitTest(const QRectF &sceneRect) const
{
    if (m_deleteButton->isVisible()) {
        const double side = CanvasResource::instance()->deleteIconSize();
        if (QRectF(pos(), QSizeF(side, side)).intersects(sceneRect))
            return HitDeleteButton;
    }
    return ShapeBase<QGraphicsPixmapItem>::hitTest(sceneRect);
}

void ShapeImage::showEraseHint(int hit)
{
    // A hit on the picture itself is enough to reveal the button; after that, hitTest can report
    // HitDeleteButton.
    m_deleteButton->setVisible(hit != HitNone);
}

void ShapeImage::setUrl(const QString &url)
{
    m_url = url;
    if (m_url.contains(QLatin1String(".png")))
        m_url.replace(QRegularExpression(QStringLiteral("type=jpg")), QStringLiteral("type=png"));
}

void ShapeImage::selectionChanged(bool selected)
{
    ShapeBase<QGraphicsPixmapItem>::selectionChanged(selected);
    m_deleteButton->setVisible(selected);
}

void ShapeImage::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Checked before the base class, which would treat the press as the start of an anchor drag or
    // a move.
    if (m_deleteButton->isVisible()
        && m_deleteButton->contains(m_deleteButton->mapFromScene(event->scenePos()))) {
        event->accept();
        // The scene deletes this item inside the handler: touch nothing afterwards.
        requestErase(true, true);
        return;
    }
    ShapeBase<QGraphicsPixmapItem>::mousePressEvent(event);
}
