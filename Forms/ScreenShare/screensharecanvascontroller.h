#pragma once

#include "Canvas/canvasview.h"
#include "Canvas/surfacetoolbar.h"

#include <QObject>
#include <QPointer>

// The drawing canvas laid over a shared screen, driven through the tool bar interface.
// One controller for the process; the canvas belongs to one share: the overlay adopts the
// view (and deletes it with itself), then clearView() lets the next share start empty.
// What is drawn stays local: the students see it only inside the captured picture.
class ScreenShareCanvasController : public QObject, public SurfaceToolbar<CanvasView>
{
    Q_OBJECT
public:
    static ScreenShareCanvasController *instance();

    // The canvas of the current share, made (without parent, sized by its owner) when
    // there is none.
    CanvasView *view();
    // Forgets the canvas without deleting it.
    void clearView();

    // The tool bar's choices go to the canvas; without one they do nothing and canUndo()
    // answers false.  Clearing tells whoever shows the undo button that nothing is left.
    void clearBoard() override;

signals:
    void sigCanUndo(bool canUndo);

protected:
    CanvasView *toolSurface() const override { return m_view; }

private:
    ScreenShareCanvasController() = default;

    // Guarded: a canvas deleted with its overlay before clearView() is not used again.
    QPointer<CanvasView> m_view;
};
