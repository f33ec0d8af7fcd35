/*
 * Paints the stroke in progress into one of two images shared by the whole process, and shows that
 * image as an item. The calls run in the order attachStroke, beginDraw, drawTo for the further
 * points, endDraw, takeStroke; without an attached stroke the drawing calls do nothing. Points are
 * kept in page coordinates in the ShapePen, while the pixels are drawn through the view's
 * transform. An image has at most one open painter, and painterOwner names the pen that holds it,
 * so another pen can close it before taking over.
 */
#include "Canvas/shapedrawingpen.h"

#include "Canvas/shapepen.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace {

struct StrokeImage
{
    QImage image;
    // The drawing pen whose painter is open on the image, if any.
    ShapeDrawingPen *painterOwner = nullptr;
};

StrokeImage &sharedImage(bool index)
{
    static StrokeImage images[2];
    return images[index ? 1 : 0];
}

QPointF midpoint(const QPointF &a, const QPointF &b)
{
    return (a + b) / 2.0;
}

} // namespace

ShapeDrawingPen::ShapeDrawingPen(QGraphicsItem *parent)
    : ShapeBase<QGraphicsItem>(parent)
{
    // Above the pens and images, which use 10000.
    setZValue(50000);
    // Item coordinates are thereby view pixels, the same units as the image, so rectangles for
    // update and paint need no conversion.
    setFlag(ItemIgnoresTransformations);
    // Makes exposedRect in paint the part really exposed; without the flag Qt passes the whole
    // bounding rectangle.
    setFlag(ItemUsesExtendedStyleOption);
    setAcceptHoverEvents(true);
    m_pen.setCapStyle(Qt::RoundCap);
    m_pen.setJoinStyle(Qt::RoundJoin);
}

ShapeDrawingPen::~ShapeDrawingPen()
{
    // Also clears the owner mark, which would otherwise leave the shared image pointing at a
    // deleted pen.
    closePainter();
    delete m_stroke;
}

int ShapeDrawingPen::id() const
{
    return m_stroke ? m_stroke->id() : 0;
}

void ShapeDrawingPen::setSize(double width, double height)
{
    prepareGeometryChange();
    m_boundingRect = QRectF(0, 0, width, height);
}

QSize ShapeDrawingPen::imageSize() const
{
    const QGraphicsScene *owner = scene();
    if (!owner || owner->views().isEmpty()) {
        return QSize(static_cast<int>(std::ceil(m_boundingRect.width())),
                     static_cast<int>(std::ceil(m_boundingRect.height())));
    }
    // View pixels: the whole page at the view's scale, and at least the view itself.
    const QGraphicsView *view = owner->views().first();
    // With a viewport of 800 by 600 and a page of 1000 by 2000 from the origin, shown at scale
    // 0.5, the page maps to 500 by 1000 and the image becomes 800 by 1000.
    const QRectF page = view->transform().mapRect(owner->sceneRect());
    const QSize viewport = view->viewport()->size();
    return QSize(qMax(viewport.width(), static_cast<int>(std::ceil(page.right()))),
                 qMax(viewport.height(), static_cast<int>(std::ceil(page.bottom()))));
}

QTransform ShapeDrawingPen::viewTransform() const
{
    const QGraphicsScene *owner = scene();
    if (!owner || owner->views().isEmpty())
        return QTransform();
    return owner->views().first()->transform();
}

void ShapeDrawingPen::closePainter()
{
    if (!m_painter)
        return;
    m_painter.reset();
    // The owner mark is looked up by the index, so this has to be the index under which the
    // painter was opened.
    StrokeImage &shared = sharedImage(m_imageIndex);
    if (shared.painterOwner == this)
        shared.painterOwner = nullptr;
}

void ShapeDrawingPen::attachStroke(ShapePen *stroke)
{
    // Must come before the delete, since the area is worked out from the old stroke's points.
    clearStrokeArea();
    if (stroke != m_stroke)
        delete m_stroke;
    m_stroke = stroke;
    if (m_stroke)
        m_stroke->setPen(m_pen);
}

ShapePen *ShapeDrawingPen::takeStroke()
{
    ShapePen *stroke = m_stroke;
    m_stroke = nullptr;
    return stroke;
}

