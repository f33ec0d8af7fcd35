#pragma once

#include "Canvas/canvastoolcontroller.h"
#include "Canvas/icanvascontrol.h"
#include "Canvas/pageitemgrid.h"
#include "Canvas/pagelayercache.h"
#include "Canvas/pagescale.h"
#include "Canvas/undolist.h"

#include <QGraphicsScene>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPen>
#include <QPixmap>
#include <QSet>

class CanvasCursor;
class CanvasRoomContext;
class IShapeBase;
class MarkButton;
class MarkImage;
class PageCoverTiles;
class PageLayerItem;
class QGraphicsItem;
class ShapeDrawingPen;
class ShapeText;

// One board page.  Works in scene units and exchanges page units (a page is 1240 units
// wide, PageScale) with the other members.  The tools (CanvasToolController) act on scene
// points through startShape, extendShape, finishShape and eraseAt; the event handlers
// only hand the pointer over.  Records are made and read by CanvasRecordBuilder.  The
// room (role, pen authority, shape ids) is reached through the scene's room context.
// Its signals are those of ICanvasControl; it declares none of its own, which lets it
// carry both QObject bases.
class CanvasScene : public QGraphicsScene, public ICanvasControl
{
public:
    static constexpr double PageWidth = PageScale::PageWidth;

    CanvasScene();
    ~CanvasScene() override;

    // Sets the scene rectangle, the page factor and the live layers; the scene is ready
    // from then on.
    void setSceneSize(int width, int height);
    // The canvas id: the object name of the scene and of its ICanvasControl.
    QString canvasId() const { return ICanvasControl::objectName(); }
    void setCanvasId(const QString &canvasId);
    // The room this page belongs to; not owned, and kept alive by the caller.  Null gives
    // back the process's room (the default).  Only tests give a page another room: one
    // process plays the teacher's board beside a student's, and a tool test steers the
    // role, the pen right and the shape ids of one page.
    void setRoom(const CanvasRoomContext *room);
    const CanvasRoomContext *room() const { return m_room; }
    void resizeLayers(int width, int height);
    double factor() const { return m_scale.factor(); }
    const PageScale &pageScale() const { return m_scale; }

    QPointF toPagePoint(const QPointF &scenePoint) const { return m_scale.toPage(scenePoint); }
    QPointF toScenePoint(const QPointF &pagePoint) const { return m_scale.toScene(pagePoint); }
    QRectF toPageRect(const QRectF &sceneRect) const { return m_scale.toPage(sceneRect); }
    QRectF toSceneRect(const QRectF &pageRect) const { return m_scale.toScene(pageRect); }
    double toPageLength(double sceneLength) const { return m_scale.toPageLength(sceneLength); }
    double toSceneLength(double pageLength) const { return m_scale.toSceneLength(pageLength); }
    // A page point in the scene, each coordinate rounded as qRound does.
    QPoint toSceneGridPoint(const QPointF &pagePoint) const
    {
        return m_scale.toSceneGrid(pagePoint);
    }

    void setShapeType(int type);
    void setPenColor(const QColor &color);
    void setPenWidth(int width);
    void setPenStyle(int style) { m_penStyle = style; }
    void setTextColor(const QColor &color) { m_textColor = color; }
    void setTextSize(int size) { m_textSize = size; }
    int penWidth() const { return m_penWidth; }
    int penStyle() const { return m_penStyle; }
    QPen scenePen() const { return m_scenePen; }
    int textSize() const { return m_textSize; }
    QColor textColor() const { return m_textColor; }
    // The pen of an item drawn by a member of this role.
    QPen penForRole(int role) const;

    void setRemoteCursor(const QString &name);
    // The teacher's pointer, in page units.
    void setRemoteCursorPos(double x, double y);
    void setRemoteCursorVisible(bool visible);

    void setBackground(const QPixmap &background);
    QPixmap background() const { return m_background; }

