/*
 * Carries drawing from one canvas to a board manager and keeps a record of it per page.
 * canvasView() makes the canvas, wires its signals and sizes it, and its ready signal runs init().
 * After that the page set by showPage() tags what goes out and chooses the key under which shapes,
 * dirty marks and local edits are filed. release() empties all of this, so that canvasView() can
 * begin again.
 */
#include "Forms/Board/Controller/canvascontroller.h"

#include "Forms/Board/Controller/cursorcontroller.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/canvasview.h"
#include "Canvas/icanvascontrol.h"
#include "Canvas/shapeids.h"
#include "Canvas/strokereplay.h"

#include <QStringList>
#include <QWidget>

#include <glog/logging.h>

CanvasController::CanvasController(ICanvasManager *manager, Side side, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_side(side)
{ }

// Does nothing until the canvas is ready, so an early call is harmless but starts no traffic.
void CanvasController::sync()
{
    ICanvasControl *canvas = control();
    if (m_manager && canvas && canvas->isReady(m_prefix))
        m_manager->syncBoard();
}

void CanvasController::stop()
{
    if (m_manager)
        m_manager->stopBoard();
}

ICanvasControl *CanvasController::control() const
{
    return m_view ? m_view->canvasControl() : nullptr;
}

QString CanvasController::pageKey(int pageIndex, int resourceId)
{
    return QStringLiteral("%1|%2").arg(pageIndex).arg(resourceId);
}

// "3|12" gives page 3 and resource 12; "3" alone gives resource -1, and an empty key gives page 0.
void CanvasController::parsePageKey(const QString &key, int &pageIndex, int &resourceId)
{
    const QStringList parts = key.split(QLatin1Char('|'));
    pageIndex = parts.value(0).toInt();
    resourceId = parts.size() < 2 ? -1 : parts.at(1).toInt();
}

CanvasView *CanvasController::canvasView(QWidget *parent, const QString &prefix)
{
    // A later call keeps the first prefix; only the parent is taken over.
    if (m_view) {
        if (m_view->parentWidget() != parent)
            m_view->setParent(parent);
        return m_view;
    }
    m_prefix = prefix;
    m_view = new CanvasView(parent, prefix);
    // Received strokes are drawn in the teacher's role: only the teacher sends live points.
    m_replay = new StrokeReplay(m_view->canvasScene(), MemberRole::Teacher, m_view);
    // A canvas that dies with its parent without release() must not leave its page behind:
    // loadPage() would take the same page for a repeat and leave the next canvas empty.
    connect(m_view, &QObject::destroyed, this, [this]() { m_page = IndexCanvasProtocolAlt(); });
    // Has to come before the sizing below, or the ready signal would find no listener and init()
    // would not run.
    wireOutgoing();
    // Sizing the canvas makes it ready, which wires the incoming road.  A parent that was
    // never given a size (Qt's default of a new widget) has no width to size a page by:
    // the canvas then sizes itself when it is laid out and shown.
    if (parent && parent->testAttribute(Qt::WA_Resized) && !parent->rect().isEmpty())
        m_view->setCanvasRect(parent->rect());
    return m_view;
}

void CanvasController::release()
{
    m_pageShapeIds.clear();
    m_shapeCache.clear();
    m_dirtyPages.clear();
    m_localEdits.clear();
    m_page = IndexCanvasProtocolAlt();
    uninit();
    if (m_replay)
        m_replay->drop();
    m_replay = nullptr;
    if (m_view) {
        // The canvas may live on until its parent dies. Still connected, its destroyed signal
        // would then forget the page of the canvas that followed it.
        disconnect(m_view, nullptr, this, nullptr);
        if (ICanvasControl *canvas = control()) {
            disconnect(canvas, nullptr, this, nullptr);
            // The cursor controller is a receiver of its own, so cutting the connections to this
            // object leaves its connections in place.
            disconnect(canvas, nullptr, CursorController::instance(), nullptr);
        }
    }
    m_view = nullptr;
}

void CanvasController::wireOutgoing()
{
    ICanvasControl *canvas = control();
    // Asked at each signal, not once at wiring, because the page and the manager can change or go
    // while the canvas stays.
    const auto onPage = [this]() {
        return m_manager && m_page.pageIndex != -1 && publishes();
    };
    connect(canvas, &ICanvasControl::onAddShape, this,
            [this, onPage](const QString &, const CanvasProtocolPtr &record) {
                if (!onPage())
                    return;
                m_manager->addShape(record, &m_page);
                const QString key = shownKey();
                cacheShape(key, record);
                // Moves the id from one set to the other: shape 7 erased and then added again ends
                // in drawn only.
                LocalEdits &edits = m_localEdits[key];
                edits.erased.remove(record->id);
                edits.drawn.insert(record->id);
            });
    connect(canvas, &ICanvasControl::onReady, this, [this]() { init(); });
    // A student's canvas has only the two connections above; the rest is the teacher's.
    if (!isTeacher())
        return;
    CursorController::forward(canvas);
    // Live points are sent but not cached; the cache takes shapes from onAddShape.
    connect(canvas, &ICanvasControl::onAddDrawPoint, this,
            [this, onPage](const QString &, const CanvasProtocolPtr &record) {
                if (onPage())
                    m_manager->addDrawPoint(record, &m_page);
            });
    connect(canvas, &ICanvasControl::onHandleShape, this,
            [this, onPage](const QString &, const CanvasProtocolPtr &record) {
                if (onPage())
                    m_manager->handleShape(record, &m_page);
            });
    connect(canvas, &ICanvasControl::onEraseShape, this,
            [this, onPage](const QString &, const CanvasProtocolPtr &record) {
                if (!onPage())
                    return;
                m_manager->eraseShape(record, &m_page);
                const QString key = shownKey();
                eraseCachedShape(key, record->id);
                LocalEdits &edits = m_localEdits[key];
                edits.drawn.remove(record->id);
                edits.erased.insert(record->id);
            });
    connect(canvas, &ICanvasControl::onClearBoard, this, [this]() { onClearBoard(); });
    connect(canvas, &ICanvasControl::sigCanUndo, this, &CanvasController::sigCanUndo);
}

void CanvasController::onClearBoard()
{
    if (!m_manager || m_page.pageIndex == -1)
        return;
    // Only the page on show: the other pages keep their drawing.
    m_manager->clearBoard(m_page.pageIndex, m_page.resourceId);
    const QString key = shownKey();
    clearCachedPage(key);
    LocalEdits &edits = m_localEdits[key];
    // Earlier edits no longer matter after a clear: drawn {4, 5} and erased {2} become empty sets
    // with cleared set, and later shapes are added on top of that.
    edits = LocalEdits();
    edits.cleared = true;
}

void CanvasController::showPage(int pageIndex, int resourceId, const QString &canvasId)
{
    // The waiting points belong to the old page; drawn after the switch, they would land on the
    // new one.
    drawWaitingStrokes();
    if (m_view) {
        m_view->setCanvasId(canvasId);
        control()->clearBoard(false);
        emit sigCanUndo(false);
    }
    m_page.pageIndex = pageIndex;
    m_page.resourceId = resourceId;
    // The key is read after m_page has changed, so this forgets the new page's ids. The cached
    // shapes and local edits of both pages stay.
    m_pageShapeIds.remove(shownKey());
}

void CanvasController::loadPage(int pageIndex, int resourceId)
{
    if (pageIndex == m_page.pageIndex) {
        LOG(WARNING) << "load " << m_prefix.toStdString() << " page:stop repeat page" << pageIndex;
        return;
    }
    LOG(INFO) << "load " << m_prefix.toStdString() << " page:" << pageIndex;
    showPage(pageIndex, resourceId, QStringLiteral("%1.id.%2").arg(m_prefix).arg(pageIndex));
    if (isTeacher())
        applyConfigPen();
    // The page's drawing comes back with the manager's kept board.
    if (m_manager && m_manager->isBoardSyncing())
        sync();
}

void CanvasController::applyConfigPen()
{
    // fromRgba() keeps the alpha of the stored colour, which QColor's own constructor from a QRgb
    // ignores.
    setPenColor(QColor::fromRgba(CanvasConfig::instance()->penColor()));
    setPenWidth(CanvasConfig::instance()->penWidth());
}

void CanvasController::setShapeIdFloor(int id)
{
    if (m_view)
        noteShapeId(m_view->objectName(), id);
}

CanvasProtocolPtrMap CanvasController::cachedShapes(const QString &key) const
{
    // An unknown key gives an empty map and adds no entry.
    return m_shapeCache.value(key);
}

void CanvasController::cacheShape(const QString &key, const CanvasProtocolPtr &record)
{
    if (!record)
        return;
    // A record with an id already cached replaces the older one.
    m_shapeCache[key][record->id] = record;
    m_dirtyPages[key] = true;
}

void CanvasController::eraseCachedShape(const QString &key, int id)
{
    // Looked up with find() because operator[] would create the page; one with nothing cached is
    // not marked dirty.
    auto cached = m_shapeCache.find(key);
    if (cached == m_shapeCache.end())
        return;
    cached->erase(id);
    m_dirtyPages[key] = true;
}

void CanvasController::clearCachedPage(const QString &key)
{
    m_shapeCache.remove(key);
    // Marked even when nothing was cached, so an emptied page still counts as changed.
    m_dirtyPages[key] = true;
}

void CanvasController::clearBoard()
{
    // Points left waiting would appear on the emptied canvas at the next frame.
    drawWaitingStrokes();
    SurfaceToolbar::clearBoard();
}