void ShapeDrawingPen::beginDraw(const QPointF &point, double)
{
    if (!m_stroke)
        return;
    m_painting = true;
    m_stroke->points().append(point);
    m_imagePen = m_pen;
    m_imagePen.setCapStyle(Qt::RoundCap);
    m_imagePen.setJoinStyle(Qt::RoundJoin);
    // Segments are stroked after mapping to pixels, so the width is scaled as well: 4 units at
    // scale 0.5 give 2 pixels.
    m_imagePen.setWidthF(m_pen.widthF() * viewTransform().m11());

    StrokeImage &shared = sharedImage(m_imageIndex);
    const QSize size = imageSize();
    if (!QRectF(m_boundingRect).contains(QRectF(QPointF(0, 0), QSizeF(size)))) {
        prepareGeometryChange();
        m_boundingRect = m_boundingRect.united(QRectF(QPointF(0, 0), QSizeF(size)));
    }
    if (shared.image.isNull() || shared.image.size() != size) {
        closePainter();
        if (shared.painterOwner) {
            // Another page is still painting on the image: close its painter before the
            // image goes away under it.
            shared.painterOwner->closePainter();
        }
        shared.image = QImage(size, QImage::Format_ARGB32);
        // A new QImage has undefined contents, so all of it is marked for clearing.
        m_dirtyRect = QRectF(QPointF(0, 0), QSizeF(size));
    }
    if (!m_painter && !shared.image.isNull()) {
        if (shared.painterOwner)
            shared.painterOwner->closePainter();
        m_painter = std::make_unique<QPainter>(&shared.image);
        m_painter->setRenderHint(QPainter::Antialiasing);
        // Source replaces pixels instead of blending. Overlapping segments of a translucent pen
        // therefore do not darken, and filling with transparent really erases.
        m_painter->setCompositionMode(QPainter::CompositionMode_Source);
        shared.painterOwner = this;
    }
    if (m_painter && !m_dirtyRect.isEmpty()) {
        m_painter->fillRect(m_dirtyRect, Qt::transparent);
        m_dirtyRect = QRectF();
    }
}

void ShapeDrawingPen::drawTo(const QPointF &point, double)
{
    if (!m_stroke)
        return;
    // The point is kept even when the painter was taken away, so the stroke stays whole.
    QVector<QPointF> &points = m_stroke->points();
    points.append(point);
    if (!m_painter)
        return;
    const int n = points.size();
    // The live line ends at the midpoint of the last two points. For (0,0), (10,0), (10,10) the
    // first call draws a line to (5,0), and the second a curve from there to (10,5) with (10,0) as
    // control point. The remaining half step to the last point appears only in the path built by
    // ShapePen.
    const QPointF m = midpoint(points.at(n - 2), points.at(n - 1));
    QPainterPath segment;
    if (n == 2) {
        segment.moveTo(points.at(0));
        segment.lineTo(m);
    } else {
        segment.moveTo(midpoint(points.at(n - 3), points.at(n - 2)));
        segment.quadTo(points.at(n - 2), m);
    }
    const QPainterPath mapped = viewTransform().map(segment);
    m_painter->strokePath(mapped, m_imagePen);
    QPainterPathStroker stroker(m_imagePen);
    update(stroker.createStroke(mapped).boundingRect());
}

void ShapeDrawingPen::endDraw(const QPointF &, double)
{
    if (!m_stroke)
        return;
    m_painting = false;
    // Clearing needs the painter, so it comes before closePainter. It also builds the stroke's
    // final path through buildPath. The point passed in is not added.
    clearStrokeArea();
    closePainter();
}

void ShapeDrawingPen::clearStrokeArea()
{
    if (!m_stroke)
        return;
    m_dirtyRect = m_stroke->buildPath();
    if (m_dirtyRect.isEmpty())
        return;
    // The bounds come back in page units; the extra pixel on each side covers the antialiased
    // edge.
    m_dirtyRect = viewTransform().mapRect(m_dirtyRect).adjusted(-1, -1, 1, 1);
    if (m_painter)
        m_painter->fillRect(m_dirtyRect, Qt::transparent);
    update(m_dirtyRect);
    m_dirtyRect = QRectF(0, 0, 0, 0);
}

void ShapeDrawingPen::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    if (!m_painting)
        return;
    const QImage &image = sharedImage(m_imageIndex).image;
    if (image.isNull())
        return;
    const QRectF exposed = option->exposedRect.intersected(QRectF(image.rect()));
    // Source and target are the same rectangle, because one item unit is one image pixel.
    painter->drawImage(exposed, image, exposed);
}
