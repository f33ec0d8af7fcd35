// The board's tool bar: the teacher's choices reach the canvas of the page on show, the
// buttons follow the kind of page, and a tab switch is written to the room status.

#include "Forms/Board/board.h"

#include <QTimer>

#include "Canvas/canvasconfig.h"
#include "Canvas/shapetype.h"
#include "Canvas/tabmenu.h"
#include "Canvas/toolbar.h"
#include "Forms/Board/CenterLayer/boardtabwidget.h"
#include "Forms/Board/audioplayerlookup.h"
#include "Forms/Board/Controller/canvascontroller.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "Forms/Board/Controller/pdfcanvascontroller.h"
#include "Forms/Board/Controller/practicecanvascontroller.h"
#include "Forms/Board/Controller/pptcanvascontroller.h"
#include "Forms/Board/Module/Video/localvideocanvascontroller.h"
#include "Forms/Board/Module/Video/localvideomodule.h"
#include "Forms/Board/pagewidget.h"
#include "Forms/Board/studentpens.h"
#include "Dialogs/CloudDiskDialog/clouddiskdialog.h"
#include "Dialogs/VideoSelectDialog/videoselectdialog.h"
#include "Dialogs/RandomSelectDialog/studentselectdlg.h"
#include "Dialogs/RosterDialog/rosterdialog.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/toastplacement.h"
#include "app/Global/windownames.h"
#include "app/Util/windowsmanager.h"
#include "managers/RecordManager/recordmanager.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/handupmanager.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/teachercloudpptmanager.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>

namespace {

// The background-music player, made when missing and shown on the primary screen.
void showAudioPlayer()
{
    // The last argument asks for a missing player to be made. A player that exists already may be
    // minimized, and it is then brought back to its normal size.
    QWidget *player = findOrCreateAudioPlayerDialog(WindowName::AudioPlayerDialog, nullptr, true);
    if (player->isMinimized())
        player->showNormal();
}

bool isTeacher()
{
    return UserManager::isTeacherRole();
}

// Looks the button up by object name among the bar's descendants. A name that matches nothing is
// passed over silently, so renaming a button in the tool bar means changing the strings in
// resetToolbar too.
void enable(ToolBar *bar, const char *name, bool on)
{
    if (QWidget *button = bar->findChild<QWidget *>(QLatin1String(name)))
        button->setEnabled(on);
}

// Does nothing when the bar has no tab menu or the menu has no entry of this type, so callers need
// not check first.
void enableEntry(ToolBar *bar, TabType type, bool on)
{
    if (QWidget *entry = bar->tabMenu() ? bar->tabMenu()->entry(type) : nullptr)
        entry->setEnabled(on);
}

} // namespace

// Sets up the bar for the user's role and sizes the button that reopens it. Only a teacher's bar
// gets dialogs and signals; for others it is hidden and the student selection dialog is made if
// missing. Run it once: the connections are not unique, so after a second call one click on undo
// would undo twice.
void Board::wireToolBar()
{
    if (m_toolbar) {
        if (!isTeacher()) {
            m_toolbar->hide();
            if (!m_studentSelectDlg)
                m_studentSelectDlg = new StudentSelectDlg(this);
        } else {
            giveToolBarItsDialogs();
            wireToolBarSignals();
        }
    }
    if (m_seatLayout) {
        // The scaled size is cut to whole pixels: at a factor of 1.25, 98 by 32 becomes 122 by 40,
        // as 122.5 loses its fraction.
        m_openToolbarButton->setFixedSize(int(98 * DpiUtil::factor()), int(32 * DpiUtil::factor()));
    } else {
        m_openToolbarButton->setFixedSize(int(103 * DpiUtil::factor()),
                                          int(40 * DpiUtil::factor()));
        // A style sheet rule that depends on a dynamic property is not evaluated again when the
        // property changes, so the button is unpolished and polished to take on the new look.
        m_openToolbarButton->setProperty("style", QStringLiteral("right"));
        m_openToolbarButton->style()->unpolish(m_openToolbarButton);
        m_openToolbarButton->style()->polish(m_openToolbarButton);
    }
    m_openToolbarButton->hide();
    // Reverses what sigHideToolbarClicked does: the tool bar comes back, its reopening button
    // goes, and the local video's play bar is hidden.
    connect(m_openToolbarButton, &QPushButton::clicked, this, [this] {
        if (!isTeacher() || !m_toolbar)
            return;
        m_toolbar->show();
        m_openToolbarButton->hide();
        setPlayBarVisible(false);
    });
}

