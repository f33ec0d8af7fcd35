#include "Forms/Board/board.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/canvasview.h"
#include "Forms/Board/Controller/canvascontroller.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "Canvas/tabmenu.h"
#include "Canvas/toolbar.h"
#include "Forms/ClassRoom/Dialogs/clouddiskdialog.h"
#include "Forms/ClassRoom/Dialogs/videoselectdialog.h"
#include "Forms/Seat/rosterdialog.h"
#include "app/Util/windowsmanager.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/handupmanager.h"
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
    giveToolBarItsDialogs();
    connect(m_openToolbarButton, &QPushButton::clicked, this, [this] {
        m_openToolbarButton->hide();
        m_toolBar->show();
    });
}

Board::~Board() = default;

QWidget *Board::openToolbarButton() const
{
    return m_openToolbarButton;
}

void Board::onDragToBoard(bool draging)
{
    Q_UNUSED(draging)
}

void Board::openCloudDisk()
{
    QWidget *dialog = WindowsManager::findWidget(QStringLiteral("CloudDiskDialog"));
    if (!dialog)
        dialog = new CloudDiskDialog(WindowsManager::findWidget(QStringLiteral("ClassRoomWidget")));
    dialog->show();
}

void Board::giveToolBarItsDialogs()
{
    m_toolBar->setRosterDialogFactory([](QWidget *parent) { return new RosterDialog(parent); });
    m_toolBar->setVideoDialogFactory(
        [](QWidget *parent, std::function<void(const VideoInfo &)> chosen) -> QDialog * {
            auto *dialog = new VideoSelectDialog(parent);
            dialog->onGetVideoList();
            connect(dialog, &VideoSelectDialog::sigVideoClicked, dialog,
                    [chosen](const VideoInfo &info) { chosen(info); });
            return dialog;
        });
    // The quiz contest needs the class's quizzes.
    if (QWidget *quiz
        = m_toolBar->tabMenu() ? m_toolBar->tabMenu()->entry(TabQuizContest) : nullptr) {
        const auto model = DataCenter::instance()->getClassroomModel();
        quiz->setEnabled(model && !model->quizList.isEmpty());
    }
}

void Board::relayToolBar()
{
    IToolbar *page = m_controller;
    ToolBar *bar = m_toolBar;
    const auto onChecked = [this, bar, page](void (ToolBar::*signal)(bool), auto shapeType) {
        connect(bar, signal, this, [page, shapeType](bool on) {
            if (on)
                page->setShapeType(shapeType());
        });
    };
    onChecked(&ToolBar::sigMouseRadioToggled, [] { return 9; });
    onChecked(&ToolBar::sigSelectRadioToggled, [] { return 0; });
    onChecked(&ToolBar::sigEraseRadioToggled, [] { return 1; });
    onChecked(&ToolBar::sigPenRadioToggled,
              [] { return CanvasConfig::instance()->penStyle() + 2; });
    onChecked(&ToolBar::sigTextRadioToggled, [] { return 7; });
    connect(bar, &ToolBar::sigUndoClicked, this, [page] { page->undo(); });
    connect(bar, &ToolBar::sigEraserMenuClicked, this, [page] { page->clearBoard(); });
    connect(bar, &ToolBar::sigPenColorChange, this, [page, bar](int argb) {
        page->setPenColor(QColor::fromRgba(QRgb(argb)));
        bar->checkTool(2);
    });
    connect(bar, &ToolBar::sigPenLineWidthChange, this, [page, bar](int width) {
        page->setPenWidth(width);
        bar->checkTool(2);
    });
    connect(bar, &ToolBar::sigPenStyleChange, this, [page, bar](int style) {
        page->setPenStyle(style);
        bar->checkTool(2);
        page->setShapeType(style + 2);
    });
    connect(bar, &ToolBar::sigTextColorChange, this, [page, bar](int argb) {
        page->setTextColor(QColor::fromRgba(QRgb(argb)));
        bar->checkTool(7);
    });
    connect(bar, &ToolBar::sigTextFontSizeChange, this, [page, bar](int size) {
        page->setTextSize(size);
        bar->checkTool(7);
    });
    connect(m_controller, &CanvasController::sigCanUndo, bar, &ToolBar::onCanUndo);
    connect(HandupManager::instance(), &HandupManager::handupChanged, bar,
            &ToolBar::onHandupChanged);
    connect(bar, &ToolBar::sigSetUserStageUp, UserVideoManager::instance(),
            &UserVideoManager::onForceUpStage);
    connect(bar, &ToolBar::sigTabClicked, this, [this](TabType type) {
        if (type == TabCloudDisk)
            openCloudDisk();
    });
    connect(bar, &ToolBar::sigHideToolbarClicked, this, [this] {
        m_toolBar->hide();
        m_openToolbarButton->show();
    });
}
