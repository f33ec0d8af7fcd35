// The title bar of the classroom window: version, network, CPU, clock, class time, online
// count, the teacher's record and monitor buttons and the device buttons with their menus.
#include "Forms/ClassRoom/classroomwidget.h"
#include "ui_classroomwidget.h"

#include "BaseWidgets/dcommonmessagebox.h"
#include "Dialogs/MonitorDialog/monitordialog.h"
#include "Forms/ClassRoom/clientinfo.h"
#include "Dialogs/NetworkDialog/networkdialog.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/tlabel.h"
#include "app/Controls/toastplacement.h"
#include "app/Util/commonhelper.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/configmanager.h"
#include "roomcore/localsetting.h"
#include "roomcore/cpumonitor.h"
#include "roomcore/devicemonitor.h"
#include "roomcore/membermanager.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/user.h"
#include "roomcore/usermanager.h"
#include "stavelog/stavelog.h"
#include "utilcore/timeutil.h"

#include <QJsonObject>
#include <QSignalBlocker>
#include <QTime>

#include <glog/logging.h>

namespace {

const char kVersion[] = "2.15.1";
const char kNetworkIcons[] = ":/livetitlebar/res/default/livetitlebar/";

// The prefix ends in a slash, so callers pass the bare file name: "network_bad.svg" becomes
// ":/livetitlebar/res/default/livetitlebar/network_bad.svg".
QString networkIcon(const char *name)
{
    return QString::fromLatin1(kNetworkIcons) + QLatin1String(name);
}

// The engine is looked up at each use and may be null, so the callers here test the result before
// using it.
RtcEngineBase *engine()
{
    return RtcEngineManager::instance()->engine();
}

QString ownUserId()
{
    return UserManager::instance()->userId();
}

} // namespace

// Sets the sizes and spacings that depend on the screen scale. It works on the form's widgets, so
// the form must be set up before it is called.
void ClassRoomWidget::initTitleBar()
{
    ui->version->setText(QString::fromLatin1(kVersion));
    ui->horizontalLayout_2->setContentsMargins(scaled(10), 0, 0, 0);
    ui->horizontalLayout->setSpacing(scaled(10));
    ui->horizontalLayout_3->setSpacing(scaled(6));
    ui->horizontalLayout_3->setContentsMargins(scaled(15), scaled(4), scaled(10), scaled(4));
    ui->title->hide();
    // The form's sizes are 96-dpi pixels.
    ui->TitleBar->setScaledMinimumSize(0, 32);
    // QWidget's own setter takes device pixels, hence scaled() here, while the setScaled... calls
    // around it are given the plain 96-dpi numbers. Using the same 32 for minimum and maximum
    // keeps the bar at one height.
    ui->TitleBar->setMaximumHeight(scaled(32));
    ui->network_icon->setScaledMinimumSize(19, 19);
    ui->network_icon->setScaledMaximumSize(QSize(19, 19));
    for (QWidget *splitter :
         { static_cast<QWidget *>(ui->spliter_a), static_cast<QWidget *>(ui->spliter_b) })
        splitter->setFixedSize(scaled(2), scaled(12));
    for (TToolButton *button : { ui->btn_record, ui->btn_monitor, ui->btn_setting, ui->btn_min,
                                 ui->btn_max, ui->btn_close })
        button->setMinimumHeight(scaled(23));
    // The list mixes QPushButton and QToolButton pointers. The casts give it the one element type
    // that the range-for needs to deduce the braced list.
    for (QWidget *button :
         { static_cast<QWidget *>(ui->btn_mic_more), static_cast<QWidget *>(ui->btn_camera),
           static_cast<QWidget *>(ui->btn_camera_more) })
        button->setMinimumHeight(scaled(24));
}

