/*
 * Keeps one video tile per student in step with the room. The constructor builds the form, adds
 * tiles for the students already sending video, and only then connects the room's signals, so
 * later joins, losses and state changes arrive through those. m_users maps a user id to its tile
 * and is the shared state: the signal handlers look tiles up there and ignore ids without one.
 * addUserImpl and onRemoveUser are where tiles enter and leave the map, and they also swap the
 * tile area with the "no student" label.
 */
#include "Dialogs/MonitorDialog/monitordialog.h"

#include "Forms/Seat/monitoruserwidget.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"
#include "app/Controls/qflowlayout.h"
#include "app/Controls/ttoolbutton.h"
#include "app/Controls/twidget.h"
#include "app/Global/windownames.h"
#include "managers/UserVideoManager/uservideomanager.h"

#include "roomcore/awardmanager.h"
#include "roomcore/goonmanager.h"
#include "roomcore/handupmanager.h"
#include "roomcore/membermanager.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/stagemanager.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/teachercoursewaremanager.h"
#include "roomcore/user.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include <glog/logging.h>

namespace {

constexpr int kLayoutRefreshMs = 1000;
constexpr int kTileDeleteMs = 100;
// Height of the strip at the top that drags the window, multiplied by the DPI factor on use: at a
// factor of 1.5 it reaches down to 66 pixels.
constexpr int kDragBand = 44;

MemberManager *members()
{
    return MemberManager::instance();
}

} // namespace

MonitorDialog::MonitorDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(WindowName::MonitorDialog);
    // The form has to exist before the lines below, since showing the students and adding tiles
    // use the label, the scroll area and the flow layout without null checks.
    buildForm();
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::FramelessWindowHint);
    setFixedSize(px(1120), px(600));
    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/MonitorDialog"))));

    showStudentsIfAny();
    // Students who were online before this window existed send no memberAdd to it, so they are
    // read from the member list here. Those without video are left out and get a tile when their
    // video arrives.
    for (const User &student : members()->getSortedOnlineStudent()) {
        if (members()->hasVideoUser(student.userId))
            addUserImpl(student);
    }
    refreshLayoutLater();
    connectRoom();
    placeOnSecondScreen();
}

// Leaves the form in its empty state, with the label visible and the tile area hidden. The style
// sheet is applied after this, so the object names and the "style" properties set here are already
// in place when it is matched.
void MonitorDialog::buildForm()
{
    setWindowTitle(tr("监控屏"));
    auto *column = named(new QVBoxLayout(this), "verticalLayout");
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    auto *titleBar = named(new TWidget(this), "TitleBar");
    titleBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    titleBar->setMinimumSize(0, 32);
    titleBar->setMaximumSize(16777215, 32);
    auto *bar = named(new QHBoxLayout(titleBar), "horizontalLayout_2");
    bar->setSpacing(0);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(named(new QLabel(titleBar), "version"));
    bar->addStretch();
    bar->addWidget(named(new QLabel(tr("监控屏"), titleBar), "title"));
    bar->addStretch();
    // One row per title bar button, with its object name, style property and slot. A new button
    // needs only a new row, and the bar shows them in the order of the table.
    const struct
    {
        const char *name;
        QString style;
        void (MonitorDialog::*slot)();
    } buttons[]
        = { { "btn_min", QStringLiteral("min"), &MonitorDialog::on_btn_min_clicked },
            { "btn_max", tr("max"), &MonitorDialog::on_btn_max_clicked },
            { "btn_close", QStringLiteral("close"), &MonitorDialog::on_btn_close_clicked } };
    for (const auto &button : buttons) {
        auto *tool = named(new TToolButton(titleBar), button.name);
        tool->setMinimumHeight(23);
        tool->setProperty("style", button.style);
        bar->addWidget(tool);
        connect(tool, &QToolButton::clicked, this, button.slot);
    }
    column->addWidget(titleBar);

    m_noStudent = named(new QLabel(tr("还没有学生"), this), "label_no_student");
    column->addWidget(m_noStudent, 0, Qt::AlignCenter);

    m_scrollArea = named(new QScrollArea(this), "scrollArea");
    // The content follows the viewport's width, so tiles wrap into more rows and the area scrolls
    // vertically only.
    m_scrollArea->setWidgetResizable(true);
    // Created without a parent because setWidget below hands it over to the scroll area.
    m_videoArea = named(new QWidget, "videoArea");
    m_videoArea->setMinimumHeight(50);
    auto *row = named(new QHBoxLayout(m_videoArea), "horizontalLayout");
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setWidget(m_videoArea);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setStyleSheet(QStringLiteral("background-color:transparent;"));
    column->addWidget(m_scrollArea);

    const int gap = px(15);
    m_videoLayout = new QFlowLayout(gap, gap, gap);
    m_videoLayout->setObjectName(QStringLiteral("videoLayout"));
    row->addLayout(m_videoLayout);
    m_videoArea->hide();
    m_scrollArea->hide();
}

