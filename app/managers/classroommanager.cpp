#include "app/managers/classroommanager.h"

#include "app/Global/windownames.h"
#include "app/Util/firstpaint.h"
#include "app/Splash/splashwindow.h"
#include "app/Util/dumplogcollection.h"
#include "app/Util/windowsmanager.h"
#include "app/managers/audioruntimeoffer.h"
#include "app/managers/devicecheckdecision.h"
#include "app/managers/masterconnection.h"
#include "app/managers/recordschedule.h"
#include "app/managers/replaylauncher.h"
#include "app/managers/roomsync.h"
#include "app/managers/sessionerrortips.h"
#include "app/managers/sessionprocess.h"
#include "app/managers/syncchannelwatch.h"

#include "Dialogs/SettingDialog/checkdevicestepdialog.h"
#include "Forms/ClassRoom/classroomrecordtiptoast.h"
#include "BaseWidgets/dsharedglcontext.h"
#include "Forms/ClassRoom/classroomwidget.h"
#include "managers/UserVideoManager/uservideomanager.h"

#include "roomcore/configmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/localsetting.h"
#include "roomcore/membermanager.h"
#include "roomcore/randomselectmanager.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtccameraroad.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/rtcmediachoice.h"
#include "roomcore/servertime.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/usermanager.h"
#include "stavelog/stavelog.h"

#include <QApplication>
#include <QDialog>

#include <glog/logging.h>

#include <climits>
#include <cmath>

namespace {

constexpr int kSelfKillDelayMs = 10000;
constexpr qint64 kPreviewLeadMs = 1800000;

RtcEngineBase *engine()
{
    return RtcEngineManager::instance()->engine();
}

std::shared_ptr<ClassroomModel> room()
{
    return ConfigManager::instance()->getRoomInfo();
}

// The own camera's road (its plug-ins and their GL context) starts once the first window
// the member looks at is drawn.
void startCameraRoad()
{
    RtcEngineManager::instance()->cameraRoad()->start();
}

bool isPreview()
{
    const auto model = DataCenter::instance()->getClassroomModel();
    return model && model->preview;
}

} // namespace

ClassroomManager *ClassroomManager::instance()
{
    static ClassroomManager manager;
    return &manager;
}

ClassroomManager::ClassroomManager()
    : m_master(new MasterConnection(this))
    , m_recordSchedule(new RecordSchedule(this))
    , m_syncWatch(new SyncChannelWatch(this))
    , m_leaveRunner(m_master, m_recordSchedule, m_syncWatch)
    , m_process(std::make_unique<SessionProcess>())
    , m_timers(new QObject(this))
{
    m_roomInfoTimer.setSingleShot(true);
    connect(m_master, &MasterConnection::sigMessage, this, &ClassroomManager::onMasterMessage);
    connect(m_recordSchedule, &RecordSchedule::sigRecord, this, &ClassroomManager::sigRecord);
    connect(m_syncWatch, &SyncChannelWatch::sigJoined, this,
            &ClassroomManager::onSyncChannelJoined);
    connect(m_syncWatch, &SyncChannelWatch::sigReconnecting, this,
            &ClassroomManager::onReconnecting);
    connect(m_syncWatch, &SyncChannelWatch::sigFatalError, this, &ClassroomManager::raiseError);
}

ClassroomManager::~ClassroomManager() = default;

qint64 ClassroomManager::liveId() const
{
    const auto model = room();
    return model ? model->liveId : 0;
}

// ---- start-up ----------------------------------------------------------------------

// The one way the phase of the run changes.  A move the run cannot make is logged and
// refused, and the caller then does nothing of what the move would have started.
bool ClassroomManager::moveTo(SessionState next)
{
    if (!isSessionTransitionAllowed(m_state, next)) {
        LOG(WARNING) << "session state: refused " << sessionStateName(m_state) << " -> "
                     << sessionStateName(next);
        return false;
    }
    LOG(INFO) << "session state: " << sessionStateName(m_state) << " -> " << sessionStateName(next);
    m_state = next;
    return true;
}

void ClassroomManager::endRun(int exitCode)
{
    if (m_state != SessionState::Ended && m_state != SessionState::Leaving)
        moveTo(SessionState::Ended);
    m_process->exit(exitCode);
}

