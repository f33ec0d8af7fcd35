/*
 * Converts between board items in scene units and room records in page units, one item at a time.
 * Going out, the item's shape type picks the record class, and positions and pen width are
 * multiplied by the page scale's factor, or the scale maps a whole rectangle. Coming in, the
 * record's type picks the branch, a cast checks that the item fits it, and the same scale converts
 * back. Neither direction creates an item or keeps one; the page scale is the only state.
 */
#include "Canvas/canvasrecordbuilder.h"

#include "Canvas/canvasimagerecord.h"
#include "Canvas/shapeimage.h"
#include "Canvas/shapepen.h"
#include "Canvas/shapepenellipse.h"
#include "Canvas/shapepenline.h"
#include "Canvas/shapepenrectangle.h"
#include "Canvas/shapetext.h"

#include <QPen>

#include <glog/logging.h>

namespace {

// Tries the four drawing classes in turn and returns the points of the first that fits. An item of
// none of them gives an empty list, which record would turn into a record without points.
QVector<QPointF> definingPoints(IShapeBase *item)
{
    if (auto *line = dynamic_cast<ShapePenLine *>(item))
        return line->points();
    if (auto *ellipse = dynamic_cast<ShapePenEllipse *>(item))
        return ellipse->points();
    if (auto *rectangle = dynamic_cast<ShapePenRectangle *>(item))
        return rectangle->points();
    if (auto *stroke = dynamic_cast<ShapePen *>(item))
        return stroke->points();
    return {};
}

} // namespace

CanvasProtocolPtr CanvasRecordBuilder::record(IShapeBase *item) const
{
    if (!item)
        return nullptr;
    const double factor = m_scale.factor();
    switch (item->shapeType()) {
    case ShapeType::Pen:
    case ShapeType::Line:
    case ShapeType::Ellipse:
    case ShapeType::Rectangle: {
        if (item->shapeType() == ShapeType::Pen && !dynamic_cast<ShapePen *>(item))
            return nullptr; // a live layer or a mark, not a stroke
        const QPen pen = item->pen();
        std::vector<PointData> points;
        // Each point carries the same pen width, which is why apply can read the width back from
        // the first point alone. With a factor of 0.5, a scene point (100, 40) drawn 8 wide goes
        // out as (50, 20) with width 4.
        for (const QPointF &p : definingPoints(item))
            points.emplace_back(p.x() * factor, p.y() * factor, pen.widthF() * factor);
        // Record types number the pen 0; the shapes keep their tool numbers 3 to 5.
        int type = item->shapeType();
        if (type == ShapeType::Pen)
            type = CanvasProtocolBase::Pen;
        return std::make_shared<CanvasPenProtocol>(true, item->id(), pen.color(), points, type);
    }
    case ShapeType::Image: {
        auto *image = dynamic_cast<ShapeImage *>(item);
        if (!image)
            return nullptr;
        // The content rectangle is in the item's own coordinates; moving it by the item's position
        // gives the scene rectangle that toPage expects.
        const QRectF rect = m_scale.toPage(image->contentRect().translated(image->pos()));
        // The deep copy gives the record a picture of its own, so later changes to the item's
        // pixmap do not reach it.
        return std::make_shared<CanvasImageRecord>(image->id(), image->url(), rect,
                                                   image->pixmap().copy());
    }
    case ShapeType::Text: {
        auto *text = dynamic_cast<ShapeText *>(item);
        if (!text)
            return nullptr;
        const QRectF bounds = text->boundingRect();
        const double scale = text->scale();
        // The bounds do not include the item's scale, so it is applied by hand before the move:
        // bounds (0, 0, 100, 20) at scale 1.5 and position (10, 10) become (10, 10, 150, 30) in
        // the scene.
        const QRectF scaled(bounds.x() * scale, bounds.y() * scale, bounds.width() * scale,
                            bounds.height() * scale);
        return std::make_shared<CanvasTextProtocol>(
            text->id(), m_scale.toPage(scaled.translated(text->pos())), text->toPlainText(),
            text->textSize(), text->defaultTextColor(), text->touchedByTeacher());
    }
    default:
        return nullptr;
    }
}

