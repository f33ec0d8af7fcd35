#pragma once

#include "Canvas/shapetype.h"
#include "roomcore/memberrole.h"

#include <QMap>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <QVariant>

#include <functional>
#include <memory>

class Anchor;
class QGraphicsItem;
class QGraphicsSceneMouseEvent;

// What every item on a board page shares: an id, the author's role, a pen, corner
// anchors for resizing, and the handlers through which the item reports to its scene.
class IShapeBase
{
public:
    using EraseHandler = std::function<void(int id, bool notify, bool undoable)>;
    using ChangeHandler = std::function<void(IShapeBase *shape)>;
    using CommitHandler = std::function<void(IShapeBase *shape, bool isNew)>;

    // Results of hitTest.
    enum Hit { HitNone = 0, HitItem = 1, HitDeleteButton = 2 };
    // Anchor numbers run clockwise from the top-left corner; NoAnchor means none pressed.
    enum AnchorNumber {
        TopLeft = 0,
        Top = 1,
        TopRight = 2,
        Right = 3,
        BottomRight = 4,
        Bottom = 5,
        BottomLeft = 6,
        Left = 7,
        NoAnchor = 9
    };

    virtual ~IShapeBase();

    virtual bool isShape() const { return true; }
    virtual bool isValid() const { return true; }
    virtual ShapeType shapeType() const = 0;
    virtual int id() const { return m_id; }
    virtual void beginDraw(const QPointF &point, double width);
    virtual void drawTo(const QPointF &point, double width);
    virtual void endDraw(const QPointF &point, double width);
    virtual void scaleBy(double sx, double sy);
    virtual void applyTransform(const QTransform &transform);
    virtual void setGeometry(const QRectF &rect) = 0;
    virtual void commitMove() = 0;
    virtual bool isErasable() const { return true; }
    virtual void createAnchors() = 0;
    virtual void placeAnchors() = 0;
    virtual QPointF oppositeAnchorPos(int anchor) const;
    virtual int hitTest(const QRectF &sceneRect) const = 0;
    virtual void showEraseHint(int hit) = 0;
    virtual void setPen(const QPen &pen) { m_pen = pen; }
    virtual QPen pen() const { return m_pen; }
    virtual void setTextSize(int size, double pixelSize);
    virtual void setTextColor(const QColor &color);
    virtual void setEditable(bool editable);

    // The item's own rectangle in item coordinates: what resizing scales and what a record
    // carries.  The bounding rectangle unless a kind draws a margin around its content.
    virtual QRectF contentRect() const;

    // The graphics item that carries this interface.
    virtual QGraphicsItem *graphicsItem() = 0;
    const QGraphicsItem *graphicsItem() const;

    void setId(int id);
    int role() const { return m_role; }
    void setRole(int role);
    void setAnchorsVisible(bool visible);
    // Item data key 0 as an unsigned number; 0 for no item.
    static unsigned itemId(QGraphicsItem *item);
    // The interface of a board item, or null.
    static IShapeBase *fromItem(QGraphicsItem *item);

    void setEraseHandler(const EraseHandler &handler) { m_eraseHandler = handler; }
    void setChangeHandler(const ChangeHandler &handler) { m_changeHandler = handler; }
    void setCommitHandler(const CommitHandler &handler) { m_commitHandler = handler; }

protected:
    void requestErase(bool notify, bool undoable);
    void notifyChange();
    void notifyCommit(bool isNew);

    // Expires when the item is deleted: a handler may have the scene delete the item before
    // the call that reported returns.
    std::weak_ptr<int> aliveToken() const { return m_alive; }

    // The anchor drag shared by every kind.  Each returns true when the anchor drag took
    // the event, or the item is gone, so the Qt base handler must not run.
    bool pressAnchor(QGraphicsSceneMouseEvent *event);
    bool dragAnchor(QGraphicsSceneMouseEvent *event);
    bool releaseAnchor(QGraphicsSceneMouseEvent *event);
    // Shows the anchors with the selection; an image also shows its delete button.
    virtual void selectionChanged(bool selected);
    void handleItemChange(int change, const QVariant &value);

    int m_id = 0;
    int m_role = MemberRole::Teacher;
    QPen m_pen;
    QMap<int, Anchor *> m_anchors;
    int m_pressedAnchor = NoAnchor;
    QPointF m_fixedPoint;
    QRectF m_pressRect;
    QPointF m_pressPoint;
    bool m_keepAspect = false;

private:
    EraseHandler m_eraseHandler;
    ChangeHandler m_changeHandler;
    CommitHandler m_commitHandler;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
