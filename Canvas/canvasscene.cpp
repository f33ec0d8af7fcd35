/*
 * Runs one board page: mouse and key events go to the tool controller, and shapes grow in one of
 * two slots, for the local role or the other one, until they are finished. A finished shape is
 * reported, joins the item list and, unless it is text or selected, moves to a cached page layer
 * that the background paints. The item list, the list places and the drawing grid describe the
 * same items and must change together. setSceneSize sets the page scale, which converts between
 * page and scene units, so it comes before drawing.
 */
#include "Canvas/canvasscene.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/canvascursor.h"
#include "Canvas/canvasresource.h"
#include "Canvas/canvasroomcontext.h"
#include "Canvas/markbutton.h"
#include "Canvas/markimage.h"
#include "Canvas/pagecovertiles.h"
#include "Canvas/pagelayeritem.h"
#include "Canvas/shapedrawingpen.h"
#include "Canvas/shapeimage.h"
#include "Canvas/shapepen.h"
#include "Canvas/shapepenellipse.h"
#include "Canvas/shapepenline.h"
#include "Canvas/shapepenrectangle.h"
#include "Canvas/shapetext.h"
#include "roomcore/memberrole.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <glog/logging.h>

#include <algorithm>

namespace {

// A stroke's points in the scene.
QVector<QPointF> scenePoints(const QGraphicsItem *item)
{
    // The cast is unchecked: callers must have made sure that the item's type is ShapePen::Type.
    // The same holds for strokePen and strokeWidth.
    QVector<QPointF> points = static_cast<const ShapePen *>(item)->points();
    const QTransform toScene = item->sceneTransform();
    if (!toScene.isIdentity()) {
        for (QPointF &point : points)
            point = toScene.map(point);
    }
    return points;
}

QPen strokePen(const QGraphicsItem *item)
{
    // The second cast names the path item's pen(), since ShapePen has another pen() through
    // IShapeBase.
    return static_cast<const QGraphicsPathItem *>(static_cast<const ShapePen *>(item))->pen();
}

double strokeWidth(const QGraphicsItem *item)
{
    return strokePen(item).widthF();
}

} // namespace

CanvasScene::CanvasScene()
    : QGraphicsScene(nullptr)
    , m_room(CanvasRoomContext::processRoom())
{
    m_scenePen = QPen(QColor::fromRgba(0xFFFD5722), 8);
    m_otherLayer = new ShapeDrawingPen;
    m_otherLayer->setImageIndex(true);
    addItem(m_otherLayer);
    m_ownLayer = new ShapeDrawingPen;
    m_ownLayer->setImageIndex(false);
    addItem(m_ownLayer);
    m_remoteCursor = new CanvasCursor;
    addItem(m_remoteCursor);
    m_remoteCursor->hide();
    // The scene has two bases that are QObjects; the cast chooses the one that carries this
    // signal.
    QObject::connect(&m_undoList, &UndoList::sigCanUndo, static_cast<ICanvasControl *>(this),
                     &ICanvasControl::sigCanUndo);
    // A selected item is painted live, over the page layer, with its selection frame.
    QGraphicsScene *graphics = this;
    // Runs over all listed items on every selection change; those whose place is already right
    // return early from placeOnPageLayer.
    QObject::connect(graphics, &QGraphicsScene::selectionChanged, graphics, [this]() {
        for (QGraphicsItem *item : qAsConst(m_items))
            placeOnPageLayer(item);
    });
    // Stays false until setSceneSize has given the page its scale and size.
    m_ready = false;
}

