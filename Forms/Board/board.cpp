/*
 * Holds the class's board together: it stacks the pages, an overlay and the centre layer, and
 * turns room events into page changes. The constructor builds the parts and then wires the
 * signals, with different sets for teacher and student. The teacher's page stack reports to this
 * widget, while a student's board follows the room status. Most handlers make sure a tab exists,
 * then hand its module the content, and select the tab only where the class should see it at once.
 * The canvas controllers come from a shared factory and may be null, so they are checked before
 * use.
 */
#include "Forms/Board/board.h"

#include "Canvas/toolbar.h"
#include "Forms/Board/CenterLayer/boardcenterlayer.h"
#include "Forms/Board/CenterLayer/boardtabwidget.h"
#include "Forms/Board/Controller/canvascontroller.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "Forms/Board/Controller/practicecanvascontroller.h"
#include "Forms/Board/Controller/pptcanvascontroller.h"
#include "Forms/Board/Module/Interactive/interactivemodule.h"
#include "Forms/Board/Module/Pdf/pdfmodule.h"
#include "Forms/Board/Module/Video/localvideomodule.h"
#include "Forms/Board/Module/WeiQi/chessboardmodule.h"
#include "Forms/Board/pagewidget.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/floatlayout.h"
#include "app/Controls/toastplacement.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/configmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/pdfmanager.h"
#include "roomcore/practicestudentmanager.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/studentcoursewaremanager.h"
#include "roomcore/studentlocalvideomanager.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/studentpdfmanager.h"
#include "roomcore/studentpushwebmanager.h"
#include "roomcore/teachercloudpptmanager.h"
#include "roomcore/teachercoursewaremanager.h"
#include "roomcore/teacherinteractivemanager.h"
#include "roomcore/teacherlocalvideomanager.h"
#include "roomcore/teacherpptmanager.h"
#include "roomcore/teacherpushwebmanager.h"
#include "roomcore/usermanager.h"
#include "utilcore/timeutil.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

bool isTeacher()
{
    return UserManager::isTeacherRole();
}

// Never returns null, so callers can read a field straight away. Without a classroom model each
// call makes a fresh default one, so anything written to it would be lost.
std::shared_ptr<ClassroomModel> classModel()
{
    auto model = DataCenter::instance()->getClassroomModel();
    return model ? model : std::make_shared<ClassroomModel>();
}

// A preview's last countdown steps a second at a time; the test setting "previewTickMs"
// shortens the step, anything but a positive whole number keeps the second.
int previewTickMs()
{
    return ConfigManager::getTestConfigMs(QStringLiteral("previewTickMs"), 1000);
}

} // namespace

