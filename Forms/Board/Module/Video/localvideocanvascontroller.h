#pragma once

#include "Canvas/canvasview.h"
#include "Canvas/surfacetoolbar.h"

#include <QObject>
#include <QPointer>

class QWidget;

// The canvas over the local video: it lets the pointer through to the video and carries
// the teacher's board cursor to the students' screens.  As the tool bar's target it
// keeps the pointer passing through whatever tool is chosen.
class LocalVideoCanvasController : public QObject, public SurfaceToolbar<CanvasView>
{
    Q_OBJECT
public:
    static LocalVideoCanvasController *instance();

    // The view over the video, made once with the parent given.
    CanvasView *canvasView(QWidget *parent);
    // The page goes: a student's cursor connections are cut and the view forgotten.
    void release();

    // Whatever tool is chosen, the pointer passes through; the other choices reach no
    // canvas here.
    void setShapeType(int type) override;

protected:
    CanvasView *toolSurface() const override { return nullptr; }

private:
    LocalVideoCanvasController() = default;
    void onReady();

    QPointer<CanvasView> m_view;
};
