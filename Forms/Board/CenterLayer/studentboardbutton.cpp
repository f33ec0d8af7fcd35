/*
 * Carries the behaviour common to the student's tool buttons: look, hover menu and the click that
 * sets a tool on the bound canvas. A subclass calls setHoverMenu() in its constructor, since the
 * mouse handlers use m_hover unchecked, and bindController() when a canvas is to be used. Until
 * then a click changes only the look.
 */
#include "Forms/Board/CenterLayer/studentboardbutton.h"

#include "Forms/Board/CenterLayer/studentmenuhover.h"

#include "Canvas/itoolbar.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "Forms/Board/Controller/pptcanvascontroller.h"

#include <QEvent>
#include <QLatin1String>

namespace {

const char kTextUnselected[] = "color: rgba(255,255,255,0.8);font-size:12px;";
const char kTextSelected[] = "color: #F09035;font-size:12px;";

} // namespace

StudentBoardButton::StudentBoardButton(const QString &text, const Icons &icons, int tool,
                                       ClickOrder order)
    : m_icons(icons)
    , m_tool(tool)
    , m_order(order)
{
    m_face = StudentButtonFace::build(this, QSize(21, 27), text);
    m_face.show(m_icons.first, QLatin1String(kTextUnselected));
}

void StudentBoardButton::setHoverMenu(QWidget *menu)
{
    m_hover = new StudentMenuHover(this, menu);
}

IToolbar *StudentBoardButton::bindController(bool cloud)
{
    CanvasControllerFactory *factory = CanvasControllerFactory::instance();
    m_controller = cloud ? factory->cloudPPTController() : factory->pptController();
    return m_controller;
}

void StudentBoardButton::resetStyle()
{
    // Emits nothing, so resetting other buttons in answer to SigSelected cannot start a loop.
    m_face.show(m_icons.unselected, QLatin1String(kTextUnselected));
}

void StudentBoardButton::showSelected()
{
    m_face.show(m_icons.selected, QLatin1String(kTextSelected));
    emit SigSelected();
}

void StudentBoardButton::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // She draws or writes next: beside the button, the open menu would take her presses.
    m_hover->hide();
    // With this order the listeners of SigSelected run before the canvas gets its tool; with the
    // other they find the tool already set.
    if (m_order == ClickOrder::LookThenTool)
        showSelected();
    if (m_controller)
        m_controller->setShapeType(m_tool);
    if (m_order == ClickOrder::ToolThenLook)
        showSelected();
}

void StudentBoardButton::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    m_hover->show();
}

void StudentBoardButton::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Leaving goes through hideSoon(), whereas a click closes the menu with hide().
    m_hover->hideSoon();
}