CanvasScene::~CanvasScene()
{
    QGraphicsScene *graphics = this;
    // Deleting a selected item makes the scene emit selectionChanged, and the connected lambda
    // would then walk m_items while its items are being deleted.
    QObject::disconnect(graphics, &QGraphicsScene::selectionChanged, nullptr, nullptr);
    m_editingText = nullptr;
    m_currentOwnItem = nullptr;
    m_currentOtherItem = nullptr;
    m_listPlace.clear();
    m_eraseHints.clear();
    m_drawings.clear();
    // Listed items go before the holders that are parents of the drawings. The base class deletes
    // the holders later, and a holder takes its children with it, so the other order would delete
    // drawings twice.
    qDeleteAll(m_items);
    m_items.clear();
    for (const auto &area : qAsConst(m_answerAreas)) {
        delete area.first;
        delete area.second;
    }
    m_answerAreas.clear();
    delete m_remoteCursor;
    m_remoteCursor = nullptr;
}

void CanvasScene::setRoom(const CanvasRoomContext *room)
{
    // Only the pointer is stored, so a room passed in must live as long as the scene uses it. Null
    // goes back to the process's room.
    m_room = room ? room : CanvasRoomContext::processRoom();
}

void CanvasScene::setCanvasId(const QString &canvasId)
{
    // Both bases have an object name of their own, so the id is set on each.
    QGraphicsScene::setObjectName(canvasId);
    ICanvasControl::setObjectName(canvasId);
}

void CanvasScene::setSceneSize(int width, int height)
{
    if (width <= 0) {
        // The factor divides by the width: fall back to the narrowest page there is.
        LOG(WARNING) << "canvas " << canvasId().toStdString() << ": scene width " << width
                     << " is not valid, using 1";
        width = 1;
    }
    // The old scale is kept because keepPagePositions needs it to work out where the items were on
    // the page.
    const PageScale before = m_scale;
    m_scale = PageScale::forSceneWidth(width);
    setSceneRect(0, 0, width, height);
    // What is on the page stays where it is on the page.
    if (m_scale != before)
        keepPagePositions(before);
    // Pen widths are kept in page units: the scene pen follows the new factor.
    m_scenePen.setWidthF(toSceneLength(m_penWidth));
    // The layer for the other role takes the scene pen, while the own layer's pen depends on the
    // local role, see penForRole.
    m_otherLayer->setPen(m_scenePen);
    m_ownLayer->setPen(penForRole(m_room->localRole()));
    resizeLayers(width, height);
    // The picture is stretched over the scene rectangle: the whole layer changes with it.
    pageChanged();
    // Set before the signal, so that a slot connected to onReady already finds the page ready.
    m_ready = true;
    emit onReady(canvasId());
}

void CanvasScene::resizeLayers(int width, int height)
{
    m_otherLayer->setSize(width, height);
    m_ownLayer->setSize(width, height);
}

void CanvasScene::setPenColor(const QColor &color)
{
    m_scenePen.setColor(color);
    m_ownLayer->setPen(m_scenePen);
}

void CanvasScene::setPenWidth(int width)
{
    // The page width is remembered beside the scaled pen, so that setSceneSize can work out the
    // pen again for a new scale without adding up rounding errors.
    m_penWidth = width;
    m_scenePen.setWidthF(toSceneLength(width));
    m_ownLayer->setPen(penForRole(m_room->localRole()));
    m_otherLayer->setPen(m_scenePen);
}

QPen CanvasScene::penForRole(int role) const
{
    // The teacher draws with the scene pen, which setPenColor and setPenWidth change. Any other
    // role gets a new pen from the configuration on each call, so those two setters do not affect
    // it.
    if (MemberRole::isTeacher(role))
        return m_scenePen;
    // The tool's width is in page units, as the teacher's.
    const CanvasConfig *config = CanvasConfig::instance();
    return QPen(QColor::fromRgba(config->penColor()), toSceneLength(config->penWidth()));
}

void CanvasScene::setRemoteCursor(const QString &name)
{
    m_remoteCursor->setCursorName(name);
}

void CanvasScene::setRemoteCursorPos(double x, double y)
{
    // Kept in page units, so the cursor can be placed again under another scale without a new
    // position from the sender.
    m_remoteCursorPage = QPointF(x, y);
    placeRemoteCursor();
}