// Builds the network popup and starts the log clocks before it connects the signals, because
// onNetworkStatus uses m_networkDialog without a null check. Meant to run once: a second call
// would make another popup and another timer and connect the slots twice.
void ClassRoomWidget::connectTitleBar()
{
    m_networkDialog = new NetworkDialog(this);
    m_networkDialog->hide();
    placeNetworkDialog();
    ui->network_icon->setSvgImage(networkIcon("network_good.svg"));
    // The clocks behind the log limits must be running before the slots read their elapsed time.
    // The first log lines therefore come about ten seconds after this point.
    m_cpuLogTime.start();
    m_networkLogTime.start();
    startCpuTimer();

    connect(ui->version, &TLabel::clicked, this, &ClassRoomWidget::showClientInfo);
    connect(ui->network_icon, &NetworkLabel::sigMouseEnterEvent, this,
            &ClassRoomWidget::onMouseEvent);
    connect(RtcEngineManager::instance()->listener(), &RtcEventListener::sigNetworkStatus, this,
            &ClassRoomWidget::onNetworkStatus);
    connect(RoomStatusManager::instance(), &RoomStatusManager::onLiveTimeUpdate, this,
            &ClassRoomWidget::onLiveTimeUpdate);
    MemberManagerBase *members = MemberManagerBase::current();
    connect(members, &MemberManagerBase::memberAdd, this, &ClassRoomWidget::onUpdateOnlineMember);
    // followOwnCamera needs the User that the signal carries, while onUpdateOnlineMember takes no
    // argument and Qt drops it there. Directly connected slots run in the order of connection, so
    // the count is refreshed first.
    connect(members, &MemberManagerBase::memberAdd, this, &ClassRoomWidget::followOwnCamera);
    connect(members, &MemberManagerBase::memberRemove, this,
            &ClassRoomWidget::onUpdateOnlineMember);
    connect(UserVideoManager::instance(), &UserVideoManager::sigStudentTotalNumber, this,
            &ClassRoomWidget::onUpdateOnlineMember);
    connect(ui->btn_record, &QToolButton::clicked, this, &ClassRoomWidget::onRecord);
    connect(ui->btn_monitor, &QToolButton::clicked, this, &ClassRoomWidget::toggleMonitor);
    // toggled, unlike clicked, also fires when code calls setChecked. Slots that only mirror a
    // state onto this button or the camera button must therefore block its signals.
    connect(ui->btn_mic, &QToolButton::toggled, this, &ClassRoomWidget::onMuteMic);
    connect(ui->btn_mic_more, &QPushButton::clicked, this, &ClassRoomWidget::onShowMicMenu);
    connect(ui->btn_camera, &QToolButton::toggled, this, &ClassRoomWidget::onSwitchCamera);
    connect(ui->btn_camera_more, &QPushButton::clicked, this, &ClassRoomWidget::onShowCameraMenu);
    connect(ui->btn_setting, &QToolButton::clicked, this, &ClassRoomWidget::onSetting);
    connectMin(ui->btn_min);
    connect(ui->btn_max, &QToolButton::clicked, this, &ClassRoomWidget::onWindowsResize);
    connect(ui->btn_close, &QToolButton::clicked, this, &ClassRoomWidget::onClose);
    connectEngineSignals();
}

// The engine must exist when this runs; with none, the three connections are left out and the rest
// of the title bar still works.
void ClassRoomWidget::connectEngineSignals()
{
    RtcEngineBase *rtc = engine();
    if (!rtc)
        return;
    // The lambda captures nothing because tr is static and the toast gets no parent. Passing this
    // as the context still ends the connection when the window is destroyed.
    connect(rtc, &RtcEngineBase::sigRecordFailed, this,
            [] { showToast(tr("record failed,re-enter classroom to solve"), nullptr, false); });
    connect(rtc, &RtcEngineBase::sigMicrophoneMuted, this, &ClassRoomWidget::onMicrophoneMuted);
    connect(rtc, &RtcEngineBase::sigCameraSwitched, this, &ClassRoomWidget::onCameraSwitched);
}

void ClassRoomWidget::startCpuTimer()
{
    // The window owns the timer as its parent, so no member keeps it and it ends with the window.
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ClassRoomWidget::onCpuUsageChange);
    timer->start(1000);
}

void ClassRoomWidget::onNetworkStatus(rtc::NetworkState state, int delay)
{
    // Status reports may come often, so one is logged only when at least ten seconds have passed
    // since the last logged one. The clock restarts only when a line is written.
    if (m_networkLogTime.elapsed() > 9999) {
        LOG(INFO) << "onNetworkStatus delay:" << delay << " quality:" << int(state);
        m_networkLogTime.restart();
    }
    // Other engines supply the grade as their own state number. For RtcTypeFenz it is worked out
    // from the delay: 99 gives 1, 100 and 299 give 2, 300 gives 3.
    int grade = int(state);
    if (RtcEngineManager::instance()->engineType() == rtc::RtcTypeFenz)
        grade = delay <= 99 ? 1 : (delay <= 299 ? 2 : 3);
    // The monitor is optional. It gets the grade worked out above, not the raw state, so that it
    // agrees with the icon.
    if (m_deviceMonitor)
        m_deviceMonitor->setCurrentNetworkStatus(static_cast<rtc::NetworkState>(grade));

    QString icon;
    // Reconnecting wins over the grade and leaves the toast as it is: grade 3 during a reconnect
    // shows the disabled icon and raises no warning. Otherwise 1 and 2 clear the toast, 3 raises
    // it, and any other grade shows the good icon without touching the toast.
    if (m_reconnecting) {
        icon = networkIcon("network_disabled.svg");
    } else if (grade == 1 || grade == 2) {
        icon = networkIcon(grade == 1 ? "network_good.svg" : "network_normal.svg");
        showNetworkToast(QString(), false);
    } else if (grade == 3) {
        icon = networkIcon("network_bad.svg");
        showNetworkToast(tr("poor network, please check network"), true);
    } else {
        icon = networkIcon("network_good.svg");
    }
    ui->network_icon->setSvgImage(icon);
    ui->network_icon->update();
    m_networkDialog->setNetworkStatus(delay, grade);
}

