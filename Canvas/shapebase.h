/*
 * Supplies the shared behaviour of board items as a template over the Qt item class they extend.
 * Mouse events go first to the anchor handling of IShapeBase and reach the Qt item only when no
 * anchor takes them, while item changes are passed to both. The corner anchors live in m_anchors
 * under their corner numbers: createAnchors fills it, and placeAnchors must run again whenever the
 * content rectangle changes. The constructor creates no anchors, so a kind that wants them calls
 * createAnchors itself.
 */
#pragma once

#include "Canvas/anchor.h"
#include "Canvas/canvasresource.h"
#include "Canvas/ishapebase.h"

#include <QGraphicsItem>
#include <QGraphicsSceneMouseEvent>
#include <QPainterPath>

// Joins IShapeBase with one Qt graphics item class and gives the defaults the kinds share.
template<typename T>
class ShapeBase : public IShapeBase, public T
{
public:
    explicit ShapeBase(QGraphicsItem *parent = nullptr)
        : T(parent)
    { }

    // The outline pen of the board item, not the Qt item's own.
    using IShapeBase::pen;
    using IShapeBase::setPen;

    ShapeType shapeType() const override { return ShapeType::Pen; }
    void applyTransform(const QTransform &) override { notifyChange(); }
    // Only the position is taken over; a kind that can change its size has to override this.
    void setGeometry(const QRectF &rect) override { T::setPos(rect.topLeft()); }
    void commitMove() override { notifyCommit(false); }

    void createAnchors() override
    {
        const double size = CanvasResource::instance()->anchorSize();
        const struct
        {
            int number;
            Qt::CursorShape cursor;
        } corners[] = { { TopLeft, Qt::SizeFDiagCursor },
                        { TopRight, Qt::SizeBDiagCursor },
                        { BottomRight, Qt::SizeFDiagCursor },
                        { BottomLeft, Qt::SizeBDiagCursor } };
        // Opposite corners share a cursor, because they are dragged along the same diagonal.
        for (const auto &corner : corners) {
            auto *anchor = new Anchor(size, this);
            anchor->setCursor(corner.cursor);
            m_anchors.insert(corner.number, anchor);
        }
    }

    void placeAnchors() override
    {
        // The right and bottom positions are moved back by the anchor's size, so the anchors lie
        // inside the rectangle: with a right edge of 200 and a size of 10, x is 190. A corner
        // without an anchor is skipped.
        const QRectF rect = this->contentRect();
        const double size = CanvasResource::instance()->anchorSize();
        const QPointF places[] = { rect.topLeft(), QPointF(rect.right() - size, rect.top()),
                                   QPointF(rect.right() - size, rect.bottom() - size),
                                   QPointF(rect.left(), rect.bottom() - size) };
        const int numbers[] = { TopLeft, TopRight, BottomRight, BottomLeft };
        for (int i = 0; i < 4; ++i) {
            if (Anchor *anchor = m_anchors.value(numbers[i], nullptr))
                anchor->setPos(places[i]);
        }
    }

    int hitTest(const QRectF &sceneRect) const override
    {
        // The shape is shifted by the position alone, so the test holds for an item without a
        // parent, rotation or scale of its own.
        return this->shape().translated(T::pos()).intersects(sceneRect) ? HitItem : HitNone;
    }

    void showEraseHint(int) override { }

    void setEditable(bool editable) override
    {
        T::setFlag(QGraphicsItem::ItemIsMovable, editable);
        T::setFlag(QGraphicsItem::ItemIsSelectable, editable);
        // Without this flag Qt does not report position changes to itemChange, and
        // handleItemChange would not hear of moves.
        T::setFlag(QGraphicsItem::ItemSendsGeometryChanges, editable);
    }

    QGraphicsItem *graphicsItem() override { return this; }

protected:
    // A press taken by an anchor is kept from the Qt item, which would otherwise begin a selection
    // or move of its own.
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        if (!pressAnchor(event))
            T::mousePressEvent(event);
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override
    {
        if (dragAnchor(event))
            T::prepareGeometryChange();
        else
            T::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override
    {
        if (!releaseAnchor(event))
            T::mouseReleaseEvent(event);
    }

    QVariant itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value) override
    {
        // The handler is told first, but the value passed on to Qt is the one that came in.
        handleItemChange(change, value);
        return T::itemChange(change, value);
    }
};