    // Author offset of new shape ids (a student's index) and the right to draw.
    void setIdOffset(int offset) { m_idOffset = offset; }
    int idOffset() const { return m_idOffset; }
    void setPenAuthority(bool authorised) { m_penAuthority = authorised; }
    bool penAuthority() const { return m_penAuthority; }

    // The finished items of the page, in insertion order (sorted by id under the eraser).
    const QList<QGraphicsItem *> &shapeItems() const { return m_items; }
    CanvasToolController &tools() { return m_tools; }

    enum class Slot { Own, Other };
    // The item being drawn in the slot, if any.
    IShapeBase *currentItem(Slot slot) const
    {
        return slot == Slot::Own ? m_currentOwnItem : m_currentOtherItem;
    }
    IShapeBase *createShape(int type, int role, int id);
    void startShape(const QString &canvasId, int role, int type, int id, const QPointF &point,
                    double width, bool emitRecords, Slot slot);
    void extendShape(const QString &canvasId, int role, const QPointF &point, double width,
                     bool emitRecords, Slot slot);
    void finishShape(const QString &canvasId, int role, int type, const QPointF &point,
                     double width, bool emitRecords, Slot slot);
    // Erases at most one item under the eraser square, the first of the list that it hits;
    // false when the press or move must go on to the item (an image's delete button).  The
    // candidates come from the scene's index, so a move costs the same on a full page as
    // on an empty one.
    bool eraseAt(const QPointF &point);
    bool hitsAnswerArea(const QPointF &point) const;
    void sortItemsById();
    void reportIfEmpty();
    void clearSelection();
    // The first selected text box, if any.
    ShapeText *selectedText() const;
    // The text whose editing the teacher opened by double click.
    void setEditingText(ShapeText *text) { m_editingText = text; }
    // Forgets the editing text once its editing ended, and repaints it.
    void dropEditingText();

    // Records of items, and what the scene sends when items are finished, changed or erased.
    CanvasProtocolPtr recordFromItem(IShapeBase *item) const;
    void commitShape(IShapeBase *item, bool isNew);
    void reportErase(IShapeBase *item, bool undoable);
    void reportChange(IShapeBase *item);
    void adoptItem(int role, IShapeBase *item);
    // An item drawn from a record, not yet on the page; null for a record of no known kind.
    // The item keeps the record's colour and width: the scene's own pen does not change.
    IShapeBase *itemFromRecord(int role, const CanvasProtocolPtr &record);
    void applyRecord(IShapeBase *item, const CanvasProtocolPtr &record);
    // A received pen stroke whose points all came together, placed finished as if they had
    // been replayed one by one (first point, moves; page units) in a pen of that colour and
    // width (page units): a stroke in progress in the role's slot is given up, nothing is
    // drawn live, and the page's own pen does not change.
    void placeStroke(int role, int id, const QVector<QPointF> &pagePoints, const QColor &color,
                     int penWidth);
    const UndoList &undoList() const { return m_undoList; }

    // The page layer: the background and the finished items that are not selected, drawn
    // once into an image at the view's pixel size; a repaint copies it and paints only
    // what is live or selected over it.  An item on the layer does not paint itself.
    bool isOnPageLayer(const QGraphicsItem *item) const;
    // Marks a part of the page layer (scene coordinates; null: all of it) to be drawn
    // again, and the views to repaint it.
    void pageChanged(const QRectF &sceneRect = QRectF());

