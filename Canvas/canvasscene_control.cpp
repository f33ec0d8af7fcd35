// CanvasScene: what crosses to the other members (records of items, erasing, clearing,
// images, answer areas and remote points).
#include "Canvas/canvasscene.h"

#include "Canvas/canvasimagerecord.h"
#include "Canvas/canvasrecordbuilder.h"
#include "Canvas/canvasroomcontext.h"
#include "Canvas/markbutton.h"
#include "Canvas/markimage.h"
#include "Canvas/shapedrawingpen.h"
#include "Canvas/shapeimage.h"
#include "Canvas/shapepen.h"
#include "Canvas/shapepenellipse.h"
#include "Canvas/shapepenline.h"
#include "Canvas/shapepenrectangle.h"
#include "Canvas/shapetext.h"
#include "roomcore/memberrole.h"

#include <QFile>
#include <QImage>
#include <QPen>
#include <QPixmap>

#include <glog/logging.h>

namespace {

// An item on its way out reports nothing more: a text box that loses its focus as it is
// removed would otherwise send itself again, or erase itself a second time.
void silence(QGraphicsItem *item)
{
    // Items that are not shapes carry no handlers and are left alone.
    if (IShapeBase *shape = IShapeBase::fromItem(item)) {
        shape->setEraseHandler(nullptr);
        shape->setChangeHandler(nullptr);
        shape->setCommitHandler(nullptr);
    }
}

} // namespace

// The builder is made anew for each call, so the record is in page units at the scale the scene
// has now. The result can be null, and the callers check for that.
CanvasProtocolPtr CanvasScene::recordFromItem(IShapeBase *item) const
{
    return CanvasRecordBuilder(m_scale).record(item);
}

// Sends a finished item to the others and, if it is new, makes it undoable. undo() passes isNew as
// false for a shape it brings back, so the shape is sent but adds no further undo step.
void CanvasScene::commitShape(IShapeBase *item, bool isNew)
{
    if (m_keepingPagePositions)
        return;
    CanvasProtocolPtr record = recordFromItem(item);
    if (MemberRole::isStudent(m_room->localRole()) && !m_room->studentPenAuthorised()) {
        // A student without the pen keeps nothing that others would not see.
        eraseShape(QStringLiteral(" "), item->id(), true, true);
        // eraseShape deletes the item it finds by this id, so the item must not be touched after
        // it.
        return;
    }
    if (record) {
        record->isNew = isNew;
        emit onAddShape(canvasId(), record);
    }
    if (isNew) {
        // A second record is made for the undo list because mark is set on it. Setting it on the
        // record just emitted would change what the receivers of that shared record see.
        if (CanvasProtocolPtr step = recordFromItem(item)) {
            step->mark = true;
            m_undoList.push(step);
        }
    }
}

// Must run while the item still exists, since both records are read from it. The emitted record
// carries mark; the undo step is a separate record on which mark is not set, and that difference
// tells undo() to bring the shape back instead of removing it.
void CanvasScene::reportErase(IShapeBase *item, bool undoable)
{
    CanvasProtocolPtr record = recordFromItem(item);
    if (!record)
        return;
    record->mark = true;
    emit onEraseShape(canvasId(), record);
    if (undoable)
        m_undoList.push(recordFromItem(item));
}

// Sends the item as it stands now. No undo step is pushed, so moves and text changes cannot be
// undone through this path.
void CanvasScene::reportChange(IShapeBase *item)
{
    if (m_keepingPagePositions)
        return; // the page did not change, only its scale
    if (CanvasProtocolPtr record = recordFromItem(item))
        emit onHandleShape(canvasId(), record);
}

// Puts the item into the scene, and lists it only when its role equals the given one. An item of
// another role is shown but not listed, so findById, eraseShape and clearBoard pass it by.
void CanvasScene::adoptItem(int role, IShapeBase *item)
{
    if (!item)
        return;
    addItem(item->graphicsItem());
    if (item->role() == role) {
        joinList(item->graphicsItem());
        placeOnPageLayer(item->graphicsItem());
    }
}

// Walks from the back, where joinList puts new items, so among shapes that share an id the last
// listed wins. With ids 7, 9, 7 it returns the third item, while findById returns the first.
IShapeBase *CanvasScene::findNewestById(int id) const
{
    for (auto it = m_items.crbegin(); it != m_items.crend(); ++it) {
        IShapeBase *shape = IShapeBase::fromItem(*it);
        if (shape && shape->id() == id)
            return shape;
    }
    return nullptr;
}