void CanvasScene::placeRemoteCursor()
{
    // The cursor takes whole scene units; the cast cuts the fraction, so 10.9 becomes 10.
    const QPointF scenePoint = toScenePoint(m_remoteCursorPage);
    m_remoteCursor->setCursorPos(static_cast<int>(scenePoint.x()),
                                 static_cast<int>(scenePoint.y()));
}

void CanvasScene::setRemoteCursorVisible(bool visible)
{
    m_remoteCursor->setVisible(visible);
}

void CanvasScene::setBackground(const QPixmap &background)
{
    m_background = background;
    pageChanged();
}

bool CanvasScene::isOnPageLayer(const QGraphicsItem *item) const
{
    // The flag doubles as the marker of layer membership: Qt does not paint an item that has it,
    // and drawPageLayer paints it instead. Setting it anywhere else would make the item look as if
    // it were on the layer.
    return item && item->flags().testFlag(QGraphicsItem::ItemHasNoContents);
}

void CanvasScene::placeOnPageLayer(QGraphicsItem *item)
{
    // Text boxes show their editing and hovering: they stay live.  Strokes, lines,
    // ellipses and rectangles are never selected: they go under the page layer's items,
    // where the graphics scene neither paints them nor visits them all for each change, and
    // into the page's grid, where the eraser and the layer find them.
    const int type = item->type();
    const bool drawing = type == ShapePen::Type || type == ShapePenLine::Type
        || type == ShapePenEllipse::Type || type == ShapePenRectangle::Type;
    const bool onLayer = type != ShapeText::Type && !item->isSelected();
    // Nothing to do when the item is where it belongs; this also keeps a drawing from entering the
    // grid a second time.
    if (onLayer == isOnPageLayer(item))
        return;
    if (drawing && onLayer) {
        item->setParentItem(pageLayerItemWithRoom());
        // The grid stores the rectangle as it is now, so a drawing whose geometry changes later
        // needs its grid entry renewed.
        m_drawings.insert(item, item->sceneBoundingRect());
    }
    // The flag changes before the area is invalidated, so the next repaint already sees the item
    // in its new place: joining draws it into the layer, leaving redraws the area without it.
    item->setFlag(QGraphicsItem::ItemHasNoContents, onLayer);
    if (onLayer)
        strokeChanged(item);
    else
        pageChanged(item->sceneBoundingRect());
}

PageLayerItem *CanvasScene::pageLayerItemWithRoom()
{
    // Enough to keep the scene's look at a holder's children small beside the redraw
    // of an erased stroke, few enough holders that its look at them stays small too.
    constexpr int HeldAtMost = 256;
    const auto hasRoom = [](const PageLayerItem *holder) {
        return holder->childItems().size() < HeldAtMost;
    };
    // The last holder is tried first, as it usually has room while a page fills up. For example,
    // 600 drawings added in a row give holders of 256, 256 and 88.
    if (!m_pageLayerItems.isEmpty() && hasRoom(m_pageLayerItems.last()))
        return m_pageLayerItems.last();
    // Room the eraser left in an earlier one.
    for (PageLayerItem *holder : qAsConst(m_pageLayerItems)) {
        if (hasRoom(holder))
            return holder;
    }
    auto *holder = new PageLayerItem;
    addItem(holder);
    m_pageLayerItems.append(holder);
    return holder;
}

void CanvasScene::strokeChanged(QGraphicsItem *item)
{
    const QRectF bounds = item->sceneBoundingRect();
    PageLayerCache::Stroke stroke;
    // The type test must come first because strokePen casts unchecked. A cosmetic pen keeps its
    // width in pixels at any zoom, so its width says nothing in scene units and the whole
    // rectangle is used.
    if (item->type() == ShapePen::Type && !strokePen(item).isCosmetic()) {
        stroke.points = scenePoints(item);
        stroke.width = strokeWidth(item);
        stroke.z = item->zValue();
    }
    // Without points the whole rectangle is drawn again.
    m_pageLayer.invalidateStroke(bounds, stroke);
    update(bounds);
}

