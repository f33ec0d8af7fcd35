#pragma once

#include "Canvas/canvasview.h"
#include "Canvas/surfacetoolbar.h"

#include "roomcore/canvasprotocolbuilder.h"
#include "roomcore/icanvasmanager.h"
#include "roomcore/memberrole.h"
#include "roomcore/rtctypes.h"

#include <QColor>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <map>
#include <vector>

class ICanvasControl;
class QWidget;
class StrokeReplay;

// Binds one drawing surface to a Roomcore board manager.  What the local member draws
// leaves the canvas through its ICanvasControl signals and goes to the manager tagged
// with the page on show; records the manager receives are read here and replayed on the
// canvas when they belong to that page.  The teacher is the only source of live pen
// points, changes, erasures and clears; finished shapes travel both ways.  The controller
// outlives its canvas: a page that goes away calls release(), and the next one makes a
// canvas again.
class CanvasController : public QObject, public SurfaceToolbar<CanvasView>
{
    Q_OBJECT
public:
    // The role the controller serves, fixed when it is made (the factory takes the local
    // member's role at first use).
    enum class Side { Teacher, Student };

    CanvasController(ICanvasManager *manager, Side side, QObject *parent = nullptr);

    ICanvasManager *manager() const { return m_manager; }
    Side side() const { return m_side; }
    bool isTeacher() const { return m_side == Side::Teacher; }

    // The manager's board traffic: started when the canvas is ready, stopped.
    virtual void sync();
    virtual void stop();
    // Shows another page: the canvas is emptied and renamed prefix.id.<page>; the page's
    // drawing comes back from the manager.  The page on show is kept again as a no-op.
    virtual void loadPage(int pageIndex, int resourceId = -1);
    // Wires what comes in (run each time the canvas reports ready); uninit() undoes it.
    virtual void init();
    virtual void uninit();
    // The teacher cleared the canvas on show.
    virtual void onClearBoard();

    // Makes the canvas on first call (named prefix until a page is loaded); later calls
    // give the same canvas, moved under parent.
    CanvasView *canvasView(QWidget *parent, const QString &prefix);
    CanvasView *view() const { return m_view; }
    // The page went away: the caches are emptied, the page forgotten and the canvas let go
    // (it dies with its parent).
    virtual void release();

    int pageIndex() const { return m_page.pageIndex; }
    int resourceId() const { return m_page.resourceId; }
    QString prefix() const { return m_prefix; }

    static QString pageKey(int pageIndex, int resourceId);
    static void parsePageKey(const QString &key, int &pageIndex, int &resourceId);

    // What the controller keeps per page key: its finished shapes, and whether those
    // changed since they were last stored.
    CanvasProtocolPtrMap cachedShapes(const QString &key) const;
    // Only tests read this: a page's unsaved drawing shows only in a later submission, and
    // the tests that expect none (a preview, a student's deck) must know one was due.
    bool isDirty(const QString &key) const { return m_dirtyPages.value(key, false); }
    // Whether the local member drew, erased or cleared there since the page was last
    // stored; what came in from others or from a restore does not count.
    bool isChangedHere(const QString &key) const { return m_localEdits.contains(key); }
    void cacheShape(const QString &key, const CanvasProtocolPtr &record);
    void eraseCachedShape(const QString &key, int id);
    void clearCachedPage(const QString &key);

    // The tool bar's settings and requests go to the canvas; nothing without one.  Clearing
    // draws the received points still waiting first.
    void clearBoard() override;

    // Records received from the manager.
    void onAddPenData(const StringArray &records);
    void onHandleShapeData(const StringMap &records);
    void onRestoreCanvasData(const StringMap &records);
    // resourceId -1: the page of whichever deck is on show.
    void onTeacherClearBoard(int pageIndex, int resourceId);
    void onRestoreCursorStatus(bool show, const QString &cursor, double x, double y);

signals:
    void sigCanUndo(bool canUndo);
    // Where a member's shape ends (page units), and the member's offset in shape ids.
    void sigShowStudentName(int offset, int x, int y);

protected:
    // Whether what the local member draws on this canvas goes out to the manager.
    virtual bool publishes() const { return true; }
    CanvasView *toolSurface() const override { return m_view; }
    ICanvasControl *control() const;
    int localRole() const { return isTeacher() ? MemberRole::Teacher : MemberRole::Student; }
    void applyConfigPen();
    // The page on show changes: canvas renamed and emptied, the page's shown ids forgotten.
    void showPage(int pageIndex, int resourceId, const QString &canvasId);
    void setShapeIdFloor(int id);
    // Adds restored shapes to the canvas in the local member's role; they take their own
    // pen, and the member's pen is given back afterwards.
    void addShapesKeepingPen(const std::vector<CanvasProtocolPtr> &records);
    // The key a page is filed under everywhere (drawn, erased, cleared, restored): a page
    // that names no deck is taken for the deck on show, or the class's deck.
    QString keyOf(int pageIndex, int resourceId) const;
    QString shownKey() const { return keyOf(m_page.pageIndex, m_page.resourceId); }

    QMap<QString, QSet<int>> m_pageShapeIds;
    QMap<QString, CanvasProtocolPtrMap> m_shapeCache;
    QMap<QString, bool> m_dirtyPages;
    // What the local member did to a page since it was last stored: the shapes drawn or
    // changed, the shapes erased, and whether the page was cleared (what was there before
    // is gone).  Each shape is in one of the two sets at most: the last action counts.
    struct LocalEdits
    {
        QSet<int> drawn;
        QSet<int> erased;
        bool cleared = false;
    };
    QMap<QString, LocalEdits> m_localEdits;

private:
    void wireOutgoing();
    bool isOnPage(const IndexCanvasProtocolAlt &page) const;
    // Applies one shape record: erases the shape of an erase record, else adds or changes it.
    void applyShape(const CanvasProtocolPtr &record);
    // Received pen points wait for the next frame: what reaches the canvas otherwise must
    // come after them.
    void drawWaitingStrokes();
    void showDrawer(const CanvasProtocolPtr &record);
    int restoreResource(const IndexCanvasProtocolAlt &page) const;

    QPointer<ICanvasManager> m_manager;
    Side m_side = Side::Student;
    QPointer<CanvasView> m_view;
    // Draws received pen points on the canvas, a frame at a time; made with the canvas.
    QPointer<StrokeReplay> m_replay;
    QString m_prefix;
    IndexCanvasProtocolAlt m_page;
};
