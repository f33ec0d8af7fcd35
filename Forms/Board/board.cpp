#include "Forms/Board/board.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/canvasview.h"
#include "Forms/Board/Controller/canvascontroller.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "Canvas/toolbar.h"
#include "roomcore/studentpushwebmanager.h"
#include "roomcore/teacherpushwebmanager.h"
#include "roomcore/usermanager.h"

#include <QPushButton>
#include <QVBoxLayout>

Board::Board(QWidget *parent, ToolBar *toolBar)
    : QWidget(parent)
    , m_toolBar(toolBar)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("Board{background:#ffffff;}"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_controller = CanvasControllerFactory::instance()->boardController();
    layout->addWidget(m_controller->canvasView(this, QStringLiteral("board")));
    m_controller->loadPage(0);

    m_openToolbarButton = new QPushButton(tr("tools"), parent);
    m_openToolbarButton->hide();

    const bool teacher = UserManager::instance()->role() == 1;
    PushWebManagerBase *pushWeb = teacher
        ? static_cast<PushWebManagerBase *>(TeacherPushWebManager::instance())
        : StudentPushWebManager::instance();
    connect(pushWeb, &PushWebManagerBase::onEndWeb, this, &Board::sigClosePushWeb);

    if (!m_toolBar)
        return;
    if (!teacher) {
        m_toolBar->hide();
        return;
    }
    relayToolBar();
    connect(m_openToolbarButton, &QPushButton::clicked, this, [this] {
        m_openToolbarButton->hide();
        m_toolBar->show();
    });
}

QWidget *Board::openToolbarButton() const
{
    return m_openToolbarButton;
}

void Board::onDragToBoard(bool draging)
{
    Q_UNUSED(draging)
}

void Board::relayToolBar()
{
    CanvasController *board = m_controller;
    connect(m_toolBar, &ToolBar::sigSelectRadioToggled, this, [board](bool on) {
        if (on)
            board->setShapeType(0);
    });
    connect(m_toolBar, &ToolBar::sigEraseRadioToggled, this, [board](bool on) {
        if (on)
            board->setShapeType(1);
    });
    connect(m_toolBar, &ToolBar::sigPenRadioToggled, this, [board](bool on) {
        if (on)
            board->setShapeType(CanvasConfig::instance()->penStyle() + 2);
    });
    connect(m_toolBar, &ToolBar::sigUndoClicked, board, &CanvasController::undo);
    connect(m_toolBar, &ToolBar::sigEraserMenuClicked, board, &CanvasController::clearBoard);
    connect(m_toolBar, &ToolBar::sigHideToolbarClicked, this, [this] {
        m_toolBar->hide();
        m_openToolbarButton->show();
    });
}
