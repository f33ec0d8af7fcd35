/*
 * Builds the classroom's central panel and drives what changes in it during a class. The
 * constructor makes the board, the seats and the loading page, adds the teacher's or the student's
 * parts, and only then joins the signals, because connectParts() uses the pointers set before it.
 * After that, download progress and result drive the loading page, award events lay short effects
 * over the panel, and a pushed web page is opened, slid aside, brought back and closed. Screen
 * mode and the slides set flags on the two layouts and then invalidate them, so that they are laid
 * out again.
 */
#include "Forms/ClassRoom/mainpanel.h"

#include "Dialogs/ChatDialog/chattabwidget.h"
#include "Forms/Board/Module/PushWeb/pushwebmodule.h"
#include "Forms/Board/board.h"
#include "Forms/Board/CenterLayer/boardhandup.h"
#include "Forms/Board/CenterLayer/boardstudentpen.h"
#include "Forms/Board/CenterLayer/boardstudenttext.h"
#include "Canvas/toolbar.h"
#include "Forms/ClassRoom/boardseatllayout.h"
#include "Forms/ClassRoom/mainpanellayout.h"
#include "Forms/ClassRoom/pushwebaddress.h"
#include "Forms/Seat/awardeffect.h"
#include "Forms/Seat/seattilebuilder.h"
#include "Forms/Seat/seatingwidget.h"
#include "Forms/Seat/topseatingwidget.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/opaquepage.h"
#include "app/Controls/toastplacement.h"
#include "app/Util/commonhelper.h"
#include "managers/RecordManager/recordmanager.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/awardmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/studentboardmanager.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/usermanager.h"
#include "stavelog/stavelog.h"
#include "utilcore/pathutil.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <glog/logging.h>

namespace {

bool isTeacher()
{
    return UserManager::isTeacherRole();
}

bool isStudent()
{
    return UserManager::isStudentRole();
}

// Without a classroom model the seats count as standing beside the board, the same default that
// MainPanelLayout::setGeometry() takes; the two must agree, or the tool bar is placed for the
// other arrangement.
bool seatsBesideBoard()
{
    const auto model = DataCenter::instance()->getClassroomModel();
    return model ? model->seatsBesideBoard : true;
}

// The event name is decoded as UTF-8 because some callers pass Chinese literals.
void report(const char *event, const QJsonObject &fields)
{
    Stavelog::instance()->report(QString::fromUtf8(event), jsonToString(fields));
}

// Length of one slide of the web page, in milliseconds, shared by both directions so that going
// out and coming back take equally long.
constexpr int kSlideMs = 500;

} // namespace