void ClassRoomWidget::onCpuUsageChange()
{
    const int usage = CPUMonitor::instance()->cpuUsagePercentage();
    ui->cpu_usage->setText(QStringLiteral("CPU:%1%").arg(usage));
    // The label changes with each one-second tick, but the log gets a line only about every tenth
    // tick.
    if (m_cpuLogTime.elapsed() >= 10000) {
        LOG(INFO) << "onCpuUsageChange CPU:" << usage << "%";
        m_cpuLogTime.restart();
    }
}

// The popup is a child of the window: placed in window coordinates, 5 px right of the
// icon's left edge and 10 px below it, where the icon is now (the layout moves it).
void ClassRoomWidget::placeNetworkDialog()
{
    m_networkDialog->move(
        ui->network_icon->mapTo(this, QPoint(scaled(5), ui->network_icon->height() + scaled(10))));
}

void ClassRoomWidget::onMouseEvent(bool bEnter)
{
    // The popup is moved before it is shown, so it does not appear at an old position first. It is
    // raised afterwards because sibling widgets higher in the stacking order would cover it.
    if (bEnter)
        placeNetworkDialog();
    m_networkDialog->setVisible(bEnter);
    if (bEnter)
        m_networkDialog->raise();
}

void ClassRoomWidget::onClockTick()
{
    ui->local_time->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
}

void ClassRoomWidget::onLiveTimeUpdate(bool classStarted, qint64 liveTime, bool showEndTime,
                                       qint64 endTime)
{
    // The end time itself is not displayed; showEndTime alone decides whether the warning comes
    // up.
    Q_UNUSED(endTime)
    if (showEndTime)
        showEndTimeWarning();
    const QString time = timeToString(liveTime);
    ui->liveTime->setText(classStarted ? tr("class started %1").arg(time)
                                       : tr("away from class %1").arg(time));
}

// The warning comes with every tick while the end is near: one box, brought back when
// the user has closed it, never a new box per tick.
void ClassRoomWidget::showEndTimeWarning()
{
    if (!m_endTimeBox) {
        m_endTimeBox
            = new DCommonMessageBox(this, tr("system notify"), tr("live will end"), tr("mb ok"),
                                    QString(), QString(), QStringLiteral("info"), false, 150);
        m_endTimeBox->setObjectName(QStringLiteral("EndTimeWarning"));
    }
    if (!m_endTimeBox->isVisible())
        m_endTimeBox->open();
}

// Count and capacity are read afresh, so the slot can serve signals with different arguments.
// Without room information the capacity reads 0, as in "12/0" for twelve students.
void ClassRoomWidget::onUpdateOnlineMember()
{
    const int online = MemberManagerBase::current()->getOnlineStudentCount();
    const auto room = ConfigManager::instance()->getRoomInfo();
    const int maxStudents = room ? room->maxStudents : 0;
    ui->students->setText(tr("online student: %1/%2").arg(online).arg(maxStudents));
}

void ClassRoomWidget::onRecord()
{
    // A preview only logs the click. Otherwise the click is merely passed on as a signal, and the
    // button is disabled separately in onRecordStarted.
    if (m_preview) {
        LOG(WARNING) << "no record in preview mode";
        return;
    }
    emit sigRecord();
}

void ClassRoomWidget::onRecordStarted()
{
    ui->btn_record->setEnabled(false);
}

// Serves both the button and the dialog's accepted signal, so closing from either side goes
// through the same flag. The dialog is made on first use, without a parent, as a window of its
// own, and is kept for later calls.
void ClassRoomWidget::toggleMonitor()
{
    if (!m_monitorDialog) {
        m_monitorDialog = new MonitorDialog(nullptr);
        connect(m_monitorDialog, &QDialog::accepted, this, &ClassRoomWidget::toggleMonitor);
    }
    if (m_monitorShown)
        m_monitorDialog->hideMonitor();
    else
        m_monitorDialog->showMonitor();
    m_monitorShown = !m_monitorShown;
    // A click may already have flipped a checkable button, and the dialog's own signal has not, so
    // the state is set from the flag. setChecked does not emit clicked and cannot lead back here.
    ui->btn_monitor->setChecked(m_monitorShown);
    Stavelog::instance()->report(
        QStringLiteral("点击监控屏按钮"),
        jsonToString(QJsonObject { { QStringLiteral("button_name"), QStringLiteral("监控屏") },
                                   { QStringLiteral("page_name"), QStringLiteral("主面板") } }));
}