// The order of the steps matters. The centre layer and the page stack must exist before wireRoom,
// which can start the class clock at once when the class is already running, and the tool bar's
// target is chosen in two steps around the making of the page stack.
Board::Board(QWidget *parent, ToolBar *toolBar)
    : QWidget(parent)
    , m_previewText(
          tr("After <font color=red>%1</font> minutes, a formal course is about to start."))
    , m_endText(tr("After %1 second, this class is about to end"))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Board"));
    setAttribute(Qt::WA_StyledBackground);
    // The sheet before the parts: each is styled with it from the start.  A part shown while
    // the board is built (the page stack's tabs) kept the look it had without the sheet.
    setStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/widget/Board")));
    m_openToolbarButton = new QPushButton(tr("openToolbar"), this);
    m_openToolbarButton->setObjectName(QStringLiteral("btnOpenToolbar"));
    m_openToolbarButton->setGeometry(70, 120, 98, 29);

    // This is only a first choice: the whiteboard's controller replaces it below if the page stack
    // opens on the whiteboard.
    if (PPTCanvasController *slides = CanvasControllerFactory::instance()->pptController())
        m_toolTarget = slides;
    const auto model = classModel();
    m_isPreview = model->preview;
    m_centerLayer = new BoardCenterLayer(this);
    m_seatLayout = model->seatsBesideBoard;

    // The preview's timers are wired once; initPreview only starts them.
    m_previewTimer.setSingleShot(true);
    connect(&m_previewTimer, &QTimer::timeout, this, &Board::onPreviewTimeout);
    m_countdownTimer.setInterval(previewTickMs());
    connect(&m_countdownTimer, &QTimer::timeout, this, &Board::onPreviewTick);

    m_toolbar = toolBar;
    wireToolBar();
    m_pageWidget = new PageWidget(this);
    // Later siblings are stacked above earlier ones, so without this the page stack would cover
    // the toolbar button made before it.
    m_pageWidget->lower();
    // The class starts on the whiteboard: the tool bar draws on it until the teacher
    // changes the page.
    if (CanvasController *board = CanvasControllerFactory::instance()->boardController();
        board && m_pageWidget->tabWidget()->currentTabId() == PageWidget::kWhiteboard)
        m_toolTarget = board;
    if (isTeacher())
        wirePageStack();
    // Comes after the page stack and the centre layer, since the handlers connected here use both
    // without a null check.
    wireRoom();
    resetToolbar();

    m_overlay = new QWidget(this);
    m_overlay->setObjectName(QStringLiteral("boardOverlay"));
    // The overlay lies over the pages, so mouse events must pass through it or the pages beneath
    // would get no clicks.
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlay->setAttribute(Qt::WA_TranslucentBackground);

    if (m_isPreview) {
        m_previewTip = new QLabel(this);
        m_previewTip->setText(m_previewText.arg(30, 0, 10, QLatin1Char(' ')));
        m_previewTip->setWordWrap(true);
        m_previewTip->setObjectName(QStringLiteral("previewTip"));
        m_previewTip->setFixedSize(int(240 * DpiUtil::factor()), int(70 * DpiUtil::factor()));
        m_previewTip->hide();
    }
    auto *layout = new FloatLayout(this);
    layout->setFillCount(3);
    const Qt::Alignment top = Qt::AlignHCenter | Qt::AlignTop;
    layout->addWidget(m_pageWidget, top, QMargins());
    layout->addWidget(m_overlay, top, QMargins());
    layout->addLayout(m_centerLayer, top, QMargins());
    if (m_previewTip)
        layout->addWidget(m_previewTip, Qt::AlignRight | Qt::AlignTop, QMargins(0, 30, 5, 0));
    setLayout(layout);
    setAcceptDrops(true);
}

Board::~Board()
{
    // The controller is asked for anew because the factory, not this widget, hands it out, and
    // there may be none by now.
    if (CanvasController *board = CanvasControllerFactory::instance()->boardController())
        board->release();
}

QWidget *Board::openToolbarButton() const
{
    return m_openToolbarButton;
}

// Gives the whiteboard's controller whichever page is open, and null when there is none. The tool
// bar's present target is m_toolTarget, which can be another one.
CanvasController *Board::controller() const
{
    return CanvasControllerFactory::instance()->boardController();
}

// Called for the teacher only. Most of these carry the page stack's signals to the board; the last
// runs the other way, passing a chosen thumbnail down to the page stack. Signals connected to
// signals are simply sent on.
void Board::wirePageStack()
{
    connect(m_pageWidget, &PageWidget::onChangeTabPage, this, &Board::onChangeTabPage);
    connect(m_pageWidget, &PageWidget::sigAddNewTab, this, &Board::onAddNewTab);
    connect(m_pageWidget, &PageWidget::onResetToolbar, this, &Board::resetToolbar);
    connect(m_pageWidget, &PageWidget::sigOpenInnerLink, this, &Board::onOpenInnerLink);
    connect(m_pageWidget, &PageWidget::sigPPTInited, this, &Board::sigInitThumbnail);
    connect(m_pageWidget, &PageWidget::sigSelectPPT, this, &Board::sigSelectPPT);
    connect(m_pageWidget, &PageWidget::sigStartAirplay, this, &Board::onStartAirplay);
    connect(m_pageWidget, &PageWidget::sigStopAirplay, this, &Board::onStopAirplay);
    connect(this, &Board::sigThumbnailSelect, m_pageWidget, &PageWidget::sigThumbnailSelect);
}