IShapeBase *CanvasScene::findById(int id) const
{
    for (QGraphicsItem *item : m_items) {
        IShapeBase *shape = IShapeBase::fromItem(item);
        if (shape && shape->id() == id)
            return shape;
    }
    return nullptr;
}

// Takes a listed item off the page and deletes it; the pointer is dead afterwards. The repaint is
// asked for first, while the item still knows where it showed, and silencing comes before
// removeItem because leaving the scene can set off the item's handlers.
void CanvasScene::removeShape(QGraphicsItem *item)
{
    if (item == m_editingText)
        m_editingText = nullptr;
    // Drawn again where it showed, once it is off the page.
    if (isOnPageLayer(item))
        strokeChanged(item);
    silence(item);
    // removeItem hands ownership back to the caller, which is why the item is deleted here. Every
    // container that holds the pointer drops it before that.
    removeItem(item);
    m_items.removeOne(item);
    m_listPlace.remove(item);
    m_eraseHints.remove(item);
    m_drawings.remove(item);
    delete item;
}

// An id that is not on the page is ignored. undoable counts only together with notify, because the
// undo step is pushed inside reportErase.
void CanvasScene::eraseShape(const QString &, int id, bool notify, bool undoable)
{
    IShapeBase *shape = findById(id);
    if (!shape)
        return;
    // Reported before removal, since the record is read from the living item.
    if (notify)
        reportErase(shape, undoable);
    removeShape(shape->graphicsItem());
}

// Removes the listed items and empties the undo list, so clearing cannot be undone. Answer areas
// are not in the item list and stay.
void CanvasScene::clearBoard(bool notify)
{
    m_editingText = nullptr;
    // All items are silenced before the selection is cleared, so that losing selection or focus
    // sends nothing for shapes about to go.
    for (QGraphicsItem *item : qAsConst(m_items))
        silence(item);
    clearSelection();
    // The loop below works on a copy while the members are already empty, so code that runs as an
    // item leaves the scene finds no pointers to deleted items there.
    const QList<QGraphicsItem *> items = m_items;
    m_items.clear();
    m_listPlace.clear();
    m_eraseHints.clear();
    m_drawings.clear();
    for (QGraphicsItem *item : items) {
        removeItem(item);
        delete item;
    }
    m_undoList.clear();
    pageChanged();
    if (notify)
        reportIfEmpty();
}

void CanvasScene::addImage(const QString &localPath, const QString &url)
{
    clearSelection();
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG(WARNING) << "canvas " << canvasId().toStdString() << ": cannot read image "
                     << localPath.toStdString();
        return;
    }
    // Bytes that are not a readable picture, an empty file included, give a null image and so a
    // null pixmap, which the next check catches.
    const QPixmap pixmap = QPixmap::fromImage(QImage::fromData(file.readAll()));
    if (pixmap.isNull()) {
        LOG(WARNING) << "canvas " << canvasId().toStdString() << ": not an image "
                     << localPath.toStdString();
        return;
    }
    auto *image = static_cast<ShapeImage *>(createShape(
        ShapeType::Image, m_room->localRole(), m_room->nextShapeId(canvasId(), m_idOffset)));
    image->sourcePixmap = pixmap;
    image->setUrl(url);
    image->endDraw(QPointF(0, 0), 0.0);
    adoptItem(MemberRole::Teacher, image);
    image->setSelected(true);
    // Comes last because the record is read from the item as it stands, so picture, url and
    // geometry must be set by now.
    commitShape(image, true);
}

// Builds the shape in two steps: createShape picks the class from the record's type, then
// applyRecord fills it at the current scale. The caller owns the result until adoptItem puts it
// into the scene.
IShapeBase *CanvasScene::itemFromRecord(int role, const CanvasProtocolPtr &record)
{
    if (!record)
        return nullptr;
    IShapeBase *item = nullptr;
    switch (record->type) {
    case CanvasProtocolBase::Pen:
        item = createShape(ShapeType::Pen, role, record->id);
        applyRecord(item, record);
        // The path is built from the stroke's points, so this must follow applyRecord.
        static_cast<ShapePen *>(item)->buildPath();
        break;
    case CanvasProtocolBase::Line:
    case CanvasProtocolBase::Ellipse:
    case CanvasProtocolBase::Rectangle:
        // Record types 3 to 5 are the tool numbers of the same shapes.
        item = createShape(record->type, role, record->id);
        applyRecord(item, record);
        break;
    case CanvasProtocolBase::Image:
        item = createShape(ShapeType::Image, role, record->id);
        applyRecord(item, record);
        break;
    case CanvasProtocolBase::Text:
        item = createShape(ShapeType::Text, role, record->id);
        applyRecord(item, record);
        break;
    }
    return item;
}