void ClassroomManager::start()
{
    if (!moveTo(SessionState::WaitingForRoom))
        return;
    m_devices = DataCenter::instance()->getConfigModel()->devices;

    connect(&m_roomInfoTimer, &QTimer::timeout, this, &ClassroomManager::onRoomInfoTimeout);
    ConfigManager *config = ConfigManager::instance();
    connect(config, &ConfigManager::sigRoomInfoError, this, &ClassroomManager::onRoomInfoError);
    connect(config, &ConfigManager::sigLivePlayBack, this, &ClassroomManager::onPlayback);
    connect(config, &ConfigManager::sigRoomInfoReady, this, &ClassroomManager::onRoomInfoReady);
    connect(this, &ClassroomManager::sigShowErrorTip, this, &ClassroomManager::onShowErrorTip);

    connectMaster();

    m_roomInfoTimer.start(m_roomInfoTimeoutMs);

    // The splash covers the wait for the room information.  It is shown from the event
    // loop, after the work already queued there: the embedded room's information is read
    // by then, and a splash would only flash before the classroom.  Painting it runs the
    // event loop, which may deliver the information too, so everything that answers it is
    // in place.
    if (m_devices == DeviceModeClass)
        QMetaObject::invokeMethod(this, &ClassroomManager::showSplash, Qt::QueuedConnection);
}

void ClassroomManager::showSplash()
{
    if (m_state != SessionState::WaitingForRoom || m_splash)
        return;
    // Building the splash paints its message, which runs the event loop: what the room
    // answers meanwhile (the class, an error, a replay) leaves nothing to cover.
    auto *splash = new SplashWindow();
    if (m_state != SessionState::WaitingForRoom) {
        delete splash;
        return;
    }
    m_splash = splash;
    splash->show();
}

void ClassroomManager::onRoomInfoTimeout()
{
    if (m_state != SessionState::WaitingForRoom)
        return;
    LOG(ERROR) << "network timeout for 10s!!!";
    raiseError(tr("network timeout"));
    endRun();
}

void ClassroomManager::onRoomInfoError(const QString &text)
{
    m_roomInfoTimer.stop();
    LOG(ERROR) << "room info error: " << text.toStdString();
    raiseError(text);
    endRun();
}

// Every fatal error of a session is shown once; one that follows is only logged, since
// the first is already ending the class.  Nor does an error bring back a classroom
// window once leaving has begun.
void ClassroomManager::raiseError(const QString &tip)
{
    if (!moveTo(SessionState::ErrorShown)) {
        LOG(WARNING) << "error after the end of the class, not shown: " << tip.toStdString();
        return;
    }
    emit sigShowErrorTip(tip);
}

void ClassroomManager::onShowErrorTip(const QString &tip)
{
    LOG(INFO) << "show error tip: " << tip.toStdString();
    ensureWindow();
    finishSplash();
    m_window->showErrorTipAndExit(tip);
}

void ClassroomManager::ensureWindow()
{
    if (m_window)
        return;
    m_window
        = qobject_cast<ClassRoomWidget *>(WindowsManager::findWidget(WindowName::ClassRoomWidget));
    if (!m_window)
        m_window = new ClassRoomWidget(nullptr);
    // What the window asks of the session from the start; its leaving signals are
    // connected when the class is entered.
    connect(m_window, &ClassRoomWidget::sigStartRecord, this,
            &ClassroomManager::teacherStartRecord);
    connect(m_window, &ClassRoomWidget::sigClosePreview, this, &ClassroomManager::closeClass);
    connect(m_window, &ClassRoomWidget::sigRecord, this, &ClassroomManager::onRecord);
    connect(m_window, &ClassRoomWidget::sigHideRecordTip, this, &ClassroomManager::hideRecordTip);
    connect(this, &ClassroomManager::sigRecord, m_window.data(), &ClassRoomWidget::onRecordStarted);
    connect(m_window, &ClassRoomWidget::sigClassroomOpened, this,
            &ClassroomManager::onClassroomOpened);
}

// The window showed its loading page before: what waits for the classroom waits for the
// board's own first picture.
void ClassroomManager::onClassroomOpened()
{
    runAfterNextPaint(m_window->boardArea(), this, startCameraRoad);
}

void ClassroomManager::finishSplash()
{
    if (!m_splash)
        return;
    m_splash->finish(nullptr);
    m_splash->deleteLater();
    m_splash = nullptr;
}