void MonitorDialog::connectRoom()
{
    MemberManager *memberManager = members();
    // Wraps a tile action into a slot for signals whose first argument is the user id; the
    // remaining arguments go to the action. For example micChanged("7", 0) finds the tile of "7"
    // and calls onMicrophoneChanged(0) on it. The action is captured by value because the returned
    // slot outlives this method.
    const auto onTile = [this](auto apply) {
        return [this, apply](const QString &userId, auto... args) {
            if (MonitorUserWidget *found = tile(userId))
                apply(found, args...);
        };
    };
    connect(HandupManager::instance(), &HandupManager::handupChanged, this,
            onTile([](MonitorUserWidget *t, bool up) { t->onHandupChanged(up); }));
    connect(memberManager, &MemberManagerBase::memberAdd, this, [this](const User &user) {
        // A member can join before sending video. Such a student is skipped here, and
        // sigRealVideoAdd below adds the tile later.
        if (!members()->hasVideoUser(user.userId))
            return;
        addUserImpl(user);
        refreshLayoutLater();
    });
    connect(memberManager, &MemberManagerBase::memberRemove, this, &MonitorDialog::onRemoveUser);
    RtcEventListener *listener = RtcEngineManager::instance()->listener();
    // The signal brings just an id, while a tile needs the whole User, so it is looked up among
    // the members. Video from an id that is not a member is ignored.
    connect(listener, &RtcEventListener::sigRealVideoAdd, this, [this](const QString &userId) {
        const QMap<QString, User> all = members()->getMembers();
        if (!all.contains(userId))
            return;
        addUserImpl(all.value(userId));
        refreshLayoutLater();
    });
    // Losing the video and leaving the room end in the same slot. Both may come for one student,
    // and the second finds no tile and returns early.
    connect(listener, &RtcEventListener::sigRealVideoRemove, this, &MonitorDialog::onRemoveUser);
    connect(memberManager, &MemberManagerBase::foregroundChanged, this,
            onTile([](MonitorUserWidget *t, int state) { t->onForegroundChanged(state); }));
    connect(memberManager, &MemberManagerBase::micChanged, this,
            onTile([](MonitorUserWidget *t, int state) { t->onMicrophoneChanged(state); }));
    connect(memberManager, &MemberManagerBase::cameraChanged, this,
            onTile([](MonitorUserWidget *t, int state) { t->onCameraChanged(state); }));
    connect(AwardManager::instance(), &AwardManager::cupChanged, this,
            onTile([](MonitorUserWidget *t, int cups) { t->onCupChanged(cups); }));
    connect(AwardManager::instance(), &AwardManager::cupRestored, this,
            onTile([](MonitorUserWidget *t, int cups) { t->onCupRestored(cups); }));
    connect(TeacherCoursewareManager::instance(), &CoursewareManagerBase::onChangeUserAuth, this,
            onTile([](MonitorUserWidget *t, bool add) { t->onUserAuthChanged(add); }));
    connect(GoOnManager::instance(), &GoOnManagerBase::visibleChanged, this,
            onTile([](MonitorUserWidget *t, bool visible) { t->setVisibleState(visible); }));
    UserVideoManager *seats = UserVideoManager::instance();
    connect(seats, &UserVideoManager::sigShowAuthStatus, this, [this](bool show) {
        for (MonitorUserWidget *t : qAsConst(m_users))
            t->showAuthStatus(show);
    });
    connect(seats, &UserVideoManager::sigShowPenAuth, this, [this](bool show) {
        for (MonitorUserWidget *t : qAsConst(m_users))
            t->showPenAuth(show);
    });
    // The signal only grants or withdraws, so 1 or 0 is passed. The third value, -1, is set when
    // the tile is created for a student without pen support.
    connect(TeacherBoardManager::instance(), &TeacherBoardManager::sigPenAuthChanged, this,
            onTile([](MonitorUserWidget *t, bool add) { t->onPenAuthChanged(add ? 1 : 0); }));
    connect(StageManager::instance(), &StageManager::stageUp, this,
            [this](const QString &userId, const QRect &, int) {
                if (MonitorUserWidget *t = tile(userId))
                    t->onUserStageChanged(true);
            });
    // Also used when putting a student on stage fails, so that the tile falls back to showing the
    // student as off stage.
    const auto stageDown = [this](const QStringList &userIds) {
        for (const QString &userId : userIds) {
            if (MonitorUserWidget *t = tile(userId))
                t->onUserStageChanged(false);
        }
    };
    connect(StageManager::instance(), &StageManager::stageDown, this, stageDown);
    connect(seats, &UserVideoManager::sigForceStageFailed, this, stageDown);
}

