/*
 * Passes the tool bar's calls on to one canvas controller, held by a guarded pointer that turns
 * null when the controller is deleted. Calls made after that are dropped, so the adapter may
 * outlive its controller.
 */
#include "Forms/Board/controllertoolbar.h"

#include "Forms/Board/Controller/canvascontroller.h"

// The controller is not owned, and null is accepted.
ControllerToolbar::ControllerToolbar(CanvasController *controller)
    : m_controller(controller)
{ }

void ControllerToolbar::setShapeType(int type)
{
    if (m_controller)
        m_controller->setShapeType(type);
}

void ControllerToolbar::setPenColor(const QColor &color)
{
    if (m_controller)
        m_controller->setPenColor(color);
}

void ControllerToolbar::setPenWidth(const int &width)
{
    if (m_controller)
        m_controller->setPenWidth(width);
}

void ControllerToolbar::setPenStyle(const int &style)
{
    if (m_controller)
        m_controller->setPenStyle(style);
}

void ControllerToolbar::setTextColor(const QColor &color)
{
    if (m_controller)
        m_controller->setTextColor(color);
}

void ControllerToolbar::setTextSize(int size)
{
    if (m_controller)
        m_controller->setTextSize(size);
}

void ControllerToolbar::undo()
{
    if (m_controller)
        m_controller->undo();
}

void ControllerToolbar::addImage(const QString &localPath, const QString &url)
{
    if (m_controller)
        m_controller->addImage(localPath, url);
}

void ControllerToolbar::clearBoard()
{
    if (m_controller)
        m_controller->clearBoard();
}

// With no controller the answer is false, so an undo button set from it is disabled.
bool ControllerToolbar::canUndo()
{
    return m_controller && m_controller->canUndo();
}