    // ICanvasControl
    int shapeType() override { return m_tool; }
    void undo() override;
    bool canUndo() override;
    void clearBoard(bool notify) override;
    void eraseShape(const QString &canvasId, int id, bool notify, bool undoable) override;
    void addImage(const QString &localPath, const QString &url) override;
    void addShape(const QString &canvasId, int role, const CanvasProtocolPtr &protocol) override;
    void handleShape(const QString &canvasId, int role, const CanvasProtocolPtr &protocol) override;
    void addAnswerArea(const QString &canvasId, int questionId, int score,
                       const QRectF &pageRect) override;
    void setQuestionScore(const QString &canvasId, int questionId, int score) override;
    void beginDrawPoint(const QString &canvasId, int role, int type, int id,
                        const QPointF &pagePoint, double width, bool emitRecords) override;
    void moveDrawPoint(const QString &canvasId, int role, const QPointF &pagePoint, double width,
                       bool emitRecords) override;
    void endDrawPoint(const QString &canvasId, int role, int type, const QPointF &pagePoint,
                      double width, bool emitRecords) override;
    bool isReady(const QString &) override { return m_ready; }

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    IShapeBase *&slotItem(Slot slot);
    Slot slotForRole(int role) const;
    void emitPenPoint(IShapeBase *layer, const QPointF &point, double width, int state);
    void removeShape(QGraphicsItem *item);
    // The item joins the end of the item list.
    void joinList(QGraphicsItem *item);
    CanvasToolController::PassOn passOn(QGraphicsSceneMouseEvent *event);
    // Puts a finished item on the page layer, or takes it off while it is selected.
    void placeOnPageLayer(QGraphicsItem *item);
    PageLayerItem *pageLayerItemWithRoom();
    // With tiles, only what shows in the tiles kept is drawn (the painter is clipped to them).
    void drawPageLayer(QPainter *painter, const QRectF &sceneRect, bool withBackground,
                       const PageCoverTiles *tiles);
    // A finished item joined or left the page layer: for a stroke only where it shows or
    // showed is drawn again, for others its rectangle.
    void strokeChanged(QGraphicsItem *item);
    void addCovers(PageCoverTiles *tiles, const QRectF &sceneRect) const;
    IShapeBase *findById(int id) const;
    IShapeBase *findNewestById(int id) const;
    // Lays the finished items out again for the scene's new width, from their records in
    // the scale they were laid out for, so that each keeps its page position and size.
    void keepPagePositions(const PageScale &before);
    void placeRemoteCursor();

    ShapeText *m_editingText = nullptr;
    IShapeBase *m_currentOwnItem = nullptr;
    ShapeDrawingPen *m_ownLayer = nullptr;
    IShapeBase *m_currentOtherItem = nullptr;
    ShapeDrawingPen *m_otherLayer = nullptr;
    QList<QGraphicsItem *> m_items;
    const CanvasRoomContext *m_room = nullptr;
    CanvasToolController m_tools { this };
    int m_tool = ShapeType::Pen;
    int m_penWidth = 8;
    int m_penStyle = 0;
    QPen m_scenePen;
    int m_textSize = 40;
    QColor m_textColor = QColor::fromRgba(0xFFFD5722);
    PageScale m_scale;
    QMap<int, QPair<MarkButton *, MarkImage *>> m_answerAreas;
    CanvasCursor *m_remoteCursor = nullptr;
    QPointF m_remoteCursorPage;
    bool m_keepingPagePositions = false; // nothing is reported while items are laid out again
    UndoList m_undoList;
    bool m_ready = false;
    QPixmap m_background;
    PageLayerCache m_pageLayer;
    // The page layer's holders, made as the finished shapes come: each holds a bounded
    // number, since the graphics scene looks at every child of a holder once one of them
    // comes or goes (an erased stroke would cost a look at every stroke of the page).
    QVector<PageLayerItem *> m_pageLayerItems;
    // Where the drawings under the page layer's items lie (the scene's index does not see them).
    PageItemGrid m_drawings;
    // Each listed item's place in the item list, growing from the back: which items the
    // eraser may take, and in which order, without walking the list.
    QHash<const QGraphicsItem *, quint64> m_listPlace;
    quint64 m_nextListPlace = 0;
    // Listed items the eraser touched last time it asked them (an image shows its delete
    // button until the eraser asks it again away from it).
    QSet<QGraphicsItem *> m_eraseHints;
    int m_idOffset = 0;
    bool m_penAuthority = false;
};