void CanvasScene::addCovers(PageCoverTiles *tiles, const QRectF &sceneRect) const
{
    // Collects for the page layer the strokes that hide what lies under them. Only freehand
    // strokes count; the other drawings are never added as covers.
    QVector<QGraphicsItem *> drawings = m_drawings.itemsIn(sceneRect);
    // From the top down: once every tile has a cover, the strokes below change nothing.
    std::sort(drawings.begin(), drawings.end(),
              [](QGraphicsItem *a, QGraphicsItem *b) { return a->zValue() > b->zValue(); });
    for (QGraphicsItem *item : qAsConst(drawings)) {
        if (tiles->allCovered())
            return;
        // A stroke that reaches no uncovered tile adds nothing, and skipping it here saves the
        // work of reading its pen and points.
        if (item->type() != ShapePen::Type || !item->isVisible()
            || !tiles->hasUncoveredIn(item->sceneBoundingRect()))
            continue;
        const QPen outline = strokePen(item);
        // Only a stroke of one opaque colour hides what lies below it.
        if (outline.style() != Qt::SolidLine || outline.isCosmetic()
            || outline.brush().style() != Qt::SolidPattern || outline.color().alpha() != 255)
            continue;
        if (item->sceneTransform().isIdentity())
            tiles->addCover(static_cast<const ShapePen *>(item)->points(), outline.widthF(),
                            item->zValue());
        else
            tiles->addCover(scenePoints(item), outline.widthF(), item->zValue());
    }
}

void CanvasScene::pageChanged(const QRectF &sceneRect)
{
    // A null rectangle, with no width and no height, stands for the whole page, both in the cache
    // and on screen.
    m_pageLayer.invalidate(sceneRect);
    if (sceneRect.isNull())
        update();
    else
        update(sceneRect);
}

void CanvasScene::drawBackground(QPainter *painter, const QRectF &rect)
{
    const QList<QGraphicsView *> shown = views();
    // Without a view the page is painted without its background picture.
    const bool withBackground = !shown.isEmpty();
    // The view's own repaint copies the page layer; any other painting (a picture of the
    // page) draws it.
    if (withBackground && painter->worldTransform() == shown.first()->viewportTransform()) {
        PageLayerCache::DrawBackdrop backdrop;
        // Without a background the function stays empty, and the cache gets no backdrop to draw.
        if (!m_background.isNull()) {
            backdrop = [this](QPainter *layer) {
                layer->setRenderHint(QPainter::Antialiasing);
                layer->drawPixmap(sceneRect(), m_background, QRectF(m_background.rect()));
            };
        }
        m_pageLayer.paint(
            painter, rect, backdrop,
            [this](QPainter *layer, const QRectF &area, const PageCoverTiles *tiles) {
                // The background is left out here because the backdrop function has drawn it for
                // the cache.
                drawPageLayer(layer, area, false, tiles);
            },
            [this](PageCoverTiles *tiles, const QRectF &area) { addCovers(tiles, area); });
        return;
    }
    // Without tiles no item is skipped as covered, so each visible one in the area is drawn whole.
    drawPageLayer(painter, rect, withBackground, nullptr);
}