// The order of the steps matters: the tool bar comes before the board, which takes it in its
// constructor, and connectParts() comes after all parts exist.
MainPanel::MainPanel(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MainPanel"));
    m_layout = new MainPanelLayout(this);
    const double s = DpiUtil::factor();
    // The sheet first: the parts built below are polished once, when the panel is shown.
    QFile qss(QStringLiteral(":/qss/widget/MainPanel"));
    // The pixel sizes in the sheet are scaled by the DPI factor before use. If the resource cannot
    // be opened the panel is built without a sheet of its own.
    if (qss.open(QIODevice::ReadOnly))
        setStyleSheet(scaleStyleSheetPx(QString::fromUtf8(qss.readAll()), s));

    // The board, the seats and the chat column are made in the container that holds them:
    // a widget made elsewhere and moved in by the container's layout is styled again with
    // everything in it (the board's whole tree: some 50 million instructions of a start).
    m_boardSeatContainer = new QWidget(this);
    m_boardSeatLayout = new BoardSeatlLayout(m_boardSeatContainer);
    m_boardSeatLayout->setSpacing(9);
    m_boardSeatLayout->setContentsMargins(9, 9, 9, 9);

    // The model chooses the form of the seats here, and the teacher's chat column further down
    // depends on the same choice: it is made only when the seats are not beside the board.
    if (seatsBesideBoard()) { // the form's seat column
        m_seats = new SeatingWidget(m_boardSeatContainer);
        m_seats->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        m_seats->setMinimumSize(200, 150);
    } else {
        m_seats = new TopSeatingWidget(m_boardSeatContainer);
    }
    m_seats->setObjectName(QStringLiteral("users"));
    m_seats->initUi();

    buildLoadingPage();
    m_areaLoading->hide();
    // Scaled by hand, as sizes set in code do not pass through the sheet's scaling: a factor of
    // 1.5 gives 480 by 240.
    m_frameLoading->setFixedSize(int(320 * s), int(160 * s));
    m_labFailed->setText(tr("load ppt failed cause of network"));

    m_toolBar = new ToolBar(this);
    // MainPanelLayout finds its widgets by object name, so this name is part of the placement and
    // must match the one tested there.
    m_toolBar->setObjectName(QStringLiteral("kToolbar"));
    m_toolBar->setupMenus(this, ToolBar::Classroom);

    // Board and seats share one parent, which stackUnder() needs, since it only orders siblings.
    m_board = new Board(m_boardSeatContainer, m_toolBar);
    m_board->setObjectName(QStringLiteral("board"));
    m_board->stackUnder(m_seats); // the seats stand over the board where they meet
    m_boardSeatLayout->addWidget(m_board);
    m_boardSeatLayout->addWidget(m_seats);
    if (!seatsBesideBoard() && isTeacher()) {
        m_chat = new ChatTabWidget(m_boardSeatContainer, true);
        m_chat->setObjectName(QStringLiteral("chatTabWidget"));
        m_boardSeatLayout->addWidget(m_chat);
    }

    // The video manager is given its tile builder, the board and the seats here; its
    // initConnections() runs at the very end of the constructor, when all three are set.
    UserVideoManager::instance()->setTileBuilder(new SeatTileBuilder);
    UserVideoManager::instance()->setBoard(m_board);
    UserVideoManager::instance()->setSeating(m_seats);
    // The layout measures the web page, the student's buttons and the tool bar against this board;
    // while it is null they are left unplaced or fall back to the panel's whole area.
    m_layout->m_board = m_board;
    // Added before any other widget, because MainPanelLayout::setGeometry() takes its item 0 for
    // the container that holds the board.
    m_layout->addWidget(m_boardSeatContainer);

    // Made for a student only and hidden until onScreenMode(true); for other roles the pointer
    // stays null, which onScreenMode() checks.
    if (isStudent()) {
        m_seatToggle = new QCheckBox(m_boardSeatContainer);
        m_seatToggle->setObjectName(QStringLiteral("kShowHideSeatingButton"));
        // A tab of pictures on the board's edge: the word is its tool-tip.
        m_seatToggle->setToolTip(tr("seats"));
        m_boardSeatLayout->addWidget(m_seatToggle);
        m_seatToggle->hide();
    }
    // Every role but the teacher gets the student's buttons, while the seat toggle and the pen
    // connections ask for the student role itself.
    if (isTeacher())
        buildTeacherParts();
    else
        buildStudentParts();

    m_layout->addWidget(m_areaLoading);
    // The page was built before the tool bar and the floating buttons, and Qt stacks later
    // children higher, so it has to be raised to cover them.
    m_areaLoading->raise();
    m_areaFailed->hide();
    m_progressBar->setValue(0);
    m_progressBar->setFixedHeight(int(12 * s));
    // Looked up by the object names given in buildLoadingPage(). findChild() returns null for an
    // unknown name, so a button must be renamed in both places.
    findChild<QPushButton *>(QStringLiteral("btn_cancel"))
        ->setProperty("style", QStringLiteral("orange"));
    findChild<QPushButton *>(QStringLiteral("btn_retry"))
        ->setProperty("style", QStringLiteral("blue"));
    m_btnSkipAndJoin->setProperty("style", QStringLiteral("blue_short"));

    connectParts();
    UserVideoManager::instance()->initConnections();
}