// Hands the bar functions that build its dialogs, so the bar itself needs no knowledge of the
// dialog classes.
void Board::giveToolBarItsDialogs()
{
    m_toolbar->setRosterDialogFactory([](QWidget *parent) { return new RosterDialog(parent); });
    m_toolbar->setVideoDialogFactory(
        [](QWidget *parent, std::function<void(const VideoInfo &)> chosen) -> QDialog * {
            // The connection has the dialog as its context and ends with it. The callback is
            // copied into the lambda because a click comes long after this factory has returned.
            auto *dialog = new VideoSelectDialog(parent);
            dialog->onGetVideoList();
            connect(dialog, &VideoSelectDialog::sigVideoClicked, dialog,
                    [chosen](const VideoInfo &info) { chosen(info); });
            return dialog;
        });
    // The quiz contest needs the class's quizzes.
    const auto model = DataCenter::instance()->getClassroomModel();
    // Without a classroom model, or with an empty quiz list, the entry is disabled.
    enableEntry(m_toolbar, TabQuizContest, model && !model->quizList.isEmpty());
}

// Connects the bar to the canvas on show, the board's dialogs and the managers. Drawing commands
// go through onTarget when the signal arrives, so they follow m_toolTarget as onChangeTabPage
// moves it and need no new connection after a tab switch.
void Board::wireToolBarSignals()
{
    ToolBar *bar = m_toolbar;
    // Changing tools toggles one button off and another on; only the one going on sets a shape
    // type. The type is passed as a function and worked out at that moment, so the pen button uses
    // the style configured then: style 0 gives 2, style 1 gives 3.
    const auto onChecked = [this, bar](void (ToolBar::*signal)(bool), auto shapeType) {
        connect(bar, signal, this, [this, shapeType](bool on) {
            if (on)
                onTarget([&](IToolbar *page) { page->setShapeType(shapeType()); });
        });
    };
    onChecked(&ToolBar::sigMouseRadioToggled, [] { return 9; });
    onChecked(&ToolBar::sigSelectRadioToggled, [] { return 0; });
    onChecked(&ToolBar::sigEraseRadioToggled, [] { return 1; });
    onChecked(&ToolBar::sigPenRadioToggled,
              [] { return CanvasConfig::instance()->penStyle() + 2; });
    onChecked(&ToolBar::sigTextRadioToggled, [] { return 7; });
    connect(bar, &ToolBar::sigUndoClicked, this,
            [this] { onTarget([](IToolbar *page) { page->undo(); }); });
    // Clearing the canvas can change whether there is anything to undo, so the buttons are worked
    // out again afterwards.
    connect(bar, &ToolBar::sigEraserMenuClicked, this, [this] {
        onTarget([](IToolbar *page) { page->clearBoard(); });
        resetToolbar();
    });
    // The colour comes as a packed ARGB value, and fromRgba keeps its alpha, which the plain
    // QColor constructor for a QRgb would drop. Choosing a colour also makes the pen the checked
    // tool.
    connect(bar, &ToolBar::sigPenColorChange, this, [this, bar](int argb) {
        onTarget([argb](IToolbar *page) { page->setPenColor(QColor::fromRgba(QRgb(argb))); });
        bar->checkTool(ShapeType::Pen);
    });
    connect(bar, &ToolBar::sigPenLineWidthChange, this, [this, bar](int width) {
        onTarget([width](IToolbar *page) { page->setPenWidth(width); });
        bar->checkTool(ShapeType::Pen);
    });
    // The shape type is sent explicitly at the end, so the new style applies even when the pen was
    // checked already and its button has no change to report. Style 1 gives ShapeType::Pen + 1.
    connect(bar, &ToolBar::sigPenStyleChange, this, [this, bar](int style) {
        onTarget([style](IToolbar *page) { page->setPenStyle(style); });
        bar->checkTool(ShapeType::Pen);
        onTarget([style](IToolbar *page) { page->setShapeType(ShapeType::Pen + style); });
    });
    connect(bar, &ToolBar::sigTextColorChange, this, [this, bar](int argb) {
        onTarget([argb](IToolbar *page) { page->setTextColor(QColor::fromRgba(QRgb(argb))); });
        bar->checkTool(ShapeType::Text);
    });
    connect(bar, &ToolBar::sigTextFontSizeChange, this, [this, bar](int size) {
        onTarget([size](IToolbar *page) { page->setTextSize(size); });
        bar->checkTool(ShapeType::Text);
    });
    connect(bar, &ToolBar::sigInteractiveClicked, this, &Board::createInteractive);
    connect(bar, &ToolBar::sigTabClicked, this, &Board::onTabMenuClicked);
    connect(bar, &ToolBar::sigSetUserStageUp, UserVideoManager::instance(),
            &UserVideoManager::onForceUpStage);
    connect(bar, &ToolBar::sigVideoClicked, this,
            [this](const VideoInfo &info) { createLocalVideo(info, true); });
    // The tool bar and the local video's play bar take turns: hiding one shows the other, and the
    // reopening button stands in for the hidden tool bar.
    connect(bar, &ToolBar::sigHideToolbarClicked, this, [this] {
        m_toolbar->hide();
        m_openToolbarButton->show();
        setPlayBarVisible(true);
    });

    CanvasControllerFactory *factory = CanvasControllerFactory::instance();
    // These controllers all report to the bar's one undo button. An entry may be null and is
    // skipped when the list is connected below.
    QList<CanvasController *> undoable { factory->boardController(), factory->pptController(),
                                         factory->coursewareController() };
    const auto model = DataCenter::instance()->getClassroomModel();
    if (model && model->cloudPPT)
        undoable.append(factory->cloudPPTController());
    undoable.append(PdfCanvasController::instance());
    // The practice controller is connected through its own class's signal, so it stays out of the
    // list of CanvasController pointers.
    connect(PracticeCanvasController::instance(), &PracticeCanvasController::sigCanUndo, bar,
            &ToolBar::onCanUndo);
    for (CanvasController *controller : undoable) {
        if (controller)
            connect(controller, &CanvasController::sigCanUndo, bar, &ToolBar::onCanUndo);
    }
    connect(HandupManager::instance(), &HandupManager::handupChanged, bar,
            &ToolBar::onHandupChanged);
}