void CanvasScene::drawPageLayer(QPainter *painter, const QRectF &sceneRect, bool withBackground,
                                const PageCoverTiles *tiles)
{
    if (withBackground && !m_background.isNull()) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->drawPixmap(this->sceneRect(), m_background, QRectF(m_background.rect()));
    }
    // What is on the layer inside the area: the drawings from the page's grid, the
    // images from the scene's index; in stacking order.
    QList<QGraphicsItem *> found;
    const QVector<QGraphicsItem *> drawings = m_drawings.itemsIn(sceneRect);
    for (QGraphicsItem *item : drawings)
        found.append(item);
    // Items with a parent are left out below: the drawings hang under a holder and have come from
    // the grid already, so taking them here as well would paint them twice.
    const QList<QGraphicsItem *> near = items(sceneRect, Qt::IntersectsItemBoundingRect);
    for (QGraphicsItem *item : near) {
        if (!item->parentItem() && isOnPageLayer(item))
            found.append(item);
    }
    // Lowest first, so later items paint over earlier ones; items of equal height keep the order
    // in which they were found.
    std::stable_sort(found.begin(), found.end(),
                     [](QGraphicsItem *a, QGraphicsItem *b) { return a->zValue() < b->zValue(); });
    QStyleOptionGraphicsItem option;
    const QTransform toPixels = painter->worldTransform();
    for (QGraphicsItem *item : qAsConst(found)) {
        if (!item->isVisible() || !IShapeBase::fromItem(item))
            continue;
        if (tiles) {
            // Where a stroke above covers the item in every kept tile it reaches, it need
            // not be drawn: that stroke paints over it whole.  Of a stroke, only the
            // curves that reach a tile where it shows are drawn.
            if (item->type() == ShapePen::Type) {
                // The tiles compare in scene coordinates, so the points are mapped first. The
                // painting below uses the item's own coordinates and needs the item's transform on
                // the painter.
                const QVector<int> curves
                    = tiles->shownCurves(scenePoints(item), strokeWidth(item), item->zValue());
                if (curves.isEmpty())
                    continue;
                painter->save();
                painter->setTransform(item->sceneTransform(), true);
                static_cast<const ShapePen *>(item)->paintCurves(painter, curves);
                painter->restore();
                continue;
            }
            // The bounds are taken to pixels and grown by 2 on each side. At a zoom of 1.5, a
            // scene box at (10, 10) of 20 by 20 becomes (15, 15) of 30 by 30, and is tested as
            // (13, 13) of 34 by 34.
            if (!tiles->shows(toPixels.mapRect(item->sceneBoundingRect())
                                  .toAlignedRect()
                                  .adjusted(-2, -2, 2, 2),
                              item->zValue()))
                continue;
        }
        painter->save();
        // The true adds the item's transform to the painter's instead of replacing it, so the
        // view's zoom and scroll stay in force.
        painter->setTransform(item->sceneTransform(), true);
        // Only the part of the item inside the area is drawn again.
        option.exposedRect = item->boundingRect().intersected(item->mapRectFromScene(sceneRect));
        option.rect = item->boundingRect().toAlignedRect();
        item->paint(painter, &option, nullptr);
        painter->restore();
    }
}

void CanvasScene::setShapeType(int type)
{
    // The cursor follows any number the tool bar sends, a tool or not.
    emit onSetCursor(ShapeType(type));
    if (type == m_tool)
        return;
    // Also takes the focus from a text box, before the items change their editable state.
    clearSelection();
    const auto select = ShapeType::Select;
    const auto text = ShapeType::Text;
    if (type == select || type == text) {
        for (QGraphicsItem *item : qAsConst(m_items)) {
            if (IShapeBase *shape = IShapeBase::fromItem(item))
                shape->setEditable(true);
        }
    } else if (type == ShapeType::Eraser) {
        // The eraser goes through items by list place, so the places must follow the ids before
        // its first use.
        sortItemsById();
    }
    // Moving between select and text keeps the items editable.
    if ((m_tool == select && type != text) || (m_tool == text && type != select)) {
        for (QGraphicsItem *item : qAsConst(m_items)) {
            if (IShapeBase *shape = IShapeBase::fromItem(item))
                shape->setEditable(false);
        }
    }
    // Changed last, since the tests above compare the old tool with the new one. From select to
    // pen only the second loop runs and locks the items; from pen to select only the first runs
    // and unlocks them.
    m_tool = type;
}