// Connects the room's managers in three parts: status signals for everyone, then the teacher's
// managers up to the early return, then the student's. A connection meant for both roles has to
// stand before the teacher's branch.
void Board::wireRoom()
{
    RoomStatusManager *status = RoomStatusManager::instance();
    connect(status, &RoomStatusManager::onActived, this, &Board::onActivedRoomStatus);
    connect(status, &RoomStatusManager::onInitStartTime, this, &Board::onInitStartTime);
    connect(status, &RoomStatusManager::onInitStatusHighPriority, this, &Board::onInitStatus);
    connect(status, &RoomStatusManager::onInited, this, &Board::onInited);
    // A start heard while the member was still checking her devices came before this board.
    if (status->isClassStarted() && !status->isClassOver())
        onActivedRoomStatus();
    if (isTeacher()) {
        connect(status, &RoomStatusManager::sigUpdateShareMode, this, &Board::onUpdateShareMode);
        if (classModel()->cloudPPT)
            connect(TeacherCloudPPTManager::instance(), &TeacherCloudPPTManager::sigOpenCloudFile,
                    this, &Board::onOpenCloudFile);
        TeacherPushWebManager *push = TeacherPushWebManager::instance();
        connect(push, &PushWebManagerBase::onInit, this,
                [this](PushWebProtocol::Type type, const QString &url, const QString &title,
                       const QJsonObject &data, qint64 startTime, bool isSurf) {
                    createTeacherPushWebDialog(type, url, title, data, startTime, isSurf);
                });
        connect(push, &PushWebManagerBase::onEndWeb, this, &Board::sigClosePushWeb);
        connect(push, &TeacherPushWebManager::sigShowPushWeb, this,
                [](bool shown) { qInfo() << "show push web :" << shown; });
        TeacherCoursewareManager *courseware = TeacherCoursewareManager::instance();
        connect(courseware, &CoursewareManagerBase::onInitInfo, this, &Board::onInitWeiqTab);
        connect(courseware, &TeacherCoursewareManager::onAnalyseWeiqiQuiz, this,
                &Board::onAnalyseWeiqiQuiz);
        connect(TeacherInteractiveManager::instance(), &InteractiveManagerBase::onInitInfo, this,
                [this](int index) { onInitTeacherInteractiveTab(index); });
        connect(PdfManager::instance(), &PdfManager::sigInitStatus, this, &Board::onInitPdfTab);
        // The practice pages come with the students' first writing; the controller hears
        // it first, so that the page list it makes is there for the page.
        PracticeCanvasController::instance();
        // Restoring and updating share one handler, so the practice page opens whether the writing
        // was there before or comes in now.
        for (auto status : { &PracticeStudentManager::onRestorePracticeStatus,
                             &PracticeStudentManager::onUpdatePracticeStatus }) {
            connect(PracticeStudentManager::instance(), status, this,
                    [this] { m_pageWidget->openPracticeTab(false); });
        }
        connect(TeacherLocalVideoManager::instance(), &LocalVideoManagerBase::onInitInfo, this,
                &Board::onInitLocalVideoTab);
        // Everything below is for students; without this return the teacher's board would also
        // create and follow the students' managers.
        return;
    }
    connect(status, &RoomStatusManager::onStatusChanged, this, &Board::onStatusChanged);
    connect(StudentMemberManager::instance(), &StudentMemberManager::sigMicControl, this,
            &Board::onMicControl);
    StudentPushWebManager *push = StudentPushWebManager::instance();
    auto showPushed = [this](PushWebProtocol::Type type, const QString &url, const QString &title,
                             const QJsonObject &data) {
        emit sigInitPushWebTab(type, url, title, data);
    };
    // Both signals end in sigInitPushWebTab, so whoever shows the page needs one path for a page
    // restored and a page received.
    connect(push, &PushWebManagerBase::onInit, this, showPushed);
    connect(push, &StudentPushWebManager::onReceiveWeb, this, showPushed);
    connect(push, &PushWebManagerBase::onEndWeb, this, &Board::sigClosePushWeb);
    StudentCoursewareManager *courseware = StudentCoursewareManager::instance();
    connect(courseware, &CoursewareManagerBase::onInitInfo, this, &Board::onInitWeiqTab);
    connect(courseware, &StudentCoursewareManager::onReceiveWeb, this, &Board::onInitWeiqTab);
    connect(courseware, &StudentCoursewareManager::onEndWeb, this,
            [this] { m_pageWidget->dropWebCoursewareModule(); });
    StudentPdfManager *pdf = StudentPdfManager::instance();
    // Neither signal needs to carry the document, because onInitPdfTab reads name, path and page
    // from the current manager.
    connect(pdf, &StudentPdfManager::initPdfStatus, this, &Board::onInitPdfTab);
    connect(pdf, &StudentPdfManager::addNewPdf, this, &Board::onInitPdfTab);
    connect(pdf, &StudentPdfManager::nameChanged, this, [this](const QString &name) {
        m_pageWidget->tabWidget()->renameTab(PageWidget::kPdf, name);
    });
    connect(pdf, &StudentPdfManager::onPdfRemove, this, [this] { m_pageWidget->dropPdfModule(); });
    StudentLocalVideoManager *video = StudentLocalVideoManager::instance();
    connect(video, &LocalVideoManagerBase::onInitInfo, this, &Board::onInitLocalVideoTab);
    // The teacher opens and closes his video page for the whole class.
    connect(video, &StudentLocalVideoManager::onReceiveUrl, this, [this](const VideoInfo &info) {
        // The tab has to be added before it can be selected. onInitInfo, connected above, goes to
        // the same handler but does not select the tab afterwards.
        onInitLocalVideoTab(info);
        m_pageWidget->tabWidget()->setCurrentTab(PageWidget::kLocalVideo);
        emit m_pageWidget->onResetToolbar();
    });
    connect(video, &StudentLocalVideoManager::onCloseVideo, this,
            [this] { m_pageWidget->dropLocalVideoModule(); });
}

