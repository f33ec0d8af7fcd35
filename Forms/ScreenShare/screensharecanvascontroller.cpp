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

void ScreenShareCanvasController::setShapeType(int type)
{
    if (m_view)
        m_view->setShapeType(type);
}

void ScreenShareCanvasController::setPenColor(const QColor &color)
{
    if (m_view)
        m_view->setPenColor(color);
}

void ScreenShareCanvasController::setPenWidth(const int &width)
{
    if (m_view)
        m_view->setPenWidth(width);
}

void ScreenShareCanvasController::setPenStyle(const int &style)
{
    if (m_view)
        m_view->setPenStyle(style);
}

void ScreenShareCanvasController::setTextColor(const QColor &color)
{
    if (m_view)
        m_view->setTextColor(color);
}

void ScreenShareCanvasController::setTextSize(int size)
{
    if (m_view)
        m_view->setTextSize(size);
}

void ScreenShareCanvasController::undo()
{
    if (m_view && m_view->canvasControl())
        m_view->canvasControl()->undo();
}

void ScreenShareCanvasController::addImage(const QString &localPath, const QString &url)
{
    if (m_view && m_view->canvasControl())
        m_view->canvasControl()->addImage(localPath, url);
}

void ScreenShareCanvasController::clearBoard()
{
    if (!m_view || !m_view->canvasControl())
        return;
    ICanvasControl *control = m_view->canvasControl();
    const bool couldUndo = control->canUndo();
    control->clearBoard(true);
    // The canvas forgets its steps quietly; whoever shows the undo button must learn it.
    if (couldUndo)
        emit sigCanUndo(control->canUndo());
}

bool ScreenShareCanvasController::canUndo()
{
    return m_view && m_view->canvasControl() && m_view->canvasControl()->canUndo();
}