// Makes an item and wires it to this scene, but neither adds it to the scene nor to the item list;
// the caller has to. Types that are tools rather than shapes give null.
IShapeBase *CanvasScene::createShape(int type, int role, int id)
{
    IShapeBase *shape = nullptr;
    switch (type) {
    case ShapeType::Pen:
        shape = new ShapePen;
        break;
    case ShapeType::Line:
        shape = new ShapePenLine;
        break;
    case ShapeType::Ellipse:
        shape = new ShapePenEllipse;
        break;
    case ShapeType::Rectangle:
        shape = new ShapePenRectangle;
        break;
    case ShapeType::Image:
        shape = new ShapeImage;
        break;
    case ShapeType::Text:
        shape = new ShapeText;
        break;
    default:
        return nullptr;
    }
    shape->setId(id);
    shape->setRole(role);
    shape->setPen(penForRole(role));
    shape->setTextSize(m_textSize, toSceneLength(m_textSize));
    shape->setTextColor(m_textColor);
    // The handlers hold a pointer to this scene, so an item must not use them after the scene is
    // gone.
    shape->setEraseHandler([this](int shapeId, bool notify, bool undoable) {
        eraseShape(canvasId(), shapeId, notify, undoable);
    });
    shape->setChangeHandler([this](IShapeBase *item) { reportChange(item); });
    shape->setCommitHandler([this](IShapeBase *item, bool isNew) { commitShape(item, isNew); });
    QGraphicsItem *item = shape->graphicsItem();
    // The id is added to the height that the item's class starts with, so of two items with the
    // same start, the one with id 7 lies above the one with id 6.
    item->setZValue(item->zValue() + id);
    // The same rule as in setShapeType, so that an item made while select or text is active
    // matches those already there.
    const bool editable = m_tool == ShapeType::Select || m_tool == ShapeType::Text;
    shape->setEditable(editable);
    return shape;
}

IShapeBase *&CanvasScene::slotItem(Slot slot)
{
    // Returns a reference, so callers can fill or clear the slot itself through it.
    return slot == Slot::Own ? m_currentOwnItem : m_currentOtherItem;
}

CanvasScene::Slot CanvasScene::slotForRole(int role) const
{
    return role == m_room->localRole() ? Slot::Own : Slot::Other;
}

void CanvasScene::emitPenPoint(IShapeBase *layer, const QPointF &point, double width, int state)
{
    // Only the point is converted to page units; the width goes out as it was passed in.
    const QPointF page = toPagePoint(point);
    auto record = std::make_shared<CanvasPenProtocol>(
        true, layer->id(), layer->pen().color(), PointData(page.x(), page.y(), width), width,
        static_cast<PointData::State>(state), static_cast<int>(CanvasProtocolBase::Pen));
    emit onAddDrawPoint(canvasId(), record);
}

void CanvasScene::startShape(const QString &, int role, int type, int id, const QPointF &point,
                             double width, bool emitRecords, Slot slot)
{
    IShapeBase *shape = createShape(type, role, id);
    if (!shape)
        return;
    IShapeBase *&current = slotItem(slot);
    if (type == ShapeType::Pen) {
        // A freehand stroke grows inside a drawing layer and is not itself in the scene until
        // finishShape takes it out. The other shapes enter the scene at once and draw themselves.
        ShapeDrawingPen *layer = role == m_room->localRole() ? m_ownLayer : m_otherLayer;
        layer->attachStroke(static_cast<ShapePen *>(shape));
        current = layer;
    } else {
        addItem(shape->graphicsItem());
        current = shape;
    }
    current->beginDraw(point, width);
    // Only freehand strokes send their points while being drawn; the other shapes are reported
    // once, when finished.
    if (emitRecords && type == ShapeType::Pen)
        emitPenPoint(current, point, width, PointData::Begin);
}

void CanvasScene::extendShape(const QString &, int, const QPointF &point, double width,
                              bool emitRecords, Slot slot)
{
    IShapeBase *current = slotItem(slot);
    if (!current)
        return;
    current->drawTo(point, width);
    // Comparing with the own layer limits live points to the local role's freehand strokes.
    if (emitRecords && current == m_ownLayer)
        emitPenPoint(current, point, width, PointData::Move);
}