// Room information that comes after the wait has ended (while the timeout notice is
// open) starts no class: the run is already ending.
bool ClassroomManager::isRoomInfoTooLate() const
{
    if (m_state == SessionState::WaitingForRoom)
        return false;
    LOG(WARNING) << "room information while " << sessionStateName(m_state) << ", ignored";
    return true;
}

void ClassroomManager::onRoomInfoReady()
{
    if (isRoomInfoTooLate())
        return;
    m_roomInfoTimer.stop();
    moveTo(SessionState::Starting);
    Stavelog::instance()->setCommonParam("userid",
                                         UserManager::instance()->userId().toUtf8().constData());
    EventTracting::sendClientcommonEvent(QStringLiteral("LiveEnter"), QString());
    // The camera's plug-ins wait for the classroom's board, or the device check, to be drawn.
    RtcEngineManager::instance()->cameraRoad()->waitToStart();
    if (!initRtcEngine())
        return;
    if (!checkDevicesUnchanged())
        return;
    enterClassroom();
    joinChannel();
    DumpLogCollection::instance()->reportCrashRecords();
}

bool ClassroomManager::initRtcEngine()
{
    const rtc::RtcType type = room()->engineType;
    LOG(INFO) << "init rtc engine type: " << (type == rtc::RtcTypeQv ? "qv" : "fenz");
    const RtcMediaChoice media = RtcMediaChoice::forRoom(*room());
    LOG(INFO) << "media: " << media.reason.toStdString();
    RtcEngineManager::instance()->setMediaMode(media.mode, media.config);
    if (RtcEngineManager::instance()->initEngine(type)) {
        LOG(INFO) << "init rtc engine success!";
        RtcEngineManager::instance()->useEffectTemplate(room()->effectsPackage);
        return true;
    }
    LOG(ERROR) << "init rtc engine error";
    raiseError(tr("network exception"));
    endRun();
    return false;
}

bool ClassroomManager::isDeviceCheckNeeded() const
{
    return ::isDeviceCheckNeeded(DeviceCheckFacts::collect(engine()));
}

bool ClassroomManager::checkDevicesUnchanged()
{
    m_deviceCheckNeeded = isDeviceCheckNeeded();
    switch (decideDeviceCheck(m_devices, m_deviceCheckNeeded)) {
    case DeviceCheckOutcome::Exit:
        LOG(INFO) << "devices are same as last time";
        endRun();
        return false;
    case DeviceCheckOutcome::CheckDevices:
        m_deviceCheckNeeded = true;
        break;
    case DeviceCheckOutcome::EnterClass:
        break;
    }
    return true;
}

void ClassroomManager::enterClassroom()
{
    ensureWindow();
    m_window->setClassTitle(room()->classTitle);
    auto *recordTip = new ClassroomRecordTipToast(nullptr);
    m_recordSchedule->setToast(recordTip);
    m_recordSchedule->setClassWindow(m_window);

    connect(m_window, &ClassRoomWidget::sigLeaveClassroom, this, &ClassroomManager::leaveClass);
    connect(m_window, &ClassRoomWidget::sigQuitClass, this, &ClassroomManager::classOver);
    connect(m_window, &ClassRoomWidget::sigStopSync, this, &ClassroomManager::stopSync);
    connect(recordTip, &ClassroomRecordTipToast::sigStartRecord, this,
            &ClassroomManager::startRecord);
    RtcEventListener *listener = RtcEngineManager::instance()->listener();
    connect(listener, &RtcEventListener::sigChannelStateChange, this,
            [this](const QString &, rtc::ConnectionState state) {
                if (state == rtc::ConnectionStateConnected && !m_facts.rtcConnected)
                    onRtcConnected();
            });
    connect(listener, &RtcEventListener::sigRtcError, this, &ClassroomManager::onRtcError);
    connect(UserVideoManager::instance(), &UserVideoManager::sigNoLongerTeacher, this,
            &ClassroomManager::onNoLongerTeacher, Qt::UniqueConnection);
    UserVideoManager::instance()->setLeavingQuery(
        [manager = QPointer<ClassroomManager>(this)] { return manager && manager->isLeaving(); });
    connect(MemberManagerBase::current(), &MemberManagerBase::initDeviceStatus, this,
            &ClassroomManager::onMemberDeviceStatus);
    if (UserManager::isTeacherRole())
        connect(RoomStatusManager::instance(), &RoomStatusManager::onTimeOver, this,
                &ClassroomManager::onTimeOver, Qt::QueuedConnection);
    m_syncWatch->watch();
}