MainPanel::~MainPanel() = default;

// Builds two areas in one frame, the download with its progress and the failure with its two
// buttons. Both are in the frame's layout, and the page switches between them by hiding one and
// showing the other.
void MainPanel::buildLoadingPage()
{
    // Its sheet fills the whole page with one opaque colour: what lies under it (the board,
    // the seats, the tool bar and its shadow) is not painted while it covers them.
    m_areaLoading = new OpaquePage(this);
    m_areaLoading->setObjectName(QStringLiteral("area_loading"));
    m_frameLoading = new QFrame(m_areaLoading);
    m_frameLoading->setObjectName(QStringLiteral("frame_loading"));
    m_frameLoading->setFrameShape(QFrame::StyledPanel);
    m_frameLoading->setFrameShadow(QFrame::Raised);
    auto *outer = new QVBoxLayout(m_areaLoading);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->addWidget(m_frameLoading, 0, Qt::AlignCenter);
    auto *frame = new QVBoxLayout(m_frameLoading);
    frame->setObjectName(QStringLiteral("verticalLayout_4"));

    m_areaDownload = new QWidget(m_frameLoading);
    m_areaDownload->setObjectName(QStringLiteral("area_download"));
    m_areaDownload->setMinimumHeight(50);
    auto *download = new QVBoxLayout(m_areaDownload);
    download->setObjectName(QStringLiteral("verticalLayout_3"));
    download->setSpacing(15);
    download->setContentsMargins(0, 20, 0, 20);
    auto *labDownload
        = new QLabel(QStringLiteral("努力加载课件中，稍加等待马上开课~！"), m_areaDownload);
    labDownload->setObjectName(QStringLiteral("lab_download"));
    labDownload->setAlignment(Qt::AlignHCenter);
    m_progressBar = new QProgressBar(m_areaDownload);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setTextVisible(false);
    auto *row = new QWidget(m_areaDownload);
    row->setObjectName(QStringLiteral("widget"));
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
    rowLayout->setContentsMargins(0, 0, 0, 0);
    m_btnSkipAndJoin = new QPushButton(QStringLiteral("跳过并进入教室"), row);
    m_btnSkipAndJoin->setObjectName(QStringLiteral("btn_skip_and_join"));
    // The placeholder stands until the first call of setCoursewareDownloadProgress();
    // startCoursewareDownload() puts it back for each new attempt.
    m_labProgress = new QLabel(QStringLiteral("__/__"), row);
    m_labProgress->setObjectName(QStringLiteral("lab_progress"));
    m_labProgress->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_labProgress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rowLayout->addWidget(m_btnSkipAndJoin);
    // The stretching spacer keeps the skip button at the left and the progress text at the right,
    // whatever the width of the row.
    rowLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    rowLayout->addWidget(m_labProgress);
    download->addWidget(labDownload);
    download->addWidget(m_progressBar);
    download->addWidget(row);

    m_areaFailed = new QWidget(m_frameLoading);
    m_areaFailed->setObjectName(QStringLiteral("area_failed"));
    // Lets the style sheet paint the background of this plain widget.
    m_areaFailed->setAttribute(Qt::WA_StyledBackground);
    m_areaFailed->setMinimumHeight(50);
    auto *failed = new QVBoxLayout(m_areaFailed);
    failed->setObjectName(QStringLiteral("verticalLayout_5"));
    failed->setSpacing(15);
    failed->setContentsMargins(20, 20, 20, 20);
    m_labFailed = new QLabel(QStringLiteral("课件加载失败，可能是网络不佳"), m_areaFailed);
    m_labFailed->setObjectName(QStringLiteral("lab_failed"));
    m_labFailed->setAlignment(Qt::AlignHCenter);
    auto *buttons = new QWidget(m_areaFailed);
    buttons->setObjectName(QStringLiteral("widget_4"));
    auto *buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setObjectName(QStringLiteral("horizontalLayout"));
    buttonsLayout->setSpacing(32);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    auto *retry = new QPushButton(QStringLiteral("重试"), buttons);
    retry->setObjectName(QStringLiteral("btn_retry"));
    auto *cancel = new QPushButton(QStringLiteral("直接进入"), buttons);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    buttonsLayout->addWidget(retry);
    buttonsLayout->addWidget(cancel);
    failed->addWidget(m_labFailed);
    failed->addWidget(buttons);

    frame->addWidget(m_areaDownload);
    frame->addWidget(m_areaFailed);

    // The slots follow the on_object_signal pattern of Qt's automatic connection but are joined by
    // hand. Calling connectSlotsByName() on the panel as well would make each click run its slot
    // twice.
    connect(retry, &QPushButton::clicked, this, &MainPanel::on_btn_retry_clicked);
    connect(cancel, &QPushButton::clicked, this, &MainPanel::on_btn_cancel_clicked);
    connect(m_btnSkipAndJoin, &QPushButton::clicked, this,
            &MainPanel::on_btn_skip_and_join_clicked);
}