void CanvasScene::finishShape(const QString &, int role, int type, const QPointF &point,
                              double width, bool emitRecords, Slot slot)
{
    IShapeBase *&current = slotItem(slot);
    // An end without a matching start is ignored.
    if (!current)
        return;
    current->endDraw(point, width);
    IShapeBase *shape = current;
    // A stroke is taken from its layer whatever type the end names: a layer that joined the
    // item list would be deleted with the page's items.
    if (auto *layer = dynamic_cast<ShapeDrawingPen *>(current)) {
        if (emitRecords)
            emitPenPoint(layer, point, width, PointData::End);
        // Taking the stroke can give null, in which case nothing is added and the method ends once
        // the slot is cleared.
        shape = layer->takeStroke();
        if (shape)
            addItem(shape->graphicsItem());
    }
    // The slot is free before the shape is committed, so code reached from there finds no shape in
    // progress. The layer itself stays in the scene for the next stroke.
    current = nullptr;
    if (!shape)
        return;
    if (type == ShapeType::Text && MemberRole::isStudent(m_room->localRole()))
        m_room->reportStudentText();
    if (!shape->isShape())
        return;
    if (shape->isValid()) {
        // Text is not committed here; its item has the commit handler from createShape for that.
        if (emitRecords && type != ShapeType::Text)
            commitShape(shape, true);
        joinList(shape->graphicsItem());
        placeOnPageLayer(shape->graphicsItem());
    } else if (shape->role() == m_room->localRole()) {
        QGraphicsItem *item = shape->graphicsItem();
        // removeItem hands ownership back to the caller, so the delete must follow.
        removeItem(item);
        delete item;
    }
}

bool CanvasScene::eraseAt(const QPointF &point)
{
    // The eraser's size is in page units. With a half size of 5 scene units, a point (100, 50)
    // gives the square from (95, 45) to (105, 55).
    const double half = toSceneLength(CanvasResource::instance()->eraserHalfSize());
    const QRectF square(point.x() - half, point.y() - half, 2 * half, 2 * half);
    // Only what the square may touch is asked (drawings from the page's grid, the rest
    // from the scene's index), and the items it touched last time (an image hides its
    // delete button again when the eraser has left it); in the order of the list, so that
    // the oldest goes first.
    QVector<QPair<quint64, QGraphicsItem *>> candidates;
    const auto consider = [this, &candidates](QGraphicsItem *item) {
        // Looking up the place keeps out what is in the scene but not in the list, such as the
        // drawing layers, the holders and the remote cursor. It compares pointers and does not
        // touch the item.
        const auto place = m_listPlace.constFind(item);
        if (place != m_listPlace.constEnd())
            candidates.append(qMakePair(*place, item));
    };
    const QVector<QGraphicsItem *> drawings = m_drawings.itemsIn(square);
    for (QGraphicsItem *item : drawings)
        consider(item);
    const QList<QGraphicsItem *> near = items(square, Qt::IntersectsItemBoundingRect);
    for (QGraphicsItem *item : near)
        consider(item);
    for (QGraphicsItem *item : qAsConst(m_eraseHints))
        consider(item);
    // An item can come from more than one source. Sorting by place puts its copies side by side,
    // which unique needs, and gives the order in which items are tried.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (const auto &candidate : qAsConst(candidates)) {
        QGraphicsItem *item = candidate.second;
        IShapeBase *shape = IShapeBase::fromItem(item);
        if (!shape)
            continue;
        const int hit = shape->hitTest(square);
        shape->showEraseHint(hit);
        // The hints are brought up to date before a possible removal, while the item is still
        // there.
        if (hit == IShapeBase::HitNone)
            m_eraseHints.remove(item);
        else
            m_eraseHints.insert(item);
        // The first item hit ends the search, so one call erases at most one item. An item that
        // may not be erased ends it too, and the ones after it are not tried.
        if (hit == IShapeBase::HitItem) {
            if (shape->isErasable()) {
                // The report reads the shape, so it comes before the removal.
                reportErase(shape, true);
                removeShape(item);
            }
            return true;
        }
        // The only case that returns false: the eraser is over an item's delete button, not its
        // body.
        if (hit == IShapeBase::HitDeleteButton)
            return false;
    }
    return true;
}