// Takes this client's present time as the start and sets it before the class is marked as started
// and the clock runs. An onInitStartTime that arrives later replaces that time with the room's
// value.
void Board::onActivedRoomStatus()
{
    RoomStatusManager::instance()->setStartTime(getNowMilliSecondTime());
    RoomStatusManager::instance()->setClassStart();
    m_centerLayer->startClassClock();
}

void Board::onInitStartTime(qint64 startTime)
{
    RoomStatusManager::instance()->setStartTime(startTime);
}

// Brings the slides to the front, adding their tab first if it is missing; the check keeps a
// second call from adding another. Selecting the tab does not replace the signal at the end, which
// wirePageStack ties to resetToolbar on the teacher's board.
void Board::selectSlides()
{
    // PageWidget::tr looks the title up among PageWidget's translations; the board's own tr would
    // search under another context.
    if (!m_pageWidget->tabWidget()->hasTab(PageWidget::kSlides))
        m_pageWidget->addTab(PageWidget::kSlides, PageWidget::tr("courseware"));
    m_pageWidget->tabWidget()->setCurrentTab(PageWidget::kSlides);
    emit m_pageWidget->onResetToolbar();
}

// Puts the board back on the page the room was on when the client entered. A courseware mode opens
// the page of its sub-mode; a screen share is ended on the teacher's side and joined on a
// student's. Other modes leave the board as it was built.
void Board::onInitStatus(const RoomStatusProtocolParser &p)
{
    qInfo() << "restore room:" << p.mode() << "," << p.subMode();
    if (p.mode() == RoomStatusProtocolParser::Courseware) {
        switch (p.subMode()) {
        case RoomStatusProtocolParser::SlideDeck:
            selectSlides();
            break;
        case RoomStatusProtocolParser::WebCourseware:
            m_pageWidget->openWebCoursewareTab(true);
            break;
        case RoomStatusProtocolParser::InteractiveQuestions:
            // Only the teacher has a page for this; a student stays on the present tab.
            if (isTeacher())
                m_pageWidget->openInteractiveTab(true);
            break;
        case RoomStatusProtocolParser::LocalVideo:
            m_pageWidget->openLocalVideoTab(true);
            break;
        case RoomStatusProtocolParser::Pdf:
            m_pageWidget->openPdfTab(true);
            break;
        case RoomStatusProtocolParser::CloudCourseware:
            m_pageWidget->openCloudTab(PageWidget::kFirstCloud, true);
            break;
        default:
            break;
        }
        // Runs for each sub-mode, even one with no case above, and goes by the tab that is really
        // in front, not the one asked for.
        applyTabState(m_pageWidget->tabWidget()->currentTabId());
    } else if (p.mode() == RoomStatusProtocolParser::ScreenShare) {
        if (isTeacher()) {
            // The teacher's own share did not outlive his leaving, so the room is taken out of
            // that mode. The zero timer puts this off until control is back in the event loop,
            // after the other receivers of this signal have run, and it is dropped if the board is
            // gone by then.
            QTimer::singleShot(0, this, [this] {
                RoomStatusManager::instance()->stopScreenShareMode();
                applyTabState(m_pageWidget->tabWidget()->currentTabId());
            });
        } else {
            m_pageWidget->studentStartScreenShare();
            emit sigScreenMode(true);
        }
    }
}

