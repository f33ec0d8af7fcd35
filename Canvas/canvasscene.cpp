#include "Canvas/canvasscene.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/canvascursor.h"
#include "Canvas/canvasresource.h"
#include "Canvas/canvasroom.h"
#include "Canvas/markbutton.h"
#include "Canvas/markimage.h"
#include "Canvas/shapedrawingpen.h"
#include "Canvas/shapeids.h"
#include "Canvas/shapeimage.h"
#include "Canvas/shapepen.h"
#include "Canvas/shapepenellipse.h"
#include "Canvas/shapepenline.h"
#include "Canvas/shapepenrectangle.h"
#include "Canvas/shapetext.h"

#include "stavelog/stavelog.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>

#include <glog/logging.h>

#include <algorithm>

CanvasScene::CanvasScene()
    : QGraphicsScene(nullptr)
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
    QObject::connect(&m_undoList, &UndoList::sigCanUndo, static_cast<ICanvasControl *>(this),
                     &ICanvasControl::sigCanUndo);
    m_ready = false;
}

CanvasScene::~CanvasScene()
{
    m_editingText = nullptr;
    m_currentOwnItem = nullptr;
    m_currentOtherItem = nullptr;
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

void CanvasScene::setCanvasId(const QString &canvasId)
{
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
    m_factor = PageWidth / width;
    setSceneRect(0, 0, width, height);
    // Pen widths are kept in page units: the scene pen follows the new factor.
    m_scenePen.setWidthF(m_penWidth / m_factor);
    m_otherLayer->setPen(m_scenePen);
    m_ownLayer->setPen(penForRole(CanvasRoom::localRole()));
    resizeLayers(width, height);
    m_ready = true;
    emit onReady(canvasId());
}

void CanvasScene::resizeLayers(int width, int height)
{
    m_otherLayer->setSize(width, height);
    m_ownLayer->setSize(width, height);
}

QPointF CanvasScene::toPagePoint(const QPointF &scenePoint) const
{
    return scenePoint * m_factor;
}

QPointF CanvasScene::toScenePoint(const QPointF &pagePoint) const
{
    return pagePoint / m_factor;
}

QRectF CanvasScene::toPageRect(const QRectF &sceneRect) const
{
    return QRectF(sceneRect.x() * m_factor, sceneRect.y() * m_factor, sceneRect.width() * m_factor,
                  sceneRect.height() * m_factor);
}

QRectF CanvasScene::toSceneRect(const QRectF &pageRect) const
{
    return QRectF(pageRect.x() / m_factor, pageRect.y() / m_factor, pageRect.width() / m_factor,
                  pageRect.height() / m_factor);
}

double CanvasScene::toPageLength(double sceneLength) const
{
    return sceneLength * m_factor;
}

double CanvasScene::toSceneLength(double pageLength) const
{
    return pageLength / m_factor;
}

QPoint CanvasScene::toSceneGridPoint(const QPointF &pagePoint) const
{
    return QPoint(qRound(pagePoint.x() / m_factor), qRound(pagePoint.y() / m_factor));
}

void CanvasScene::setPenColor(const QColor &color)
{
    m_scenePen.setColor(color);
    m_ownLayer->setPen(m_scenePen);
}

void CanvasScene::setPenWidth(int width)
{
    m_penWidth = width;
    m_scenePen.setWidthF(width / m_factor);
    m_ownLayer->setPen(penForRole(CanvasRoom::localRole()));
    m_otherLayer->setPen(m_scenePen);
}

QPen CanvasScene::penForRole(int role) const
{
    if (role == 1)
        return m_scenePen;
    const CanvasConfig *config = CanvasConfig::instance();
    return QPen(QColor::fromRgba(config->penColor()), config->penWidth());
}

void CanvasScene::setRemoteCursor(const QString &name)
{
    m_remoteCursor->setCursorName(name);
}

void CanvasScene::setRemoteCursorPos(double x, double y)
{
    const QRectF rect = sceneRect();
    m_remoteCursor->setCursorPos(static_cast<int>(rect.width() * x / PageWidth),
                                 static_cast<int>(rect.height() * y / PageWidth));
}

void CanvasScene::setRemoteCursorVisible(bool visible)
{
    m_remoteCursor->setVisible(visible);
}

void CanvasScene::drawBackground(QPainter *painter, const QRectF &)
{
    if (views().isEmpty() || m_background.isNull())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->drawPixmap(sceneRect(), m_background, QRectF(m_background.rect()));
}

void CanvasScene::setShapeType(int type)
{
    emit onSetCursor(static_cast<ShapeType>(type));
    if (type == m_tool)
        return;
    clearSelection();
    const int select = static_cast<int>(ShapeType::Select);
    const int text = static_cast<int>(ShapeType::Text);
    if (type == select || type == text) {
        for (QGraphicsItem *item : qAsConst(m_items)) {
            if (IShapeBase *shape = IShapeBase::fromItem(item))
                shape->setEditable(true);
        }
    } else if (type == static_cast<int>(ShapeType::Eraser)) {
        sortItemsById();
    }
    // Moving between select and text keeps the items editable.
    if ((m_tool == select && type != text) || (m_tool == text && type != select)) {
        for (QGraphicsItem *item : qAsConst(m_items)) {
            if (IShapeBase *shape = IShapeBase::fromItem(item))
                shape->setEditable(false);
        }
    }
    m_tool = type;
}

IShapeBase *CanvasScene::createShape(int type, int role, int id)
{
    IShapeBase *shape = nullptr;
    switch (static_cast<ShapeType>(type)) {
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
    shape->setEraseHandler([this](int shapeId, bool notify, bool undoable) {
        eraseShape(canvasId(), shapeId, notify, undoable);
    });
    shape->setChangeHandler([this](IShapeBase *item) { reportChange(item); });
    shape->setCommitHandler([this](IShapeBase *item, bool isNew) { commitShape(item, isNew); });
    QGraphicsItem *item = shape->graphicsItem();
    item->setZValue(item->zValue() + id);
    const bool editable = m_tool == static_cast<int>(ShapeType::Select)
        || m_tool == static_cast<int>(ShapeType::Text);
    shape->setEditable(editable);
    return shape;
}

IShapeBase *&CanvasScene::slotItem(Slot slot)
{
    return slot == Slot::Own ? m_currentOwnItem : m_currentOtherItem;
}

CanvasScene::Slot CanvasScene::slotForRole(int role) const
{
    return role == CanvasRoom::localRole() ? Slot::Own : Slot::Other;
}

void CanvasScene::emitPenPoint(IShapeBase *layer, const QPointF &point, double width, int state)
{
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
    if (type == static_cast<int>(ShapeType::Pen)) {
        ShapeDrawingPen *layer = role == CanvasRoom::localRole() ? m_ownLayer : m_otherLayer;
        layer->attachStroke(static_cast<ShapePen *>(shape));
        current = layer;
    } else {
        addItem(shape->graphicsItem());
        current = shape;
    }
    current->beginDraw(point, width);
    if (emitRecords && type == static_cast<int>(ShapeType::Pen))
        emitPenPoint(current, point, width, PointData::Begin);
}

void CanvasScene::extendShape(const QString &, int, const QPointF &point, double width,
                              bool emitRecords, Slot slot)
{
    IShapeBase *current = slotItem(slot);
    if (!current)
        return;
    current->drawTo(point, width);
    if (emitRecords && current == m_ownLayer)
        emitPenPoint(current, point, width, PointData::Move);
}

void CanvasScene::finishShape(const QString &, int role, int type, const QPointF &point,
                              double width, bool emitRecords, Slot slot)
{
    IShapeBase *&current = slotItem(slot);
    if (!current)
        return;
    current->endDraw(point, width);
    IShapeBase *shape = current;
    // A stroke is taken from its layer whatever type the end names: a layer that joined the
    // item list would be deleted with the page's items.
    if (auto *layer = dynamic_cast<ShapeDrawingPen *>(current)) {
        if (emitRecords)
            emitPenPoint(layer, point, width, PointData::End);
        shape = layer->takeStroke();
        if (shape)
            addItem(shape->graphicsItem());
    }
    current = nullptr;
    if (!shape)
        return;
    if (type == static_cast<int>(ShapeType::Text) && CanvasRoom::localRole() == 0)
        Stavelog::instance()->report(QStringLiteral("click_button"),
                                     QStringLiteral("{\"button_name\":\"学生添加文本框\"}"));
    if (!shape->isShape())
        return;
    if (shape->isValid()) {
        if (emitRecords && type != static_cast<int>(ShapeType::Text))
            commitShape(shape, true);
        m_items.append(shape->graphicsItem());
    } else if (shape->role() == CanvasRoom::localRole()) {
        QGraphicsItem *item = shape->graphicsItem();
        removeItem(item);
        delete item;
    }
}

bool CanvasScene::eraseAt(const QPointF &point)
{
    const double half = toSceneLength(CanvasResource::instance()->eraserHalfSize());
    const QRectF square(point.x() - half, point.y() - half, 2 * half, 2 * half);
    for (int i = 0; i < m_items.size(); ++i) {
        QGraphicsItem *item = m_items.at(i);
        IShapeBase *shape = IShapeBase::fromItem(item);
        if (!shape)
            continue;
        const int hit = shape->hitTest(square);
        shape->showEraseHint(hit);
        if (hit == IShapeBase::HitItem) {
            if (shape->isErasable()) {
                reportErase(shape, true);
                removeShape(item);
            }
            return true;
        }
        if (hit == IShapeBase::HitDeleteButton)
            return false;
    }
    return true;
}

bool CanvasScene::hitsAnswerArea(const QPointF &point) const
{
    for (const auto &area : m_answerAreas) {
        if (area.first && area.first->sceneBoundingRect().contains(point))
            return true;
    }
    return false;
}

void CanvasScene::sortItemsById()
{
    std::stable_sort(m_items.begin(), m_items.end(), [](QGraphicsItem *a, QGraphicsItem *b) {
        const IShapeBase *left = IShapeBase::fromItem(a);
        const IShapeBase *right = IShapeBase::fromItem(b);
        return (left ? left->id() : 0) < (right ? right->id() : 0);
    });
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
    QGraphicsScene::clearSelection();
}

void CanvasScene::dropEditingText()
{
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

void CanvasScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_ready || event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    const QPointF pos = event->scenePos();
    switch (static_cast<ShapeType>(m_tool)) {
    case ShapeType::Select:
        QGraphicsScene::mousePressEvent(event);
        dropEditingText();
        return;
    case ShapeType::Eraser:
        if (!eraseAt(pos))
            QGraphicsScene::mousePressEvent(event);
        return;
    default:
        break;
    }
    m_lastPoint = pos;
    if (hitsAnswerArea(m_lastPoint)) {
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    if (m_tool == static_cast<int>(ShapeType::Text) && CanvasRoom::localRole() != 0) {
        QGraphicsScene::mousePressEvent(event);
        if (selectedText()) {
            // A press on a selected text box goes to the box, not to a new one.
            QGraphicsScene::mouseReleaseEvent(event);
            dropEditingText();
            return;
        }
    }
    startShape(canvasId(), CanvasRoom::localRole(), m_tool, nextShapeId(canvasId(), m_idOffset),
               pos, m_penWidth, true, Slot::Own);
}

void CanvasScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_ready)
        return;
    if (event->buttons() == Qt::NoButton && m_pressed)
        return;
    const QPointF pos = event->scenePos();
    if (m_tool == static_cast<int>(ShapeType::Select)) {
        QGraphicsScene::mouseMoveEvent(event);
    } else if (m_tool == static_cast<int>(ShapeType::Eraser)) {
        if (m_pressed && eraseAt(pos))
            return;
        QGraphicsScene::mouseMoveEvent(event);
    } else if (m_pressed && m_currentOwnItem && m_penAuthority && pos != m_lastPoint) {
        m_lastPoint = pos;
        extendShape(canvasId(), CanvasRoom::localRole(), pos, m_penWidth, true, Slot::Own);
    } else {
        QGraphicsScene::mouseMoveEvent(event);
    }
}

void CanvasScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_ready || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    const QPointF pos = event->scenePos();
    if (m_tool == static_cast<int>(ShapeType::Select)) {
        const QList<QGraphicsItem *> selected = selectedItems();
        if (selected.size() > 1) {
            for (QGraphicsItem *item : selected) {
                if (IShapeBase *shape = IShapeBase::fromItem(item))
                    shape->commitMove();
            }
        }
        QGraphicsScene::mouseReleaseEvent(event);
        return;
    }
    if (m_tool == static_cast<int>(ShapeType::Eraser)) {
        reportIfEmpty();
        return;
    }
    if (m_currentOwnItem && m_penAuthority) {
        if (m_tool == static_cast<int>(ShapeType::Text) && selectedText()) {
            QGraphicsScene::mouseReleaseEvent(event);
            return;
        }
        finishShape(canvasId(), CanvasRoom::localRole(), m_tool, pos, m_penWidth, true, Slot::Own);
    } else {
        QGraphicsScene::mouseReleaseEvent(event);
    }
    // The pen was taken away during the gesture: end it locally, send nothing.
    if (!m_penAuthority && m_currentOwnItem)
        m_currentOwnItem->endDraw(pos, m_penWidth);
}

void CanvasScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    const bool editTool = m_tool == static_cast<int>(ShapeType::Select)
        || m_tool == static_cast<int>(ShapeType::Text);
    if (!m_ready || CanvasRoom::localRole() == 0 || !editTool)
        return;
    const QList<QGraphicsItem *> selected = selectedItems();
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
        auto *text = dynamic_cast<ShapeText *>(*it);
        if (text && !text->isEditing()) {
            m_editingText = text;
            break;
        }
    }
    QGraphicsScene::mouseDoubleClickEvent(event);
}

void CanvasScene::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        const QList<QGraphicsItem *> selected = selectedItems();
        auto *onlyText
            = selected.size() == 1 ? dynamic_cast<ShapeText *>(selected.first()) : nullptr;
        // Delete inside a text box being edited deletes characters, not the box.
        if (!(onlyText && onlyText->isEditing())) {
            QList<unsigned> ids;
            for (QGraphicsItem *item : selected)
                ids.append(IShapeBase::itemId(item));
            for (unsigned id : qAsConst(ids))
                eraseShape(canvasId(), static_cast<int>(id), true, true);
        }
    }
    QGraphicsScene::keyPressEvent(event);
}
