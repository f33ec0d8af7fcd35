/*
 * Draws shapes through the scene's own drawing calls and turns what a scene holds into text, so
 * that two canvases can be compared as strings. The id that draw() returns is the key by which
 * itemWithId(), move() and describe() find the shape again. The text is built from the record that
 * recordFromItem() makes of an item, so it compares protocol values and not pixels. describePage()
 * runs describe() for the shapes of a scene and joins the lines.
 */
#include "boarddrawing.h"

#include "Forms/Board/Controller/canvascontroller.h"

#include "Canvas/canvasscene.h"
#include "Canvas/ishapebase.h"
#include "Canvas/shapeids.h"
#include "Canvas/shapetext.h"

#include <QDir>
#include <QGraphicsItem>
#include <QImage>
#include <QStringList>

namespace BoardDrawing {

// A linear search; items that are no IShapeBase are passed over, and the first match wins if an id
// occurs twice.
IShapeBase *itemWithId(CanvasScene *scene, int id)
{
    for (QGraphicsItem *item : scene->shapeItems()) {
        IShapeBase *shape = IShapeBase::fromItem(item);
        if (shape && shape->id() == id)
            return shape;
    }
    return nullptr;
}

int draw(CanvasController *controller, const QString &kind, const QString &imagePath)
{
    CanvasScene *scene = controller->view()->canvasScene();
    const QString canvasId = scene->canvasId();
    if (kind == QLatin1String("image")) {
        controller->addImage(imagePath, QStringLiteral("https://img.example/picture.png"));
        // The id is read from the last entry of shapeItems(), so the new image must already be in
        // the scene and stand at the end.
        return IShapeBase::fromItem(scene->shapeItems().last())->id();
    }
    // An unknown kind draws nothing but still returns this id.
    const int id = nextShapeId(canvasId, 0);
    const auto drag = [&](int type) {
        const auto own = CanvasScene::Slot::Own;
        const double width = scene->penWidth();
        scene->startShape(canvasId, 1, type, id, QPointF(40, 50), width, true, own);
        scene->extendShape(canvasId, 1, QPointF(90, 70), width, true, own);
        scene->extendShape(canvasId, 1, QPointF(110, 95), width, true, own);
        scene->finishShape(canvasId, 1, type, QPointF(120, 110), width, true, own);
    };
    if (kind == QLatin1String("stroke")) {
        drag(2);
    } else if (kind == QLatin1String("line")) {
        drag(3);
    } else if (kind == QLatin1String("ellipse")) {
        drag(4);
    } else if (kind == QLatin1String("rectangle")) {
        drag(5);
    } else if (kind == QLatin1String("text")) {
        // The cast relies on type 7 giving a ShapeText. Text and position are set before the
        // commit, so that it finds the finished shape.
        auto *text = static_cast<ShapeText *>(scene->createShape(7, 1, id));
        text->setText(QStringLiteral("x = 42"));
        text->setPos(30, 60);
        scene->adoptItem(1, text);
        scene->commitShape(text, true);
    }
    return id;
}

void move(CanvasScene *scene, int id)
{
    // The id must be on the scene, as the result is used without a test for null.
    IShapeBase *item = itemWithId(scene, id);
    item->graphicsItem()->moveBy(70, 40);
    item->commitMove();
}

QString describe(CanvasScene *scene, int id)
{
    IShapeBase *item = itemWithId(scene, id);
    // A missing shape and an item without a record both end as "none", which lets a test wait for
    // a shape to vanish.
    const CanvasProtocolPtr record = item ? scene->recordFromItem(item) : nullptr;
    if (!record)
        return QStringLiteral("none");
    QString text = QStringLiteral("id=%1 type=%2 color=%3 rect=%4,%5 %6x%7")
                       .arg(record->id)
                       .arg(record->type)
                       .arg(record->color.name(QColor::HexArgb))
                       .arg(record->rect.x())
                       .arg(record->rect.y())
                       .arg(record->rect.width())
                       .arg(record->rect.height());
    for (const PointData &p : record->points)
        text += QStringLiteral(" [%1,%2 w%3]").arg(p.x).arg(p.y).arg(p.width);
    if (const auto *t = dynamic_cast<CanvasTextProtocol *>(record.get()))
        text += QStringLiteral(" text=%1 size=%2").arg(t->text).arg(t->size);
    if (const auto *i = dynamic_cast<CanvasImageProtocol *>(record.get()))
        text += QStringLiteral(" url=%1").arg(i->url);
    return text;
}

QString describePage(CanvasScene *scene)
{
    QStringList lines;
    for (QGraphicsItem *item : scene->shapeItems()) {
        if (IShapeBase *shape = IShapeBase::fromItem(item))
            lines.append(describe(scene, shape->id()));
    }
    // Sorting is by text, so stacking order does not count and "id=10" stands before "id=9".
    lines.sort();
    return lines.isEmpty() ? QStringLiteral("(empty)") : lines.join(QLatin1Char('\n'));
}

QString writeImage(const QString &folder)
{
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    const QString path = QDir(folder).filePath(QStringLiteral("picture.png"));
    image.save(path);
    return path;
}

} // namespace BoardDrawing