void ClassroomManager::joinChannel()
{
    const auto model = room();
    QString channel = QString::number(model->liveId);
    if (model->preview) {
        channel = model->previewChannel;
        if (model->nextLiveTime - ServerTime::instance()->getNowTime() - kPreviewLeadMs <= 0) {
            raiseError(tr("can not preview when you have class now"));
            return;
        }
    } else if (m_devices > DeviceModeClass) {
        channel = UserManager::instance()->userId();
    }
    RtcEngineBase *rtc = engine();
    if (!rtc || !rtc->joinChannel(channel)) {
        raiseError(tr("network exception"));
        return;
    }
    m_facts.channelJoined = true;
    moveTo(SessionState::Joining);
}

// ---- entering the class ------------------------------------------------------------

QString ClassroomManager::classChannel() const
{
    const auto model = room();
    QString channel = QString::number(model->liveId);
    if (m_devices > DeviceModeClass)
        channel = UserManager::instance()->userId();
    if (model->preview)
        channel = model->previewChannel;
    return channel;
}

void ClassroomManager::onMemberDeviceStatus()
{
    if (m_facts.memberDeviceStatusSeen)
        return;
    m_facts.memberDeviceStatusSeen = true;
    if (m_state != SessionState::Joining) {
        LOG(INFO) << "device status while " << sessionStateName(m_state) << ", ignored";
        return;
    }
    if (RtcEngineManager::instance()->engineType() != rtc::RtcTypeFenz) {
        showDeviceCheckOrEnter();
        return;
    }
    enterClass(classChannel());
}

void ClassroomManager::enterClass(const QString &channel)
{
    LOG(INFO) << "enter classroom: " << channel.toStdString();
    RtcEngineBase *rtc = engine();
    if (rtc && rtc->enterClassRoom(channel)) {
        LOG(INFO) << "enter classroom success";
        return;
    }
    LOG(ERROR) << "enterClassRoom failed:" << channel.toStdString();
    raiseError(QString());
}

void ClassroomManager::onRtcConnected()
{
    m_facts.rtcConnected = true;
    if (RtcEngineBase *rtc = engine())
        rtc->onChannelConnected();
    if (RtcEngineManager::instance()->engineType() == rtc::RtcTypeFenz) {
        showDeviceCheckOrEnter();
        return;
    }
    if (showClassroom())
        RandomSelectManager::instance()->syncInfo();
}

void ClassroomManager::showDeviceCheckOrEnter()
{
    if (m_state != SessionState::Joining) {
        LOG(INFO) << "no device check while " << sessionStateName(m_state);
        return;
    }
    finishSplash();
    if (m_devices == DeviceModeCheckWhenNeeded) {
        checkXAudio();
        if (!m_deviceCheckNeeded)
            return;
    }
    if (m_devices == DeviceModeClass && !m_deviceCheckNeeded) {
        enterOrShowClassroom();
        return;
    }
    if (!moveTo(SessionState::DeviceCheck))
        return;
    const bool inClass = m_devices == DeviceModeClass;
    auto *dialog = new CheckDeviceStepDialog(nullptr, inClass);
    m_deviceDialog = dialog;
    connect(dialog, &CheckDeviceStepDialog::sigClickJoin, this,
            [this, dialog]() { onDeviceCheckJoin(dialog); });
    connect(dialog, &CheckDeviceStepDialog::sigClose, this,
            [this, inClass]() { onDeviceCheckClosed(inClass); });
    dialog->show();
    runAfterFirstPaint(dialog, this, startCameraRoad);
    if (inClass)
        emit sigShowCheckDeviceDialog(true);
    m_deviceCheckNeeded = false;
}

// The check is done: back to joining until the classroom shows.  The wizard closes on
// the way, which is then no leaving.
void ClassroomManager::onDeviceCheckJoin(CheckDeviceStepDialog *dialog)
{
    const bool entering = moveTo(SessionState::Joining);
    dialog->close();
    dialog->deleteLater();
    if (entering)
        enterOrShowClassroom();
}

