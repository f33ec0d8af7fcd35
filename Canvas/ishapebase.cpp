/*
 * Gives board items their common behaviour: empty defaults for optional operations, an id and role
 * mirrored into the graphics item's data, reports through handlers, and resizing by anchors. A
 * resize runs through pressAnchor, which records the anchor and the fixed point opposite,
 * dragAnchor, which turns the pointer position into scale factors for scaleBy, and releaseAnchor,
 * which reports the result. A handler that was not set simply drops its report.
 */
#include "Canvas/ishapebase.h"

#include "Canvas/anchor.h"

#include <QGraphicsItem>
#include <QGraphicsSceneMouseEvent>

IShapeBase::~IShapeBase() = default;

// The empty bodies here let a kind override only the operations it supports; calling the others on
// it does nothing.
void IShapeBase::beginDraw(const QPointF &, double) { }

void IShapeBase::drawTo(const QPointF &, double) { }

void IShapeBase::endDraw(const QPointF &, double) { }

void IShapeBase::setTextSize(int, double) { }

void IShapeBase::setTextColor(const QColor &) { }

void IShapeBase::setEditable(bool) { }

void IShapeBase::applyTransform(const QTransform &) { }

// An edge anchor scales one direction only: dragging Top with factors 1.4 and 2 gives 1 and 2.
// With m_keepAspect, sx drives both directions.
void IShapeBase::scaleBy(double sx, double sy)
{
    if (m_pressedAnchor == Top || m_pressedAnchor == Bottom)
        sx = 1.0;
    else if (m_pressedAnchor == Right || m_pressedAnchor == Left)
        sy = 1.0;
    QTransform transform;
    // Qt applies the last of these calls to a point first. With the fixed point at x = 100 and sx
    // = 2, x = 150 becomes 50, then 100, then 200, while x = 100 stays where it is.
    transform.translate(m_fixedPoint.x(), m_fixedPoint.y());
    transform.scale(sx, m_keepAspect ? sx : sy);
    transform.translate(-m_fixedPoint.x(), -m_fixedPoint.y());
    applyTransform(transform);
    placeAnchors();
}

QPointF IShapeBase::oppositeAnchorPos(int anchor) const
{
    if (anchor < TopLeft || anchor > Left)
        return QPointF();
    // Eight anchors run round the item, so the opposite one is four steps on: TopRight 2 gives
    // BottomLeft 6, and Left 7 gives 11 % 8 = 3, Right.
    const Anchor *opposite = m_anchors.value((anchor + 4) % 8, nullptr);
    return opposite ? opposite->pos() : QPointF();
}

QRectF IShapeBase::contentRect() const
{
    return graphicsItem()->boundingRect();
}

const QGraphicsItem *IShapeBase::graphicsItem() const
{
    // The cast selects the virtual non-const overload; without it this function would call itself
    // without end.
    return const_cast<IShapeBase *>(this)->graphicsItem();
}

void IShapeBase::setId(int id)
{
    m_id = id;
    graphicsItem()->setData(0, id);
}

void IShapeBase::setRole(int role)
{
    // m_role starts as Teacher, so the first setRole(Teacher) looks like no change. The check for
    // valid data makes that call still write key 1.
    if (role == m_role && graphicsItem()->data(1).isValid())
        return;
    m_role = role;
    graphicsItem()->setData(1, role);
}

void IShapeBase::setAnchorsVisible(bool visible)
{
    for (Anchor *anchor : qAsConst(m_anchors))
        anchor->setVisible(visible);
}

unsigned IShapeBase::itemId(QGraphicsItem *item)
{
    // An item without data under key 0 also gives 0.
    return item ? item->data(0).toUInt() : 0u;
}

IShapeBase *IShapeBase::fromItem(QGraphicsItem *item)
{
    return dynamic_cast<IShapeBase *>(item);
}

void IShapeBase::requestErase(bool notify, bool undoable)
{
    if (m_eraseHandler)
        m_eraseHandler(id(), notify, undoable);
}

void IShapeBase::notifyChange()
{
    if (m_changeHandler)
        m_changeHandler(this);
}

void IShapeBase::notifyCommit(bool isNew)
{
    if (m_commitHandler)
        m_commitHandler(this, isNew);
}

bool IShapeBase::pressAnchor(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem *item = graphicsItem();
    // Cleared before the search, so a press that misses the anchors leaves none active from an
    // earlier drag. The press point is kept even then, because releaseAnchor compares against it.
    m_pressedAnchor = NoAnchor;
    m_pressPoint = event->scenePos();
    for (auto it = m_anchors.constBegin(); it != m_anchors.constEnd(); ++it) {
        Anchor *anchor = it.value();
        if (!anchor->isVisible() || !anchor->contains(anchor->mapFromScene(m_pressPoint)))
            continue;
        m_pressedAnchor = it.key();
        // Kept in scene coordinates, since dragAnchor compares it with scene positions.
        m_fixedPoint = item->mapToScene(oppositeAnchorPos(it.key()));
        m_pressRect = contentRect().translated(item->pos());
        event->accept();
        return true;
    }
    return false;
}

bool IShapeBase::dragAnchor(QGraphicsSceneMouseEvent *event)
{
    if (m_pressedAnchor == NoAnchor)
        return false;
    // Factors are measured from the press, not from the last move: with the fixed point at 100, a
    // press at 200 and the pointer at 250, the factor is 150 / 100 = 1.5. Crossing the fixed point
    // makes it negative, which mirrors the item.
    const QPointF pos = event->scenePos();
    const double dx = m_pressPoint.x() - m_fixedPoint.x();
    const double dy = m_pressPoint.y() - m_fixedPoint.y();
    // A press exactly on the fixed point's line cannot scale that direction.
    const double sx = qFuzzyIsNull(dx) ? 1.0 : (pos.x() - m_fixedPoint.x()) / dx;
    const double sy = qFuzzyIsNull(dy) ? 1.0 : (pos.y() - m_fixedPoint.y()) / dy;
    scaleBy(sx, sy);
    return true;
}

bool IShapeBase::releaseAnchor(QGraphicsSceneMouseEvent *event)
{
    // Tested before the anchor, so that moving the whole item, with no anchor pressed, is reported
    // too.
    if (event->scenePos() != m_pressPoint) {
        // Taken before the report because the item's members cannot be read once it is deleted;
        // the local weak pointer can.
        const std::weak_ptr<int> alive = aliveToken();
        notifyCommit(false);
        // A student who lost the pen during the move: the scene erased this item.
        if (alive.expired())
            return true;
    }
    if (m_pressedAnchor == NoAnchor)
        return false;
    m_pressedAnchor = NoAnchor;
    return true;
}

void IShapeBase::selectionChanged(bool selected)
{
    setAnchorsVisible(selected);
}

void IShapeBase::handleItemChange(int change, const QVariant &value)
{
    // Qt sends the position change only to items with the ItemSendsGeometryChanges flag.
    if (change == QGraphicsItem::ItemSelectedHasChanged)
        selectionChanged(value.toBool());
    else if (change == QGraphicsItem::ItemPositionHasChanged)
        notifyChange();
}