void CanvasScene::applyRecord(IShapeBase *item, const CanvasProtocolPtr &record)
{
    CanvasRecordBuilder(m_scale).apply(item, record);
}

// m_scale must already hold the new scale. Each item is read into page units with the old scale
// and applied with the new one: scene x 155 on a scene 620 wide is page x 310, which becomes scene
// x 310 on a scene 1240 wide.
void CanvasScene::keepPagePositions(const PageScale &before)
{
    m_keepingPagePositions = true;
    const CanvasRecordBuilder wasLaidOut(before);
    const CanvasRecordBuilder laidOut(m_scale);
    for (QGraphicsItem *graphics : qAsConst(m_items)) {
        IShapeBase *item = IShapeBase::fromItem(graphics);
        const CanvasProtocolPtr record = wasLaidOut.record(item);
        if (!record)
            continue;
        auto *image = dynamic_cast<ShapeImage *>(item);
        auto *imageRecord = dynamic_cast<CanvasImageRecord *>(record.get());
        if (image && imageRecord)
            imageRecord->pixmap = image->sourcePixmap; // the picture itself, not as shown
        laidOut.apply(item, record);
        if (auto *stroke = dynamic_cast<ShapePen *>(item))
            stroke->buildPath();
        // Items in the grid are entered again with their new rectangle, or lookups would search
        // where they used to lie.
        if (m_drawings.contains(graphics))
            m_drawings.insert(graphics, graphics->sceneBoundingRect());
    }
    m_keepingPagePositions = false;
    // The pointer is kept in page units, so its scene position has to be worked out again too.
    placeRemoteCursor();
}

// A record whose id is already listed is dropped, so receiving it twice does not give two copies.
void CanvasScene::addShape(const QString &, int role, const CanvasProtocolPtr &protocol)
{
    if (!protocol || findNewestById(protocol->id))
        return;
    adoptItem(role, itemFromRecord(role, protocol));
}

// Applies a received change: the rectangle, and for a text box its text. A shape not found by id
// is added from the record instead.
void CanvasScene::handleShape(const QString &canvasId, int role, const CanvasProtocolPtr &protocol)
{
    if (!protocol)
        return;
    IShapeBase *item = findNewestById(protocol->id);
    if (!item) {
        addShape(canvasId, role, protocol);
        return;
    }
    QGraphicsItem *graphics = item->graphicsItem();
    // Taken before the geometry changes, because both the old and the new place must be drawn
    // again.
    const QRectF before = graphics->sceneBoundingRect();
    item->setGeometry(toSceneRect(protocol->rect));
    if (isOnPageLayer(graphics)) {
        pageChanged(before);
        pageChanged(graphics->sceneBoundingRect());
    }
    const auto *textRecord = dynamic_cast<const CanvasTextProtocol *>(protocol.get());
    auto *text = dynamic_cast<ShapeText *>(item);
    if (textRecord && text)
        text->setText(textRecord->text);
}

// Takes back the latest step; an empty list gives a null step and nothing happens.
void CanvasScene::undo()
{
    const CanvasProtocolPtr step = m_undoList.pop();
    if (!step)
        return;
    if (step->mark) {
        // The shape was added: take it away again, and tell the others.
        if (IShapeBase *item = findById(step->id)) {
            // Not undoable, or the next undo would bring the same shape back. If the shape has
            // been erased in the meantime, the step is used up without effect.
            reportErase(item, false);
            removeShape(item->graphicsItem());
        }
        return;
    }
    // The shape was erased: bring it back with its id and send it again.
    IShapeBase *item = itemFromRecord(MemberRole::Teacher, step);
    if (!item)
        return;
    adoptItem(MemberRole::Teacher, item);
    // The restored shape was appended to the list. With 5 brought back to a list of 3 and 8, it
    // stands last until sorting puts it between them.
    sortItemsById();
    commitShape(item, false);
}