void CanvasRecordBuilder::apply(IShapeBase *item, const CanvasProtocolPtr &record) const
{
    if (!item || !record)
        return;
    const auto scenePoints = [this, &record]() {
        QVector<QPointF> points;
        points.reserve(static_cast<int>(record->points.size()));
        for (const PointData &p : record->points)
            points.append(m_scale.toSceneGrid(QPointF(p.x, p.y)));
        return points;
    };
    // Needs at least one point, since front() on an empty vector is undefined; both branches that
    // call it return early on an empty list.
    const auto recordPen = [this, &record]() {
        return QPen(record->color, m_scale.toSceneLength(record->points.front().width));
    };
    switch (record->type) {
    case CanvasProtocolBase::Pen: {
        auto *stroke = dynamic_cast<ShapePen *>(item);
        if (!stroke)
            return;
        if (record->points.empty()) {
            LOG(WARNING) << "pen protocol points empty:" << record->id;
            return;
        }
        stroke->setPen(recordPen());
        stroke->setPoints(scenePoints());
        return;
    }
    case CanvasProtocolBase::Line:
    case CanvasProtocolBase::Ellipse:
    case CanvasProtocolBase::Rectangle: {
        if (record->points.empty()) {
            LOG(WARNING) << "pen(s) protocol points empty:" << record->id;
            return;
        }
        const QPen pen = recordPen();
        // Among the three shapes the item's own class picks the branch. In each, applyPoints comes
        // last, once the pen and the points it works with are set.
        if (auto *rectangle = dynamic_cast<ShapePenRectangle *>(item)) {
            rectangle->setPen(pen);
            rectangle->setPoints(scenePoints());
            rectangle->applyPoints();
        } else if (auto *ellipse = dynamic_cast<ShapePenEllipse *>(item)) {
            ellipse->setPen(pen);
            ellipse->setPoints(scenePoints());
            ellipse->applyPoints();
        } else if (auto *line = dynamic_cast<ShapePenLine *>(item)) {
            line->setPen(pen);
            line->setPoints(scenePoints());
            line->applyPoints();
        }
        return;
    }
    case CanvasProtocolBase::Image: {
        auto *image = dynamic_cast<ShapeImage *>(item);
        if (!image)
            return;
        if (record->rect.isEmpty()) {
            LOG(WARNING) << "shape protocol position empty:" << record->id << "," << record->type;
            return;
        }
        // An image record that is not a CanvasImageProtocol leaves the URL and any picture the
        // item already has, and only places the item.
        if (const auto *imageRecord = dynamic_cast<const CanvasImageProtocol *>(record.get())) {
            // Only an image placed here brings its picture; another member's has its URL.
            const auto *placedHere = dynamic_cast<const CanvasImageRecord *>(imageRecord);
            image->sourcePixmap = placedHere ? placedHere->pixmap : QPixmap();
            image->setUrl(imageRecord->url);
        }
        if (image->sourcePixmap.isNull()) {
            // An image of another member comes as its URL only: its box holds the place.
            QPixmap placeholder(1, 1);
            placeholder.fill(QColor(0, 0, 0, 20));
            image->sourcePixmap = placeholder;
        }
        image->setGeometry(m_scale.toScene(record->rect));
        return;
    }
    case CanvasProtocolBase::Text: {
        auto *text = dynamic_cast<ShapeText *>(item);
        if (!text)
            return;
        if (record->rect.isEmpty()) {
            LOG(WARNING) << "shape protocol position empty:" << record->id << "," << record->type;
            return;
        }
        if (const auto *textRecord = dynamic_cast<const CanvasTextProtocol *>(record.get())) {
            text->setText(textRecord->text);
            // record sends textSize() without scaling it, so the size travels in page units; the
            // item gets it both as sent and as a scene length.
            text->setTextSize(textRecord->size, m_scale.toSceneLength(textRecord->size));
        }
        text->setTextColor(record->color);
        text->setGeometry(m_scale.toScene(record->rect));
        return;
    }
    }
}