// Makes a student's board follow the teacher's page while the class runs. Screen sharing is dealt
// with first and ends the handling; of the other modes only courseware changes the page.
void Board::onStatusChanged(const RoomStatusProtocolParser &p)
{
    if (isTeacher())
        return;
    if (p.mode() == RoomStatusProtocolParser::ScreenShare) {
        m_pageWidget->studentStartScreenShare();
        emit sigScreenMode(true);
        return;
    }
    if (p.mode() != RoomStatusProtocolParser::Courseware)
        return;
    // A share still on show is ended before the new page is chosen, and the signal tells listeners
    // that screen mode is over. At another index there is no share to end, so no signal is sent.
    if (m_pageWidget->currentIndex() == 1) {
        m_pageWidget->studentStopShareScreen();
        emit sigScreenMode(false);
    }
    // Unlike onInitStatus, this has a whiteboard case, since the teacher can turn back to it
    // during class, and none for the interactive questions, which are the teacher's page.
    switch (p.subMode()) {
    case RoomStatusProtocolParser::Whiteboard:
        m_pageWidget->tabWidget()->setCurrentTab(PageWidget::kWhiteboard);
        emit m_pageWidget->onResetToolbar();
        break;
    case RoomStatusProtocolParser::SlideDeck:
        selectSlides();
        break;
    case RoomStatusProtocolParser::WebCourseware:
        m_pageWidget->openWebCoursewareTab(true);
        break;
    case RoomStatusProtocolParser::LocalVideo:
        m_pageWidget->openLocalVideoTab(true);
        break;
    case RoomStatusProtocolParser::Pdf:
        m_pageWidget->openPdfTab(true);
        break;
    case RoomStatusProtocolParser::CloudCourseware:
        m_pageWidget->openCloudTab(PageWidget::kFirstCloud, true);
        break;
    default:
        break;
    }
}

// Adds the slides tab once the room's data is in. If restoring the status has already opened it,
// nothing more is done and the restored page stays.
void Board::onInited()
{
    BoardTabWidget *tabs = m_pageWidget->tabWidget();
    if (tabs->hasTab(PageWidget::kSlides))
        return;
    // The tab is asked for again below before it is selected, so an addTab that adds nothing
    // leaves the board on its page. The resource id decides between first entry and return: 0
    // turns the teacher's board to the slides, 7 leaves it on the whiteboard.
    m_pageWidget->addTab(PageWidget::kSlides, PageWidget::tr("courseware"));
    // A class with a deck begins on it: on the teacher's first entering (the room has not
    // heard of the deck yet) with no page named but the whiteboard, his board turns to the
    // slides, and the students follow.  Coming back to a class on its whiteboard keeps it.
    if (isTeacher() && tabs->hasTab(PageWidget::kSlides)
        && tabs->currentTabId() == PageWidget::kWhiteboard
        && TeacherPPTManager::instance()->deckResourceId() < 1)
        selectSlides();
}

// Opens the courseware page and gives it its title and address without selecting it here; the room
// status decides which page is in front. The module is fetched after the tab is opened, because it
// may not exist before.
void Board::onInitWeiqTab(const QString &url, const QString &title)
{
    m_pageWidget->openWebCoursewareTab(false);
    m_pageWidget->tabWidget()->renameTab(PageWidget::kWebCourseware, title);
    if (ChessBoardModule *module = m_pageWidget->chessModule())
        module->setInfo(url);
}

// Replaces whatever courseware is open with the given link and turns to it. There is one
// courseware tab, so the old page has to be cleared before the new address is set.
void Board::onOpenInnerLink(const QString &url, const QString &title)
{
    BoardTabWidget *tabs = m_pageWidget->tabWidget();
    if (tabs->hasTab(PageWidget::kWebCourseware)) {
        // The drawing belongs to the old page, so it is wiped along with the address; otherwise
        // the old strokes would lie over the new page.
        if (CanvasController *courseware
            = CanvasControllerFactory::instance()->coursewareController())
            courseware->clearBoard();
        TeacherCoursewareManager::instance()->clearUrl();
        if (ChessBoardModule *module = m_pageWidget->chessModule())
            module->setInfo(QString());
        // Stepping back to the slides makes the selection at the end a real change of page, even
        // when the courseware was already in front.
        tabs->setCurrentTab(PageWidget::kSlides);
        emit m_pageWidget->onResetToolbar();
    }
    // The manager gets the new address only after the clearing above; the other way round,
    // clearUrl would wipe it.
    TeacherCoursewareManager::instance()->setUrl(url, title);
    m_pageWidget->openWebCoursewareTab(false);
    tabs->renameTab(PageWidget::kWebCourseware, title);
    if (ChessBoardModule *module = m_pageWidget->chessModule())
        module->setInfo(url);
    tabs->setCurrentTab(PageWidget::kWebCourseware);
    emit m_pageWidget->onResetToolbar();
}