bool CanvasScene::canUndo()
{
    return !m_undoList.isEmpty();
}

// Adds a button and a stamp for one question. A question already present is left as it is; its
// score changes through setQuestionScore.
void CanvasScene::addAnswerArea(const QString &, int questionId, int score, const QRectF &pageRect)
{
    if (m_answerAreas.contains(questionId))
        return;
    const QRectF rect = toSceneRect(pageRect);
    auto *button = new MarkButton;
    button->setObjectName(canvasId());
    button->setId(questionId);
    button->setMarkType(score);
    addItem(button);
    button->setPos(rect.right() - button->boundingRect().width(), rect.top());
    // Passes the button's signal on as the scene's own. The cast picks one of the scene's two
    // QObject bases, which would otherwise be ambiguous.
    QObject::connect(button, &MarkButton::onScoreQuestion, static_cast<ICanvasControl *>(this),
                     &ICanvasControl::onScoreQuestion);
    auto *stamp = new MarkImage;
    stamp->setObjectName(canvasId());
    stamp->setId(questionId);
    stamp->setMarkType(score);
    addItem(stamp);
    // For an area with right edge 900 and bottom 600 the stamp is placed at (782, 482).
    stamp->setPos(rect.right() - 118, rect.bottom() - 118);
    m_answerAreas.insert(questionId, qMakePair(button, stamp));
}

void CanvasScene::setQuestionScore(const QString &, int questionId, int score)
{
    const auto it = m_answerAreas.constFind(questionId);
    if (it == m_answerAreas.constEnd())
        return;
    it->first->setMarkType(score);
    it->second->setMarkType(score);
}

void CanvasScene::beginDrawPoint(const QString &canvasId, int role, int type, int id,
                                 const QPointF &pagePoint, double width, bool emitRecords)
{
    startShape(canvasId, role, type, id, toScenePoint(pagePoint), width, emitRecords,
               slotForRole(role));
}

// A move for a role with no item in progress is ignored, so a stray point cannot start a shape.
void CanvasScene::moveDrawPoint(const QString &canvasId, int role, const QPointF &pagePoint,
                                double width, bool emitRecords)
{
    if (slotItem(slotForRole(role)))
        extendShape(canvasId, role, toScenePoint(pagePoint), width, emitRecords, slotForRole(role));
}

void CanvasScene::placeStroke(int role, int id, const QVector<QPointF> &pagePoints,
                              const QColor &color, int penWidth)
{
    if (pagePoints.isEmpty())
        return;
    const Slot slot = slotForRole(role);
    ShapeDrawingPen *layer = slot == Slot::Own ? m_ownLayer : m_otherLayer;
    IShapeBase *&current = slotItem(slot);
    if (current == layer) {
        // A new stroke's first point ends the one in progress, which is dropped.
        layer->endDraw(QPointF(), 0.0);
        layer->attachStroke(nullptr);
    }
    // With the slot empty, later moveDrawPoint and endDrawPoint calls for this role do nothing
    // until a new shape begins.
    current = nullptr;
    auto *stroke = static_cast<ShapePen *>(createShape(ShapeType::Pen, role, id));
    // A copy of the scene's pen keeps its other properties, while colour and width are replaced
    // without touching m_scenePen.
    QPen pen = m_scenePen;
    pen.setColor(color);
    // On a scene 620 wide, half the page's 1240 units, a width of 8 becomes 4.
    pen.setWidthF(toSceneLength(penWidth));
    stroke->setPen(pen);
    QVector<QPointF> &points = stroke->points();
    points.reserve(pagePoints.size());
    for (const QPointF &point : pagePoints)
        points.append(toScenePoint(point));
    stroke->buildPath();
    // Placed directly without commitShape, so the stroke is neither sent on nor added to the undo
    // list.
    addItem(stroke);
    joinList(stroke);
    placeOnPageLayer(stroke);
}

void CanvasScene::endDrawPoint(const QString &canvasId, int role, int type,
                               const QPointF &pagePoint, double width, bool emitRecords)
{
    if (slotItem(slotForRole(role)))
        finishShape(canvasId, role, type, toScenePoint(pagePoint), width, emitRecords,
                    slotForRole(role));
}