bool CanvasScene::hitsAnswerArea(const QPointF &point) const
{
    for (const auto &area : m_answerAreas) {
        // Either half of the pair may be null. The test uses the bounding rectangle, not the exact
        // outline.
        if (area.first && area.first->sceneBoundingRect().contains(point))
            return true;
    }
    return false;
}

void CanvasScene::sortItemsById()
{
    // Items with equal ids keep their order, and an item that is no shape counts as id 0.
    std::stable_sort(m_items.begin(), m_items.end(), [](QGraphicsItem *a, QGraphicsItem *b) {
        const IShapeBase *left = IShapeBase::fromItem(a);
        const IShapeBase *right = IShapeBase::fromItem(b);
        return (left ? left->id() : 0) < (right ? right->id() : 0);
    });
    // Ids 9, 4 and 6 become the order 4, 6, 9 with places 0, 1, 2, and the next item to join gets
    // place 3.
    m_nextListPlace = 0;
    for (QGraphicsItem *item : qAsConst(m_items))
        m_listPlace.insert(item, m_nextListPlace++);
}

void CanvasScene::joinList(QGraphicsItem *item)
{
    // List and place must be filled together: an item without a place is invisible to the eraser.
    m_items.append(item);
    m_listPlace.insert(item, m_nextListPlace++);
}

void CanvasScene::reportIfEmpty()
{
    if (m_items.isEmpty())
        emit onClearBoard(canvasId());
}

void CanvasScene::clearSelection()
{
    if (QGraphicsItem *focused = focusItem())
        focused->clearFocus();
    // The qualified name calls the base version; the bare one would call this method again.
    QGraphicsScene::clearSelection();
}

void CanvasScene::dropEditingText()
{
    // A text still being edited is kept, so this can be called at any time without cutting off an
    // edit.
    if (m_editingText && !m_editingText->isEditing()) {
        m_editingText->refresh();
        m_editingText = nullptr;
    }
}

ShapeText *CanvasScene::selectedText() const
{
    const QList<QGraphicsItem *> selected = selectedItems();
    for (QGraphicsItem *item : selected) {
        if (auto *text = dynamic_cast<ShapeText *>(item))
            return text;
    }
    return nullptr;
}

CanvasToolController::PassOn CanvasScene::passOn(QGraphicsSceneMouseEvent *event)
{
    // The functions hold the event pointer, which is valid only during the handler that got it, so
    // the controller must call them before it returns and not store them. Naming the base class
    // keeps the call from coming back to the overrides here.
    return { [this, event]() { QGraphicsScene::mousePressEvent(event); },
             [this, event]() { QGraphicsScene::mouseMoveEvent(event); },
             [this, event]() {
                 QGraphicsScene::mouseReleaseEvent(event);
             } };
}

void CanvasScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_tools.press(event->scenePos(), event->button(), passOn(event));
}

void CanvasScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // A move passes on the set of buttons held down, while press and release pass the single
    // button that changed.
    m_tools.move(event->scenePos(), event->buttons(), passOn(event));
}

void CanvasScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    m_tools.release(event->scenePos(), event->button(), passOn(event));
}

void CanvasScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // The controller decides whether Qt sees the double click; otherwise it ends here.
    if (m_tools.doubleClick())
        QGraphicsScene::mouseDoubleClickEvent(event);
}

void CanvasScene::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete)
        m_tools.deleteKey();
    // The key goes on to the base class in any case, so that a focused text box still gets its
    // typing, the delete key included.
    QGraphicsScene::keyPressEvent(event);
}