void MonitorDialog::showMonitor()
{
    LOG(INFO) << "showMonitor";
    for (MonitorUserWidget *t : qAsConst(m_users))
        t->startVideo();
    show();
    // The seat manager subscribes every student's video while the window shows.
    UserVideoManager::instance()->refreshSubscriptions();
}

// Mirrors showMonitor. The subscriptions are refreshed after hide(), so that they are worked out
// for a hidden window.
void MonitorDialog::hideMonitor()
{
    LOG(INFO) << "hideMonitor";
    for (MonitorUserWidget *t : qAsConst(m_users))
        t->stopVideo();
    hide();
    UserVideoManager::instance()->refreshSubscriptions();
}

// Gives a new tile the student's present state, because the room signals report only later
// changes. The teacher gets no tile, and a student who already has one keeps it: the id is set on
// it again and nothing else is touched.
void MonitorDialog::addUserImpl(const User &user)
{
    if (user.isTeacher())
        return;
    showStudentsIfAny();
    const QString &userId = user.userId;
    if (MonitorUserWidget *known = tile(userId)) {
        LOG(INFO) << "addUserImpl this user has added. userId:" << userId.toStdString();
        known->setUserId(userId);
        return;
    }
    const Device device = members()->getDevice(userId);
    auto *added = new MonitorUserWidget;
    added->setUserId(userId);
    added->onCameraChanged(1);
    // The visible button's state 1 means shown on the seats: it starts as the student's
    // seat, so that its first click does what it shows.
    added->setVisibleState(GoOnManager::instance()->isUserGoOn(userId) ? 1 : 0);
    added->onMicrophoneChanged(device.microphone);
    // The cups already won enter the way restored cups do, not as a newly awarded one.
    added->onCupRestored(AwardManager::instance()->getUserCup(userId));
    // Three states: -1 for a student without pen support, 0 for support without permission, 1 for
    // permission granted.
    added->onPenAuthChanged(user.isSupportPen()
                                ? (TeacherBoardManager::instance()->isUserPenAuthed(userId) ? 1 : 0)
                                : -1);
    added->showPenAuth(RoomStatusManager::instance()->isPPTMode()
                       || RoomStatusManager::instance()->isCloudMode());
    if (HandupManager::instance()->isUserHandup(userId))
        added->onHandupChanged(true);
    // The size is rounded up to whole pixels: at a factor of 1.25 the tile is 205 by 154, from 205
    // and 153.75.
    const double factor = DpiUtil::factor();
    added->setFixedSize(int(std::ceil(164 * factor)), int(std::ceil(123 * factor)));
    m_videoLayout->addWidget(added);
    LOG(INFO) << "addUserImpl add student. userId:" << userId.toStdString();
    added->onCameraMirrorChanged(0);
    added->onForegroundChanged(device.foreground);
    // From here on the room signals find this tile by its id.
    m_users.insert(userId, added);
    // Only a shown window draws the students' video.
    if (isVisible())
        added->startVideo();
    setRoundedMask(added);
    connect(added, &UserWidget::sigAutoUpStage, UserVideoManager::instance(),
            &UserVideoManager::onStageUpHighQuality);
}

