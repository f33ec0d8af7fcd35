/*
 * Creates the drawing canvas on first request and passes on its undo signal, so a tool bar
 * connected once keeps working while canvases change from share to share.
 */
#include "Forms/ScreenShare/screensharecanvascontroller.h"

#include "Canvas/canvasview.h"
#include "Canvas/icanvascontrol.h"

ScreenShareCanvasController *ScreenShareCanvasController::instance()
{
    static ScreenShareCanvasController controller;
    return &controller;
}

CanvasView *ScreenShareCanvasController::view()
{
    if (!m_view) {
        m_view = new CanvasView(nullptr, QString());
        m_view->setAutoResize(false);
        if (ICanvasControl *control = m_view->canvasControl())
            connect(control, &ICanvasControl::sigCanUndo, this,
                    &ScreenShareCanvasController::sigCanUndo);
    }
    return m_view;
}

void ScreenShareCanvasController::clearView()
{
    m_view = nullptr;
}

void ScreenShareCanvasController::clearBoard()
{
    // Read before clearing, because afterwards canUndo() can no longer tell whether there was
    // anything to undo.
    const bool couldUndo = canUndo();
    SurfaceToolbar::clearBoard();
    // The canvas forgets its steps quietly; whoever shows the undo button must learn it.
    if (couldUndo)
        emit sigCanUndo(canUndo());
}