// Needs the board, which owns the button that opens the tool bar, and must run before
// connectParts(), because connectTeacherLists() joins the slide strip only if buildThumbnail() has
// made one.
void MainPanel::buildTeacherParts()
{
    m_layout->addWidget(m_toolBar);
    QWidget *open = m_board->openToolbarButton();
    // The button comes from the board, but the panel's layout places it, by this name, at the same
    // edge as the tool bar.
    open->setObjectName(QStringLiteral("kOpenToolbarButton"));
    m_layout->addWidget(open);
    buildThumbnail();
}

// The pen and text buttons start hidden and appear when the teacher authorises the student; the
// hand-up button is not hidden here. Their object names decide how high above the board's bottom
// edge the layout puts each one.
void MainPanel::buildStudentParts()
{
    m_handup = new BoardHandup(this);
    m_handup->setObjectName(QStringLiteral("kHandupButton"));
    m_pen = new BoardStudentPen(this);
    m_pen->setObjectName(QStringLiteral("kStudentPenButton"));
    m_pen->hide();
    m_text = new BoardStudentText(this);
    m_text->setObjectName(QStringLiteral("kStudentTextButton"));
    m_text->hide();
    m_layout->addWidget(m_handup);
    m_layout->addWidget(m_pen);
    m_layout->addWidget(m_text);
    // The two tools exclude each other: selecting one resets the look of the other, here and in
    // the handler below.
    connect(m_pen, &BoardStudentPen::SigSelected, m_text, &BoardStudentText::resetStyle);
    connect(m_text, &BoardStudentText::SigSelected, this, [this] {
        if (isStudent())
            report("click_button",
                   { { QStringLiteral("button_name"), QStringLiteral("学生点击文本工具") } });
        m_pen->resetStyle();
    });
}