// Goes the way of an inner link, so a courseware page already open is cleared and replaced by the
// quiz.
void Board::onAnalyseWeiqiQuiz()
{
    onOpenInnerLink(classModel()->weiqiUrl, tr("weiqi topic"));
}

// Can come before or after the room status has opened the tab, so the tab is added only when
// missing and the index is restored either way.
void Board::onInitTeacherInteractiveTab(int index)
{
    if (!m_pageWidget->tabWidget()->hasTab(PageWidget::kInteractive))
        m_pageWidget->addTab(PageWidget::kInteractive, PageWidget::tr("interactive questions"));
    if (InteractiveModule *module = m_pageWidget->interactiveModule())
        module->restoreIndex(index);
}

// Serves both roles, for a document restored and one newly added. Everything is read from the
// current manager, which must exist and already hold the name, path and page when its signal
// arrives.
void Board::onInitPdfTab()
{
    m_pageWidget->openPdfTab(false);
    const PdfManagerBase *pdf = PdfManagerBase::current();
    m_pageWidget->tabWidget()->renameTab(PageWidget::kPdf, pdf->name());
    if (PdfModule *module = m_pageWidget->pdfModule())
        module->init(pdf->name(), pdf->path(), pdf->pageIndex());
}

void Board::onInitLocalVideoTab(const VideoInfo &info)
{
    // The teacher's page tells the class; a student's follows it.
    if (UserManager::isTeacherRole())
        TeacherLocalVideoManager::instance()->setVideoUrl(info.remoteUrl);
    // The tab comes first, since its module is what plays the video. The title given here is only
    // a first one; the rename at the end sets the lasting title, also for a tab that was there
    // before.
    if (!m_pageWidget->tabWidget()->hasTab(PageWidget::kLocalVideo))
        m_pageWidget->addTab(PageWidget::kLocalVideo, PageWidget::tr("local video"));
    if (LocalVideoModule *module = m_pageWidget->localVideoModule())
        module->startPlay(info);
    m_pageWidget->tabWidget()->renameTab(PageWidget::kLocalVideo, tr("play video"));
}

// Sets which authorisation marks the seats show. During a screen share both are off. Otherwise
// they follow the tab in front: the slides give pen marks only, the web courseware gives status
// marks only and not in chess mode, and the whiteboard gives neither.
void Board::onUpdateShareMode()
{
    UserVideoManager *seats = UserVideoManager::instance();
    if (RoomStatusManager::instance()->isScreenShareMode()) {
        seats->showAuthStatus(false);
        seats->showPenAuth(false);
        return;
    }
    const int tab = m_pageWidget->tabWidget()->currentTabId();
    seats->showAuthStatus(tab == PageWidget::kWebCourseware
                          && !RoomStatusManager::instance()->isChessMode());
    seats->showPenAuth(tab == PageWidget::kSlides);
}

void Board::onOpenCloudFile(int resId, int type)
{
    Q_UNUSED(resId)
    if (!isTeacher())
        return;
    // Only type 0 can be opened here. A file of type 1, for example, gives the message and leaves
    // the tabs and the manager's state untouched.
    if (type != 0) {
        showToast(tr("unsupport cloud file,please update your client version"), this);
        return;
    }
    // The tab is taken from the manager's current cloud index, so the manager must have set it
    // before sending the signal. The status is cleared only after the tab has been opened.
    m_pageWidget->openCloudTab(TeacherCloudPPTManager::instance()->getCurrentCloudIndex(), true);
    TeacherCloudPPTManager::instance()->clearPPTStatus();
}

void Board::resizeEvent(QResizeEvent *event)
{
    // The users on stage are sized again at each resize of the board, so their videos keep up with
    // it.
    UserVideoManager::instance()->resizeStageUsers();
    QWidget::resizeEvent(event);
}