// Closed without joining.  On the way into a class the class is left as when its window
// closes, so the controlling program hears "classClose"; a check-only run just ends.
void ClassroomManager::onDeviceCheckClosed(bool inClass)
{
    if (inClass)
        emit sigShowCheckDeviceDialog(false);
    if (m_state != SessionState::DeviceCheck)
        return;
    if (inClass)
        leave(LeaveReason::DeviceCheckClosed);
    else
        endRun();
}

void ClassroomManager::enterOrShowClassroom()
{
    if (!m_window)
        return;
    if (RtcEngineManager::instance()->engineType() != rtc::RtcTypeFenz)
        enterClass(QString::number(liveId()));
    else
        showClassroom();
}

bool ClassroomManager::showClassroom()
{
    if (!m_window || !moveTo(SessionState::InClass))
        return false;
    m_window->showClassroom();
    if (m_syncWaitsForClassroom) {
        m_syncWaitsForClassroom = false;
        startSync();
    }
    // The web views' shared OpenGL context loads the GL driver: once the classroom is on
    // the screen, before a page is likely to be asked for.
    runAfterFirstPaint(m_window, m_window, [] { DSharedGlContext::create(); });
    return true;
}

void ClassroomManager::checkXAudio()
{
    offerAudioRuntime(this);
}

// ---- synchronisation channel and RTC errors -----------------------------------------

void ClassroomManager::onSyncChannelJoined()
{
    m_facts.syncJoined = true;
    // Starting the managers says to the class that this member is in the classroom (its
    // "join", its tile and count everywhere): not while it still checks its devices on its
    // way in.  A run that only checks the devices is on a channel of its own.
    if (m_state == SessionState::InClass || m_devices > DeviceModeClass) {
        startSync();
    } else {
        LOG(INFO) << "sync channel joined while " << sessionStateName(m_state)
                  << ": the class hears of this member once its classroom shows";
        m_syncWaitsForClassroom = true;
    }
    onReconnecting(false);
}

void ClassroomManager::onReconnecting(bool reconnecting)
{
    if (!m_window)
        return;
    m_window->showReconnecting(reconnecting);
    if (!reconnecting)
        m_window->resendStageUp();
}

void ClassroomManager::onRtcError(int code, const QString &)
{
    const QString tip = rtcErrorTip(code);
    LOG(WARNING) << "onRtcError" << code << "," << tip.toStdString();
    EventTracting::sendClientcommonEvent(QStringLiteral("FenzRtcError"), QString::number(code));
    raiseError(tip);
}

void ClassroomManager::startSync()
{
    RoomSync::startAll();
}

void ClassroomManager::stopSync()
{
    RoomSync::stopAll();
}

// ---- leaving -----------------------------------------------------------------------

// The window's leave: after a fatal error's notice, or the user's own.
void ClassroomManager::leaveClass()
{
    leave(m_state == SessionState::ErrorShown ? LeaveReason::FatalError : LeaveReason::UserLeft);
}

// The end of the class for everyone.  The controlling program hears of it when it is
// there; the room is cleared and the client leaves either way.
void ClassroomManager::classOver()
{
    leave(LeaveReason::ClassOver);
}

// A preview class being closed.
void ClassroomManager::closeClass()
{
    leave(LeaveReason::PreviewClosed);
}

void ClassroomManager::onTimeOver()
{
    if (ConfigManager::instance()->isDebug())
        return;
    LOG(INFO) << "on timeover";
    if (UserManager::isTeacherRole())
        classOver();
}

// Left first, then told; the notice's own leave then finds the class left.  When an
// error's notice is already up or the class is being left, that says enough.
void ClassroomManager::onNoLongerTeacher()
{
    if (ConfigManager::instance()->isDebug())
        return;
    const bool tell = m_state != SessionState::ErrorShown && m_state != SessionState::Leaving
        && m_state != SessionState::Ended;
    leave(LeaveReason::NoLongerTeacher);
    if (tell)
        emit sigShowErrorTip(tr("you are no longer the teacher of this class"));
}