// Runs once, at the end of construction. The roles are told apart here just as they were when the
// parts were built, so the pointers used in each branch have been set by then.
void MainPanel::connectParts()
{
    if (isTeacher()) {
        connect(m_seats, &SeatingWidget::sigDragToBoard, m_board, &Board::onDragToBoard);
        connect(m_board, &Board::sigDownStage, UserVideoManager::instance(),
                &UserVideoManager::onDragToSeatSuccess);
        connect(TeacherBoardManager::instance(), &TeacherBoardManager::SigPenAuthOutOfLimit, this,
                [] { showToast(tr("The number of has pen authorize is out limit!")); });
        // The toast needs a name to show, so an empty id or a user without a nickname gives none.
        // The position is multiplied by the board's zoom and cut to whole pixels: (100, 41) at
        // zoom 1.5 becomes (150, 61).
        connect(TeacherBoardManager::instance(), &BoardManagerBase::SigAddDrawUidToast, this,
                [this](const QString &uid, int x, int y) {
                    if (uid.isEmpty())
                        return;
                    const QString nickname = MemberManagerBase::current()->getUser(uid).nickname;
                    if (nickname.isEmpty())
                        return;
                    const float zoom = UserVideoManager::instance()->boardZoom();
                    showCompactToast(QStringLiteral("@") + nickname, int(x * zoom), int(y * zoom),
                                     m_board);
                });
        connectTeacherLists();
    }
    if (isStudent()) {
        connect(m_board, &Board::sigScreenMode, this, &MainPanel::onScreenMode);
        connect(m_seatToggle, &QCheckBox::stateChanged, this, &MainPanel::onShowHideSeating);
        connect(StudentBoardManager::instance(), &StudentBoardManager::onChangePenAuth, this,
                [this](bool authorised, int) {
                    // Read before the visibility changes. isHidden() tells whether the button
                    // itself was hidden, not whether it can be seen on screen, so a pen granted
                    // while the panel is covered or not yet shown still counts as held, and a
                    // second withdrawal brings no second toast.
                    const bool held = !m_pen->isHidden();
                    m_pen->setVisible(authorised);
                    m_text->setVisible(authorised);
                    if (!authorised) {
                        // Her buttons go: she is told why she can no longer draw.
                        if (held) {
                            LOG(INFO) << "the teacher took the pen back";
                            showToast(tr("The teacher took your pen back"));
                        }
                        return;
                    }
                    // The cloud mode is asked for at each grant, not once at construction, and
                    // both tools are attached with the same answer.
                    const bool cloud = RoomStatusManager::instance()->isCloudMode();
                    m_pen->attachController(cloud);
                    m_text->attachController(cloud);
                    showToast(tr("You have been authorized"));
                });
    }
    connect(m_board, &Board::sigInitPushWebTab, this, &MainPanel::onInitPushWebTab);
    connect(m_board, &Board::sigClosePushWeb, this, &MainPanel::closePushWebModule);
    connect(AwardManager::instance(), &AwardManager::cupChanged, this, &MainPanel::onCupChanged);
    // The timer is not single-shot, so it goes on firing until a download result stops it; showing
    // a button that is already shown changes nothing.
    connect(&m_skipTimer, &QTimer::timeout, this, &MainPanel::onShowSkipButton);
}

// Invalidating on each show makes the layout compute the places again instead of relying on those
// it worked out before.
void MainPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_layout->invalidate();
}

// The loading page ------------------------------------------------------------------

void MainPanel::startCoursewareDownload(int skipDelayMs)
{
    // Resets everything an earlier attempt may have left, the failure area, the bar, the text and
    // the skip button, so the same call serves a first download and a retry.
    m_areaLoading->show();
    m_areaDownload->show();
    m_areaFailed->hide();
    m_btnSkipAndJoin->hide();
    m_progressBar->setValue(0);
    m_labProgress->setText(QStringLiteral("__/__"));
    // Starting a running timer restarts it, so the skip button always waits the full delay of the
    // latest attempt.
    m_skipTimer.start(skipDelayMs);
    report("触发下载课件", { { QStringLiteral("page_name"), QStringLiteral("课件下载页") } });
}

void MainPanel::setCoursewareDownloadProgress(qint64 received, qint64 total)
{
    // A total of zero or less, a size not known, keeps the bar at 0 and avoids the division.
    // Otherwise the percentage is whole and rounded down: 1572864 of 6291456 bytes gives 25 and
    // the text 1.50MB/6.00MB.
    m_progressBar->setValue(total > 0 ? int(received * 100 / total) : 0);
    const auto mb = [](qint64 bytes) {
        return QString::number(bytes / 1048576.0, 'f', 2);
    };
    m_labProgress->setText(mb(received) + QStringLiteral("MB/") + mb(total) + QStringLiteral("MB"));
}