// The label returns when nobody is online, whether or not the leaving user had a tile. It goes by
// the online list and not by the tiles, so the tile area stays while a student without video is
// still there.
void MonitorDialog::onRemoveUser(const QString &userId)
{
    if (members()->getSortedOnlineStudent().isEmpty()) {
        m_videoArea->hide();
        m_scrollArea->hide();
        m_noStudent->show();
    }
    LOG(INFO) << "onRemoveUser  userId:" << userId.toStdString();
    // take() yields null for an unknown id, which covers users without a tile and a second removal
    // of the same student.
    MonitorUserWidget *removed = m_users.take(userId);
    if (!removed)
        return;
    LOG(INFO) << "onRemoveUser success. userId:" << userId.toStdString();
    removed->stopVideo();
    m_videoLayout->removeWidget(removed);
    removed->hide();
    // The tile is already out of the map and the layout and hidden, so nothing here reaches it
    // during the delay. The tile is the timer's context: if the window destroys it first, the
    // timer does nothing.
    QTimer::singleShot(kTileDeleteMs, removed, &QObject::deleteLater);
}

void MonitorDialog::on_btn_close_clicked()
{
    accept();
}

// The state is kept in m_maximized, which placeOnSecondScreen sets as well and which blocks
// dragging. Code that maximizes or restores the window elsewhere has to update it too.
void MonitorDialog::on_btn_max_clicked()
{
    if (m_maximized)
        showNormal();
    else
        showMaximized();
    m_maximized = !m_maximized;
}

void MonitorDialog::on_btn_min_clicked()
{
    showMinimized();
}

void MonitorDialog::closeEvent(QCloseEvent *event)
{
    // The window's own close: accepted, so its owner toggles the monitor off.
    event->ignore();
    accept();
}

void MonitorDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !m_maximized
        && event->pos().y() <= kDragBand * DpiUtil::factor()) {
        m_dragging = true;
        // The offset from the window's corner to the pointer stays fixed during the drag. Pressing
        // at (500, 320) with the window at (400, 300) gives (100, 20), so moving to (530, 330)
        // puts the window at (430, 310).
        m_dragOffset = event->globalPos() - pos();
        return;
    }
    QDialog::mousePressEvent(event);
}

void MonitorDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPos() - m_dragOffset);
        return;
    }
    QDialog::mouseMoveEvent(event);
}

// Releasing whichever button ends the drag.
void MonitorDialog::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

// Works in one direction only: it reveals the tile area but does not hide it again, which
// onRemoveUser does.
void MonitorDialog::showStudentsIfAny()
{
    if (members()->getSortedOnlineStudent().isEmpty())
        return;
    m_videoArea->show();
    m_scrollArea->show();
    m_noStudent->hide();
}

// The window is the timer's context, so a pending refresh is dropped when the window is destroyed
// and the layout pointer is not used afterwards.
void MonitorDialog::refreshLayoutLater()
{
    QTimer::singleShot(kLayoutRefreshMs, this, [this] { m_videoLayout->update(); });
}

void MonitorDialog::placeOnSecondScreen()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        return;
    for (QScreen *screen : screens) {
        if (screen == QGuiApplication::primaryScreen())
            continue;
        // Centres the window before maximizing, because it is maximized on the screen it lies on.
        // For a 1920 by 1080 screen starting at x 1920, the centre (2879, 539) less the window's
        // own (559, 299) gives (2320, 240).
        move(screen->geometry().center() - rect().center());
        showMaximized();
        m_maximized = true;
    }
}
