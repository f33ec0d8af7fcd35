#pragma once

#include "Canvas/canvasview.h"
#include "Canvas/itoolbar.h"

#include "roomcore/canvasprotocolbuilder.h"
#include "roomcore/icanvasmanager.h"
#include "roomcore/rtctypes.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

class ICanvasControl;
class QWidget;

// Binds one drawing surface to a Roomcore board manager.  What the local member draws
// leaves the canvas through its ICanvasControl signals and goes to the manager tagged
// with the page on show; records the manager receives are read here and replayed on the
// canvas when they belong to that page.  The teacher is the only source of live pen
// points, changes and clears; finished shapes travel both ways.
class CanvasController : public QObject, public IToolbar
{
    Q_OBJECT
public:
    enum class Side { Teacher, Student };

    CanvasController(ICanvasManager *manager, Side side, QObject *parent = nullptr);

    ICanvasManager *manager() const { return m_manager; }
    Side side() const { return m_side; }
    // A drawing surface exists and is laid out, ready to receive records.
    virtual bool isSurfaceReady() const;

    // The manager's start-sync when the surface is ready; otherwise nothing.
    virtual void startSync();
    // The manager's stop-sync when there is a manager.
    virtual void stopSync();

    // Makes the canvas on first call (named prefix until a page is loaded); later calls
    // give the same canvas, moved under parent.
    CanvasView *canvasView(QWidget *parent, const QString &prefix);
    CanvasView *view() const { return m_view; }
    // Shows another page: the canvas is emptied and renamed prefix.id.<page>; that page's
    // drawing comes back from the manager.  The page on show is kept again as a no-op.
    void loadPage(int pageIndex, int resourceId = -1);
    int pageIndex() const { return m_page.pageIndex; }

    // The tool bar's settings and requests; nothing without a canvas.
    void setShapeType(int type) override;
    void setPenColor(const QColor &color) override;
    void setPenWidth(const int &width) override;
    void setPenStyle(const int &style) override;
    void setTextColor(const QColor &color) override;
    void setTextSize(int size) override;
    void undo() override;
    bool canUndo() override;
    void addImage(const QString &localPath, const QString &url) override;
    void clearBoard() override;

    // Records received from the manager.
    void onAddPenData(const StringArray &records);
    void onHandleShapeData(const StringMap &records);
    void onRestoreCanvasData(const StringMap &records);
    void onTeacherClearBoard(int pageIndex);

signals:
    void sigCanUndo(bool canUndo);

private:
    ICanvasControl *control() const;
    void wireOutgoing();
    void init();
    bool isOnPage(const IndexCanvasProtocolAlt &page) const;
    // Applies one shape record: erases the shape of an erase record, else adds or changes it.
    void applyShape(const CanvasProtocolPtr &record);
    void replayPoints(const CanvasProtocolPtr &record);

    QPointer<ICanvasManager> m_manager;
    Side m_side = Side::Student;
    QPointer<CanvasView> m_view;
    QString m_prefix;
    IndexCanvasProtocolAlt m_page;
};