void MainPanel::setCoursewareDownloadResult(int code)
{
    // The download is over whatever the code is, so the skip button is no longer to be offered;
    // the failure area has its own button to enter.
    if (m_skipTimer.isActive())
        m_skipTimer.stop();
    if (code == 0) {
        m_areaLoading->hide();
        return;
    }
    // Codes 2 and 4 share the disk message. A non-zero code outside 1 to 4 leaves the label as it
    // is: the network text from the constructor, or the text of an earlier failure.
    if (code == 1)
        m_labFailed->setText(tr("load ppt failed cause of network"));
    else if (code == 2 || code == 4)
        m_labFailed->setText(tr("load ppt failed cause of disk"));
    else if (code == 3)
        m_labFailed->setText(tr("load ppt failed cause of md5"));
    m_areaDownload->hide();
    m_areaFailed->show();
    report("下载失败",
           { { QStringLiteral("page_name"), QStringLiteral("课件下载失败页") },
             { QStringLiteral("fail_code"), code } });
}

// Only announces the wish: the page keeps showing the failure until startCoursewareDownload() is
// called again.
void MainPanel::on_btn_retry_clicked()
{
    emit sigClickRetry();
    report("重试点击",
           { { QStringLiteral("button_name"), QStringLiteral("重试") },
             { QStringLiteral("page_name"), QStringLiteral("课件下载失败页") } });
}

// Emits the same signal as the skip button, so a receiver cannot tell entering after a failure
// from skipping; only the reported event differs. The page is not hidden here.
void MainPanel::on_btn_cancel_clicked()
{
    emit sigClickEnter();
    report("直接进入点击",
           { { QStringLiteral("button_name"), QStringLiteral("直接进入") },
             { QStringLiteral("page_name"), QStringLiteral("课件下载失败页") } });
}

void MainPanel::on_btn_skip_and_join_clicked()
{
    emit sigClickEnter();
    report("跳过下载点击",
           { { QStringLiteral("button_name"), QStringLiteral("跳过") },
             { QStringLiteral("page_name"), QStringLiteral("课件下载失败页") } });
}

void MainPanel::onShowSkipButton()
{
    m_btnSkipAndJoin->show();
}

// Awards and seats -------------------------------------------------------------------

void MainPanel::showAward(bool cup, int lifeMs)
{
    // The effect is a child of the panel and also the timer's context object: if the panel goes
    // first, the effect goes with it and the pending deletion is dropped.
    auto *effect = new AwardEffect(this, cup, true);
    effect->showEffect();
    effect->raise();
    QTimer::singleShot(lifeMs, effect, &QObject::deleteLater);
}

// Reacts to the user's own cups only, and not while the award manager suppresses the effect. The
// new count does not matter: each change shows one effect for three seconds.
void MainPanel::onCupChanged(const QString &userId, int cups)
{
    Q_UNUSED(cups)
    if (AwardManager::instance()->suppressCupEffect || userId != UserManager::instance()->userId())
        return;
    showAward(true, 3000);
}

void MainPanel::showTreasureEffect()
{
    if (isTeacher())
        return;
    LOG(INFO) << "show treasure effect";
    showAward(false, 4000);
}

// Entering screen mode offers the student the seat toggle; leaving it takes the toggle away and
// must also bring back seats she has hidden.
void MainPanel::onScreenMode(bool on)
{
    if (!m_seatToggle)
        return;
    m_seatToggle->setVisible(on);
    m_boardSeatLayout->m_screenMode = on;
    m_boardSeatLayout->invalidate();
    // Unchecking sends stateChanged, which runs onShowHideSeating() and shows the seats again. If
    // the toggle was not checked, no signal comes and nothing needs restoring.
    if (!on)
        m_seatToggle->setChecked(false);
}

// Checked means the seats are hidden, so the board has the room to itself; the partly checked
// state is ignored.
void MainPanel::onShowHideSeating(int state)
{
    if (state == Qt::Checked) {
        m_seats->hide();
        EventTracting::sendClientcommonEvent(QStringLiteral("ImmersionModelOn"),
                                             QStringLiteral("type=Screensharing"));
    } else if (state == Qt::Unchecked) {
        m_seats->show();
        EventTracting::sendClientcommonEvent(QStringLiteral("ImmersionModelOff"),
                                             QStringLiteral("type=Screensharing"));
    }
}