// Starts the feature behind a tab menu entry. There is no default branch, so a type not listed
// here does nothing.
void Board::onTabMenuClicked(TabType type)
{
    switch (type) {
    case TabPushWeb:
        createTeacherPushWebDialog(PushWebProtocol::FullPanel, QString(), QString(), {}, 0);
        break;
    case TabCourseware:
        selectSlides();
        break;
    case TabQuizContest:
        createSurfDialog();
        break;
    case TabGoBoard:
        // Go and chess share one selection dialog, told apart by the argument: 0 for Go, 1 for
        // chess.
        createSelectCoursewareDialog(0);
        break;
    case TabChessBoard:
        createSelectCoursewareDialog(1);
        break;
    case TabPdf:
        createSelectPdfDialog();
        break;
    case TabScreenShare:
        startScreenShare();
        break;
    case TabChat: // the chat has its own button
        break;
    case TabAnswerSheet:
        createAnswerSheetDialog();
        break;
    case TabTimer:
        createTimerConfigDialog();
        break;
    case TabAudio:
        showAudioPlayer();
        break;
    case TabIpadMirror:
        createIpadAirplay();
        break;
    case TabRandomPick:
        createSelectStudentWidget();
        break;
    case TabCloudDisk:
        createCloudDialog();
        break;
    }
}

// Acts only while the local video has a tab. PageWidget takes the tab out before it deletes the
// module, so a call made during closing stops at this check.
void Board::setPlayBarVisible(bool visible)
{
    if (!m_pageWidget || !m_pageWidget->tabWidget()->hasTab(PageWidget::kLocalVideo))
        return;
    if (LocalVideoModule *video = m_pageWidget->localVideoModule())
        video->setPlayBarVisible(visible);
}