// A checked button means muted. The tooltip names what the next click will do, so it is the
// opposite of the present state.
void ClassRoomWidget::onMuteMic(bool clicked)
{
    ui->btn_mic->setToolTip(clicked ? tr("unmute microphone") : tr("mute microphone"));
    if (RtcEngineBase *rtc = engine())
        rtc->muteLocalAudio(clicked);
}

// The engine reports its own state: the button follows it without sending it back.
void ClassRoomWidget::onMicrophoneMuted(bool muted)
{
    const QSignalBlocker blocker(ui->btn_mic);
    ui->btn_mic->setChecked(muted);
    // The blocker also keeps onMuteMic from running, so the tooltip has to be set here as well.
    ui->btn_mic->setToolTip(muted ? tr("unmute microphone") : tr("mute microphone"));
}

void ClassRoomWidget::onCameraSwitched(bool opened)
{
    // The button is checked when the camera is off, hence the negation: opened true gives
    // unchecked. Without the blocker, onSwitchCamera would treat the engine's report as a user's
    // click.
    const QSignalBlocker blocker(ui->btn_camera);
    ui->btn_camera->setChecked(!opened);
    ui->btn_camera->setToolTip(opened ? tr("close camera") : tr("open camera"));
}

// The join says each device as the class last heard it, so a member who switched the
// camera off and came back (left, or its program was ended and started again) is off to
// everyone: its engine must not show or send the camera it opened meanwhile, and the
// button shows off, so that one click switches it on.
void ClassRoomWidget::followOwnCamera(const User &user)
{
    // memberAdd comes for other members too, so everyone but the user is filtered out here, as is
    // the case where the class does not have the camera off.
    if (user.userId != ownUserId() || !MemberManagerBase::current()->isDeviceOff(user.userId, true))
        return;
    LOG(INFO) << "the class has the own camera off: it stays off";
    if (RtcEngineBase *rtc = engine())
        rtc->closeCamera();
    // Called directly to set the button. It blocks the button's signal, so onSwitchCamera does not
    // run and the class is not told "off" once more.
    onCameraSwitched(false);
}

void ClassRoomWidget::onSwitchCamera(bool clicked)
{
    RtcEngineBase *rtc = engine();
    // With no engine or no camera the click is undone: clicked true puts the button back to
    // unchecked. The blocker stops that change from calling this slot again.
    if (!rtc || rtc->cameraList().isEmpty()) {
        const QSignalBlocker blocker(ui->btn_camera);
        ui->btn_camera->setChecked(!clicked);
        ui->btn_camera->setToolTip(clicked ? tr("close camera") : tr("open camera"));
        return;
    }
    ui->btn_camera->setToolTip(clicked ? tr("open camera") : tr("close camera"));
    // The class keeps a camera as 1 on or -1 off: -1 here is the user's "off", sent only
    // for the user's click.  A camera the engine fails to open is not announced at all.
    if (clicked) {
        rtc->closeCamera();
        MemberManager::instance()->updateCamera(ownUserId(), -1);
        LocalSetting::instance()->setLastCamera(QString());
        return;
    }
    // The class is told 1 and the user's own video is started only after the engine has opened the
    // camera.
    if (rtc->openCamera()) {
        MemberManager::instance()->updateCamera(ownUserId(), 1);
        UserVideoManager::instance()->startSelfVideo(true);
        return;
    }
    // The failed opening puts the button back to off. With its signal blocked, the branch above
    // does not run, so no -1 is sent and the stored last camera stays.
    const QSignalBlocker blocker(ui->btn_camera);
    ui->btn_camera->setChecked(true);
    ui->btn_camera->setToolTip(tr("open camera"));
}

void ClassRoomWidget::showClientInfo()
{
    if (!m_clientInfo)
        m_clientInfo = new ClientInfo(this);
    m_clientInfo->show();
    m_clientInfo->raise();
    // The panel is a popup window, so its position is in screen coordinates; the window's top-left
    // corner has to be mapped to them.
    m_clientInfo->move(mapToGlobal(QPoint(0, 0)));
}