// The pushed web page ----------------------------------------------------------------

void MainPanel::onInitPushWebTab(PushWebProtocol::Type type, const QString &url,
                                 const QString &title, const QJsonObject &data)
{
    LOG(INFO) << "MainPanel onInitPushWebTab url:" << url.toStdString()
              << " title:" << title.toStdString();
    // One page at a time: while a module is in the layout, a new push is dropped with its address
    // and type. This holds for a page that was slid out too, since it is hidden but stays in the
    // layout until it is closed.
    if (m_pushWebModule && m_layout->indexOf(m_pushWebModule) != -1)
        return;
    // Kept for slidePushWebIn(), which works out its target from the type long after this call.
    m_pushWebType = type;
    if (!m_pushWebModule) {
        if (!m_pushWebButton) {
            // The button that brings the page back. It stays hidden while the page shows and
            // appears when slidePushWebOut() has finished.
            m_pushWebButton = new QPushButton(tr("web"), m_boardSeatContainer);
            m_pushWebButton->setObjectName(QStringLiteral("kPushWebButton"));
            m_boardSeatLayout->addWidget(m_pushWebButton);
            m_pushWebButton->hide();
        }
        m_pushWebModule = new PushWebModule(this);
        m_pushWebModule->setObjectName(QStringLiteral("pushWebModule"));
        connect(m_pushWebModule, &PushWebModule::onClose, this, &MainPanel::closePushWebModule);
        connect(m_pushWebModule, &PushWebModule::onHide, this, &MainPanel::slidePushWebOut);
        connect(m_pushWebButton, &QPushButton::clicked, this, &MainPanel::slidePushWebIn);
        m_layout->addWidget(m_pushWebModule);
        // The new module is the topmost child, so what must stay usable over a page is raised
        // above it again: the student's hand-up button, the tool bar's menus and the button that
        // opens the tool bar.
        if (m_handup)
            m_handup->raise();
        m_toolBar->raiseMenus();
        m_board->openToolbarButton()->raise();
    }
    // A full-panel page takes the whole panel and the board's container is hidden; any other type
    // covers just the board, so the container, and the seats with it, stays visible.
    m_layout->m_isFullscreenWeb = type == PushWebProtocol::FullPanel;
    m_layout->invalidate();
    m_boardSeatContainer->setVisible(type != PushWebProtocol::FullPanel);
    m_layout->invalidate();

    const QString address = pushWebAddress(url, data, PathUtil::getClassAppDataPptDir());
    m_pushWebModule->show();
    m_pushWebModule->showPushWeb(address, title);
    // The recording follows what the teacher shows: the web page from here on, the board again
    // once the page is slid out or closed.
    if (isTeacher())
        RecordManager::instance()->setRecordSource(RecordManager::PushWeb);
}

// Moves the page to the right by its own width and hides it at the end, without unloading it: a
// page at x 9 and 800 wide ends at x 809.
void MainPanel::slidePushWebOut()
{
    if (!m_pushWebModule)
        return;
    EventTracting::sendEvent(QStringLiteral("LiveUserClickSeeTeacher"), 2,
                             UserManager::instance()->userId(), 2, 2, QString());
    // Owned by the module, so closing the page in the middle of a slide deletes the animation too.
    auto *animation = new QPropertyAnimation(m_pushWebModule, "geometry", m_pushWebModule);
    const QRect from = m_pushWebModule->geometry();
    animation->setDuration(kSlideMs);
    animation->setStartValue(from);
    animation->setEndValue(from.translated(from.width(), 0));
    // Shown before the slide starts, so that the board is already there under a full-panel page as
    // it moves off.
    m_boardSeatContainer->setVisible(true);
    m_layout->invalidate();
    // While this is set the layout leaves the module alone; otherwise a layout pass during the
    // slide would put the page back at its full place.
    m_layout->m_isAnimating = true;
    m_layout->invalidate();
    connect(animation, &QPropertyAnimation::finished, this, [this, animation] {
        if (m_pushWebButton)
            m_pushWebButton->show();
        if (m_pushWebModule)
            m_pushWebModule->hide();
        m_layout->m_isAnimating = false;
        m_layout->invalidate();
        animation->deleteLater();
        if (isTeacher())
            RecordManager::instance()->setRecordSource(RecordManager::Board);
    });
    animation->start();
}