// Brings the bar into line with the page on show in two steps: which buttons are enabled, by page
// type, and then, for the teacher only, whether the tool bar or the video's play bar is visible.
// It reads m_toolTarget and the current tab, so both must be up to date before the call.
void Board::resetToolbar()
{
    if (!m_toolbar || !m_pageWidget)
        return;
    // The practice tab has no type of its own and is reported as a whiteboard page, so it gets the
    // whiteboard's buttons.
    const int type = m_pageWidget->currentPageType();
    // Index 0 is the stack page with the tabs. While the screen share view at index 1 is shown,
    // the buttons keep their state.
    if (m_pageWidget->currentIndex() == 0) {
        ToolBar *bar = m_toolbar;
        switch (type) {
        case PageWidget::kWhiteboardPage:
        case PageWidget::kSlidesPage:
        case PageWidget::kWebCoursewarePage:
        case PageWidget::kPdfPage:
            // Of the four page types handled here, only web courseware enables the mouse tool.
            enable(bar, "radio_mouse", type == PageWidget::kWebCoursewarePage);
            for (const char *name : { "radio_select", "radio_pen", "radio_text", "radio_erase" })
                enable(bar, name, true);
            // The undo button is set from the target's present state, since sigCanUndo tells the
            // bar only about later changes.
            enable(bar, "btn_undo", m_toolTarget && m_toolTarget->canUndo());
            enable(bar, "btn_image", false);
            enableEntry(bar, TabScreenShare, true);
            // The entry that selects slides is off while the slide deck itself is on show.
            enableEntry(bar, TabCourseware, type != PageWidget::kSlidesPage);
            break;
        case PageWidget::kInteractivePage:
        case PageWidget::kLocalVideoPage:
        case PageWidget::kAirplayPage:
            // These pages leave only the select tool enabled. Since the pen is off, an open pen
            // menu is hidden as well.
            for (const char *name : { "radio_mouse", "radio_pen", "radio_text", "radio_erase",
                                      "btn_undo", "btn_image" })
                enable(bar, name, false);
            enable(bar, "radio_select", true);
            enableEntry(bar, TabScreenShare, true);
            enableEntry(bar, TabCourseware, true);
            bar->hidePenMenu();
            break;
        default: // a cloud deck keeps the buttons as they are
            break;
        }
    }
    if (!isTeacher())
        return;
    const bool videoShown = m_pageWidget->tabWidget()->hasTab(PageWidget::kLocalVideo)
        && type == PageWidget::kLocalVideoPage;
    // On the video page the play bar takes the tool bar's place. The early return matters: going
    // on would pause the video and show the tool bar again.
    if (videoShown) {
        m_toolbar->hide();
        m_openToolbarButton->show();
        setPlayBarVisible(true);
        return;
    }
    // Reached on a page other than the local video, so a video still playing behind another tab is
    // paused.
    if (LocalVideoModule *video = m_pageWidget->localVideoModule())
        video->pauseIfPlaying();
    m_toolbar->show();
    m_openToolbarButton->hide();
    setPlayBarVisible(false);
}

// Runs a tab switch in a fixed order: point m_toolTarget at the page's controller, write the room
// status, apply the side effects of the page, check the page's starting tool, hand the tool and
// pen settings to the canvas, and refresh the buttons. The refresh comes last because it asks the
// new target whether it can undo.
void Board::onChangeTabPage(int tabID)
{
    CanvasControllerFactory *factory = CanvasControllerFactory::instance();
    int tool = ShapeType::Pen;
    int subMode = -1; // none: the page changes no status
    const auto target = [this](IToolbar *controller) {
        m_toolTarget = controller;
    };
    // Ids from kFirstCloud (100) on are cloud files: tab 103 takes this branch, with one
    // controller serving all of them.
    if (tabID >= PageWidget::kFirstCloud) {
        target(factory->cloudPPTController());
        RoomStatusManager::instance()->setStatus(RoomStatusProtocolParser::Courseware,
                                                 RoomStatusProtocolParser::CloudCourseware);
        TeacherCloudPPTManager *cloud = TeacherCloudPPTManager::instance();
        const CloudInfo info = cloud->getCloudInfo(tabID);
        // The room status is written in any case, but the deck's address is passed on only when
        // the file is known by a positive resource id.
        if (info.resourceId > 0) {
            cloud->setCurrentCloudIndex(tabID);
            cloud->setPPTUrl(info.url, info.name, info.resourceId, 0);
        }
    } else {
        switch (tabID) {
        case PageWidget::kWhiteboard:
            target(factory->boardController());
            subMode = RoomStatusProtocolParser::Whiteboard;
            break;
        case PageWidget::kSlides:
            target(factory->pptController());
            subMode = RoomStatusProtocolParser::SlideDeck;
            break;
        case PageWidget::kWebCourseware:
            target(factory->coursewareController());
            subMode = RoomStatusProtocolParser::WebCourseware;
            tool = ShapeType::Mouse;
            break;
        case PageWidget::kInteractive:
            subMode = RoomStatusProtocolParser::InteractiveQuestions;
            break;
        case PageWidget::kPractice: // the teacher's own pages: no status for the class
            target(PracticeCanvasController::instance());
            break;
        case PageWidget::kPdf:
            target(PdfCanvasController::instance());
            subMode = RoomStatusProtocolParser::Pdf;
            break;
        case PageWidget::kLocalVideo:
            target(LocalVideoCanvasController::instance());
            subMode = RoomStatusProtocolParser::LocalVideo;
            tool = ShapeType::Select;
            break;
        case PageWidget::kAirplay:
            subMode = RoomStatusProtocolParser::Mirroring;
            tool = ShapeType::Mouse;
            break;
        default:
            break;
        }
        // The practice page and unknown ids leave subMode at -1, so the room status stays as the
        // previous page left it.
        if (subMode >= 0)
            RoomStatusManager::instance()->setStatus(RoomStatusProtocolParser::Courseware, subMode);
    }
    applyTabState(tabID);
    if (m_toolbar)
        m_toolbar->checkTool(tool);
    // A pen change from the bar reaches only the canvas that is the target at that moment, so the
    // target is given the configured colour and width on each switch.
    onTarget([tool](IToolbar *page) {
        page->setShapeType(tool);
        page->setPenColor(QColor::fromRgba(QRgb(CanvasConfig::instance()->penColor())));
        page->setPenWidth(CanvasConfig::instance()->penWidth());
    });
    resetToolbar();
}

