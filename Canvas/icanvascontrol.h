/*
 * An abstract QObject that pairs pure virtual drawing operations with a fixed set of signals, so
 * other code can connect to a drawing surface without knowing its class. It holds no state and no
 * logic: the implementing class supplies every operation and emits the signals itself. Operations
 * that take a canvasId address one page; the others leave the choice of page to the
 * implementation.
 */
#pragma once

#include "Canvas/shapetype.h"

#include "roomcore/canvasprotocol.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

class QGraphicsView;

// The signal interface of a drawing surface: what the local member draws leaves through
// the signals, remote drawing comes back through the operations.
class ICanvasControl : public QObject
{
    Q_OBJECT
public:
    explicit ICanvasControl(QObject *parent = nullptr)
        : QObject(parent)
    { }
    ~ICanvasControl() override = default;

    virtual int shapeType() = 0;
    virtual void undo() = 0;
    virtual bool canUndo() = 0;
    virtual void clearBoard(bool notify) = 0;
    virtual void eraseShape(const QString &canvasId, int id, bool notify, bool undoable) = 0;
    virtual void addImage(const QString &localPath, const QString &url) = 0;
    virtual void addShape(const QString &canvasId, int role, const CanvasProtocolPtr &protocol) = 0;
    virtual void handleShape(const QString &canvasId, int role, const CanvasProtocolPtr &protocol)
        = 0;
    virtual void addAnswerArea(const QString &canvasId, int questionId, int score,
                               const QRectF &pageRect)
        = 0;
    virtual void setQuestionScore(const QString &canvasId, int questionId, int score) = 0;
    // A stroke arrives in pieces: begin, any number of moves, then end. Only begin carries the id,
    // so an implementation has to find the running stroke again from the canvasId and role given
    // to the later calls.
    virtual void beginDrawPoint(const QString &canvasId, int role, int type, int id,
                                const QPointF &pagePoint, double width, bool emitRecords)
        = 0;
    virtual void moveDrawPoint(const QString &canvasId, int role, const QPointF &pagePoint,
                               double width, bool emitRecords)
        = 0;
    virtual void endDrawPoint(const QString &canvasId, int role, int type, const QPointF &pagePoint,
                              double width, bool emitRecords)
        = 0;
    virtual bool isReady(const QString &canvasId) = 0;

signals:
    // Queued connections need the argument types, such as ShapeType and CanvasProtocolPtr, to be
    // known to Qt's meta-type system.
    void onSetCursor(ShapeType type);
    void onShowCursor(bool show);
    void onSetCursorPos(QGraphicsView *view, QPointF pt);
    void onSetScrollOffset(double offset);
    void onAddDrawPoint(QString canvasId, CanvasProtocolPtr protocol);
    void onHandleShape(QString canvasId, CanvasProtocolPtr protocol);
    void onAddShape(QString canvasId, CanvasProtocolPtr protocol);
    void onEraseShape(QString canvasId, CanvasProtocolPtr protocol);
    // Names the page that was cleared, while onClearAllBoard carries no page.
    void onClearBoard(QString canvasId);
    void onClearAllBoard();
    void onReady(QString canvasId);
    void onScoreQuestion(QString canvasId, int id, int score);
    void sigCanUndo(bool canUndo);
};