// The reverse of slidePushWebOut(): the target is computed afresh, as the panel may have been
// resized while the page was away.
void MainPanel::slidePushWebIn()
{
    if (!m_pushWebModule)
        return;
    EventTracting::sendEvent(QStringLiteral("LiveUserClickToQuiz"), 2,
                             UserManager::instance()->userId(), 2, 2, QString());
    QRect target = m_pushWebType != PushWebProtocol::FullPanel ? m_board->geometry()
                                                               : m_boardSeatContainer->geometry();
    // The board's geometry is relative to its container, but the module is a child of the panel,
    // so the corner is mapped over. The container is itself a child of the panel and its geometry
    // needs no mapping.
    if (m_pushWebType != PushWebProtocol::FullPanel)
        target.moveTopLeft(m_boardSeatContainer->mapTo(this, target.topLeft()));
    const QRect start = target.translated(target.width(), 0);
    auto *animation = new QPropertyAnimation(m_pushWebModule, "geometry", m_pushWebModule);
    animation->setDuration(kSlideMs);
    animation->setStartValue(start);
    animation->setEndValue(target);
    // Put at the start place before it is shown, or it would appear for a moment where it last
    // stood.
    m_pushWebModule->setGeometry(start);
    if (m_pushWebButton)
        m_pushWebButton->hide();
    m_pushWebModule->show();
    m_layout->m_isAnimating = true;
    m_layout->invalidate();
    connect(animation, &QPropertyAnimation::finished, this, [this, animation] {
        // The container is hidden only now: during the slide the board must still be seen beside
        // the incoming page.
        m_boardSeatContainer->setVisible(m_pushWebType != PushWebProtocol::FullPanel);
        m_layout->invalidate();
        m_layout->m_isAnimating = false;
        m_layout->invalidate();
        if (isTeacher())
            RecordManager::instance()->setRecordSource(RecordManager::PushWeb);
        animation->deleteLater();
    });
    animation->start();
}

// Undoes onInitPushWebTab() so that the next push builds a new module and button. The recording
// goes back to the board first, even if there is no page to close.
void MainPanel::closePushWebModule()
{
    if (isTeacher())
        RecordManager::instance()->setRecordSource(RecordManager::Board);
    if (!m_pushWebModule || m_layout->indexOf(m_pushWebModule) == -1)
        return;
    m_layout->removeWidget(m_pushWebModule);
    m_boardSeatContainer->setVisible(true);
    m_layout->invalidate();
    // A close may come in the middle of a slide, whose finished handler then does not clear the
    // flag; left set, it would keep the layout from placing the next page.
    m_layout->m_isAnimating = false;
    m_layout->invalidate();
    if (m_pushWebButton) {
        // The button goes with its page: its clicked signal was connected when this module was
        // made, so a button kept for the next module would be connected twice.
        m_pushWebButton->deleteLater();
        m_pushWebButton = nullptr;
    }
    // Out of the panel at once; deleted once the close button that may have asked for it
    // has finished its click.
    m_pushWebModule->hide();
    // Without a parent the module no longer belongs to the panel, so deleteLater() is what frees
    // it, and its child animation with it.
    m_pushWebModule->setParent(nullptr);
    m_pushWebModule->deleteLater();
    m_pushWebModule = nullptr;
}