// Applies what a page brings with it outside the canvas. The first block belongs to the teacher
// alone; the permission marks and the notes window are handled for every role.
void Board::applyTabState(int tabId)
{
    const bool cloud = tabId >= PageWidget::kFirstCloud;
    if (isTeacher()) {
        // There may be no engine, in which case the audio setting is skipped. The setting is
        // looked up by lesson, with id 0 when there is no classroom model.
        if (RtcEngineBase *engine = RtcEngineManager::instance()->engine()) {
            const auto model = DataCenter::instance()->getClassroomModel();
            engine->enableMixOutput(
                LocalSetting::instance()->isMixoutputEnabled(model ? model->liveId : 0));
        }
        emit sigShowThumbnail(tabId == PageWidget::kSlides);
        if (tabId == PageWidget::kAirplay) {
            // Showing the mirroring page starts a local recording unless one is running or this is
            // a preview. Going to another tab does not stop it here.
            if (!RecordManager::instance()->isRecording() && !m_isPreview)
                RecordManager::instance()->startLocalRecord();
            // Screen share mode follows the tab, not just the device: a mirror that has started is
            // shared only while its tab is on show.
            if (m_airplayStarted)
                enterMirrorShare();
        } else if (m_airplayStarted) {
            // Runs on each switch to another tab while mirroring is on, so going from tab 10 to
            // tab 11 calls it again. What it does must bear repeating.
            leaveMirrorShare();
        }
        StudentPens::takeBack(StudentPens::Why::PageChanged);
    }
    UserVideoManager::instance()->showAuthStatus(tabId == PageWidget::kWebCourseware
                                                 && !RoomStatusManager::instance()->isChessMode());
    // Slide decks, local or cloud, show the pen permission; other pages turn it off.
    UserVideoManager::instance()->showPenAuth(tabId == PageWidget::kSlides || cloud);
    if (tabId != PageWidget::kSlides && !cloud) {
        // The notes belong to a deck, so they are hidden on other pages. The window is not
        // deleted, and it may not exist at all.
        QWidget *notes = WindowsManager::findWidget(WindowName::PPTNoteDialog);
        if (notes && notes->isVisible())
            notes->hide();
    }
}

// Only the rtc::RtcTypeQv engine needs its minor video set up, with prepareMirrorVideo before it
// is enabled. The recording source and the room's share mode change with any engine.
void Board::enterMirrorShare()
{
    RtcEngineManager *rtc = RtcEngineManager::instance();
    if (rtc->engineType() == rtc::RtcTypeQv && rtc->engine()) {
        rtc->engine()->prepareMirrorVideo();
        rtc->engine()->enableMinorVideo(true);
    }
    RecordManager::instance()->setRecordSource(RecordManager::Mirroring);
    RoomStatusManager::instance()->setScreenShareMode();
}

// Undoes enterMirrorShare: minor video off for the same engine type, recording back to the board,
// share mode ended.
void Board::leaveMirrorShare()
{
    RtcEngineManager *rtc = RtcEngineManager::instance();
    if (rtc->engineType() == rtc::RtcTypeQv && rtc->engine())
        rtc->engine()->enableMinorVideo(false);
    RecordManager::instance()->setRecordSource(RecordManager::Board);
    RoomStatusManager::instance()->stopScreenShareMode();
}

// A failed upload shows a message and changes nothing else. On success the image goes to the
// canvas that is the target when the result arrives, with both its local path and its uploaded
// address.
void Board::onUploadImage(bool succ, bool bUpload, const QString &path, const QString &url)
{
    Q_UNUSED(bUpload)
    if (!succ) {
        showToast(tr("upload failed, please retry"), this);
        return;
    }
    EventTracting::sendEvent(QStringLiteral("LiveClickUploadImage"), EventTracting::DeviceNone,
                             QString(), EventTracting::StageNone, EventTracting::RosterNone,
                             QString());
    onTarget([&](IToolbar *page) { page->addImage(path, url); });
    // Checked after the image is added, so the bar ends on the select tool.
    if (m_toolbar)
        m_toolbar->checkTool(ShapeType::Select);
}