// Leaving runs once, whichever way comes first.  Later requests only answer the
// controlling program's quit and end the event loop when that is what they ask for.
void ClassroomManager::leave(LeaveReason reason)
{
    const LeaveSteps steps
        = leaveStepsFor(reason, UserManager::isTeacherRole(), isPreview(), m_facts.channelJoined);
    LOG(INFO) << "leave for: " << leaveReasonName(reason);
    const bool replaying = m_state == SessionState::Replay;
    if (!moveTo(SessionState::Leaving)) {
        LOG(INFO) << "leave class room: already leaving";
        if (reason == LeaveReason::ControllerQuit)
            m_leaveRunner.sendFirstMessage(steps.firstMessage);
        if (reason == LeaveReason::ControllerQuit || reason == LeaveReason::TerminationSignal)
            endRun();
        return;
    }
    m_leaveRunner.run(steps);
    if (steps.forcedEnd)
        QTimer::singleShot(scaledDelay(kSelfKillDelayMs), m_timers, [this]() { killSelf(); });
    if (steps.closeWindow) {
        QApplication::setQuitOnLastWindowClosed(true);
        if (m_window)
            m_window->reject();
    }
    // A replay ends with its window, and the run with it.
    if (replaying && m_replayWindow)
        m_replayWindow->reject();
    if (steps.exit || replaying)
        endRun();
}

void ClassroomManager::killSelf()
{
    m_process->killSelf();
}

// ---- recording schedule --------------------------------------------------------------

void ClassroomManager::hideRecordTip()
{
    if (UserManager::isTeacherRole())
        m_recordSchedule->hideTip();
}

// ---- replay ------------------------------------------------------------------------

void ClassroomManager::onPlayback()
{
    if (isRoomInfoTooLate())
        return;
    Stavelog::instance()->setCommonParam("userid",
                                         UserManager::instance()->userId().toUtf8().constData());
    EventTracting::sendClientcommonEvent(QStringLiteral("Viewplayback"), QString());
    m_roomInfoTimer.stop();
    finishSplash();
    moveTo(SessionState::Replay);
    if (!runReplay([this] { notifyReplayReached(); },
                   [this](QDialog *window) { m_replayWindow = window; })) {
        raiseError(tr("network exception"));
        // A replay that could not start is a failed run for the controlling program.
        endRun(kReplayFailedExitCode);
        return;
    }
    // The replay window has closed, which ends the program: nothing else of it shows, so a
    // process left running would only be a window-less client nobody can end.
    if (m_state == SessionState::Replay)
        endRun(0);
}

// The controlling program hears of it once per process, however often the player reports.
void ClassroomManager::notifyReplayReached()
{
    if (m_facts.replayReachedSent)
        return;
    m_facts.replayReachedSent = true;
    sendToMaster(QStringLiteral("replayReached"), { { QStringLiteral("liveId"), liveId() } });
}

// ---- controlling program -----------------------------------------------------------

void ClassroomManager::connectMaster()
{
    m_master->connectTo(ConfigManager::instance()->masterPort());
}

void ClassroomManager::sendToMaster(const QString &event, const QVariantMap &data)
{
    m_master->send(event, data);
}

void ClassroomManager::onMasterMessage(const QString &event, const QJsonObject &)
{
    if (event == QLatin1String("quit")) {
        onMasterQuit();
    } else if (event == QLatin1String("alive")) {
        sendToMaster(QStringLiteral("alive"), QVariantMap());
    } else if (event == QLatin1String("active")) {
        if (m_window && m_facts.rtcConnected && m_facts.syncJoined
            && !RoomStatusManager::instance()->isCheckingDevice())
            m_window->setForeground();
    }
}

// The controlling program ends the client: the answer first, then the recording stops
// and the channel is left, then the event loop ends.
void ClassroomManager::onMasterQuit()
{
    leave(LeaveReason::ControllerQuit);
}

// ---- termination signals -------------------------------------------------------------

// The system or the user asks the program to end (shut-down, Ctrl+C, the terminal
// closing): the class is left the way the user leaves it, so the controlling program
// hears "classClose" (a preview is closed as its window closes it), and the event loop
// ends; main then shuts down and flushes the logs.
void ClassroomManager::onTerminationRequested(int signalNumber)
{
    LOG(INFO) << "leave class room for termination signal " << signalNumber;
    leave(LeaveReason::TerminationSignal);
}

// ---- delays ------------------------------------------------------------------------

int ClassroomManager::scaledDelay(qint64 ms) const
{
    const double value = std::ceil(static_cast<double>(ms) * m_timerScale);
    return static_cast<int>(qBound(0.0, value, static_cast<double>(INT_MAX)));
}
