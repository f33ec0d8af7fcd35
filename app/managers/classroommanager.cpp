#include "app/managers/classroommanager.h"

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
#include "Forms/ClassRoom/classroomwidget.h"

#include "roomcore/configmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/localsetting.h"
#include "roomcore/membermanager.h"
#include "roomcore/randomselectmanager.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/servertime.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/usermanager.h"
#include "stavelog/stavelog.h"

#include <QApplication>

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

void ClassroomManager::start()
{
    if (m_started)
        return;
    m_started = true;
    m_devices = DataCenter::instance()->getConfigModel()->devices;

    connect(&m_roomInfoTimer, &QTimer::timeout, this, &ClassroomManager::onRoomInfoTimeout);
    ConfigManager *config = ConfigManager::instance();
    connect(config, &ConfigManager::sigRoomInfoError, this, &ClassroomManager::onRoomInfoError);
    connect(config, &ConfigManager::sigLivePlayBack, this, &ClassroomManager::onPlayback);
    connect(config, &ConfigManager::sigRoomInfoReady, this, &ClassroomManager::onRoomInfoReady);
    connect(this, &ClassroomManager::sigShowErrorTip, this, &ClassroomManager::onShowErrorTip);

    connectMaster();

    m_roomInfoTimer.start(m_roomInfoTimeoutMs);

    // Last: painting the splash runs the event loop, which may already deliver the room
    // information, so everything that answers it must be in place.
    if (m_devices == 0) {
        auto *splash = new SplashWindow();
        m_splash = splash;
        splash->show();
    }
}

void ClassroomManager::onRoomInfoTimeout()
{
    m_roomInfoTimedOut = true;
    LOG(ERROR) << "network timeout for 10s!!!";
    raiseError(tr("network timeout"));
    m_process->exit(0);
}

void ClassroomManager::onRoomInfoError(const QString &text)
{
    m_roomInfoTimer.stop();
    LOG(ERROR) << "room info error: " << text.toStdString();
    raiseError(text);
    m_process->exit(0);
}

// Every fatal error of a session is shown once; one that follows is only logged, since
// the first is already ending the class.  Nor does an error bring back a classroom
// window that was closed by leaving.
void ClassroomManager::raiseError(const QString &tip)
{
    if (m_errorRaised || (m_leaving && !m_window)) {
        LOG(WARNING) << "error after the end of the class, not shown: " << tip.toStdString();
        return;
    }
    m_errorRaised = true;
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
    m_window = qobject_cast<ClassRoomWidget *>(
        WindowsManager::findWidget(QStringLiteral("ClassRoomWidget")));
    if (!m_window)
        m_window = new ClassRoomWidget(nullptr);
    // What the window asks of the session from the start; its leaving signals are
    // connected when the class is entered.
    connect(m_window, &ClassRoomWidget::sigStartRecord, this,
            &ClassroomManager::teacherStartRecord);
    connect(m_window, &ClassRoomWidget::sigClosePreview, this, &ClassroomManager::closeClass);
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
    if (m_roomInfoTimedOut)
        LOG(WARNING) << "room information after the timeout, ignored";
    return m_roomInfoTimedOut;
}

void ClassroomManager::onRoomInfoReady()
{
    if (isRoomInfoTooLate())
        return;
    m_roomInfoTimer.stop();
    Stavelog::instance()->setCommonParam("userid",
                                         UserManager::instance()->userId().toUtf8().constData());
    EventTracting::sendClientcommonEvent(QStringLiteral("LiveEnter"), QString());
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
    const int type = room()->engineType;
    LOG(INFO) << "init rtc engine type: " << (type == 1 ? "qv" : "fenz");
    if (RtcEngineManager::instance()->initEngine(type)) {
        LOG(INFO) << "init rtc engine success!";
        return true;
    }
    LOG(ERROR) << "init rtc engine error";
    raiseError(tr("network exception"));
    m_process->exit(0);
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
        m_process->exit(0);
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
                if (state == rtc::ConnectionStateConnected && !m_rtcConnected)
                    onRtcConnected();
            });
    connect(listener, &RtcEventListener::sigRtcError, this, &ClassroomManager::onRtcError);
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
    } else if (m_devices > 0) {
        channel = UserManager::instance()->userId();
    }
    RtcEngineBase *rtc = engine();
    if (!rtc || !rtc->joinChannel(channel)) {
        raiseError(tr("network exception"));
        return;
    }
    m_channelJoined = true;
}

// ---- entering the class ------------------------------------------------------------

QString ClassroomManager::classChannel() const
{
    const auto model = room();
    QString channel = QString::number(model->liveId);
    if (m_devices > 0)
        channel = UserManager::instance()->userId();
    if (model->preview)
        channel = model->previewChannel;
    return channel;
}

void ClassroomManager::onMemberDeviceStatus()
{
    if (m_memberDeviceStatusSeen)
        return;
    m_memberDeviceStatusSeen = true;
    if (RtcEngineManager::instance()->engineType() != 0) {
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
    m_rtcConnected = true;
    if (RtcEngineBase *rtc = engine())
        rtc->onChannelConnected();
    if (RtcEngineManager::instance()->engineType() == 0) {
        showDeviceCheckOrEnter();
        return;
    }
    if (m_window)
        m_window->showClassroom();
    RandomSelectManager::instance()->syncInfo();
}

void ClassroomManager::showDeviceCheckOrEnter()
{
    finishSplash();
    if (m_devices == 1) {
        checkXAudio();
        if (!m_deviceCheckNeeded)
            return;
    }
    if (m_devices == 0 && !m_deviceCheckNeeded) {
        enterOrShowClassroom();
        return;
    }
    const bool inClass = m_devices == 0;
    auto *dialog = new CheckDeviceStepDialog(nullptr, inClass);
    m_deviceDialog = dialog;
    connect(dialog, &CheckDeviceStepDialog::sigClickJoin, this, [this, dialog]() {
        dialog->close();
        dialog->deleteLater();
        enterOrShowClassroom();
    });
    if (inClass) {
        connect(dialog, &CheckDeviceStepDialog::sigClose, this,
                [this]() { emit sigShowCheckDeviceDialog(false); });
    }
    dialog->show();
    if (inClass)
        emit sigShowCheckDeviceDialog(true);
    m_deviceCheckNeeded = false;
}

void ClassroomManager::enterOrShowClassroom()
{
    if (!m_window)
        return;
    if (RtcEngineManager::instance()->engineType() != 0)
        enterClass(QString::number(liveId()));
    else
        m_window->showClassroom();
}

void ClassroomManager::checkXAudio()
{
    offerAudioRuntime(this);
}

// ---- synchronisation channel and RTC errors -----------------------------------------

void ClassroomManager::onSyncChannelJoined()
{
    m_syncJoined = true;
    startSync();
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

// Leaving runs once, whichever path comes first; later requests are only logged.
void ClassroomManager::leaveClass()
{
    if (m_leaving) {
        LOG(INFO) << "leave class room: already leaving";
        return;
    }
    LOG(INFO) << "leave class room";
    m_leaving = true;
    leaveRoom(WindowPolicy::CloseClassWindows);
    sendToMaster(QStringLiteral("classClose"), { { QStringLiteral("liveId"), liveId() } });
    m_syncWatch->stopWatchingErrors();
    QTimer::singleShot(scaledDelay(kSelfKillDelayMs), m_timers, [this]() { killSelf(); });
}

void ClassroomManager::leaveRoom(WindowPolicy windows)
{
    const bool wasRecording = m_recordSchedule->isRecording();
    m_recordSchedule->endClass();
    if (UserManager::isTeacherRole() && wasRecording
        && RoomStatusManager::instance()->isScreenShareMode())
        RoomStatusManager::instance()->stopScreenShareMode();
    RtcEngineBase *rtc = engine();
    if (rtc)
        rtc->setLeaving(true);
    if (windows == WindowPolicy::CloseClassWindows)
        WindowsManager::instance()->closeClassWindows();
    if (rtc)
        rtc->leaveChannel();
    stopSync();
}

void ClassroomManager::killSelf()
{
    m_process->killSelf();
}

// The end of the class for everyone.  The controlling program hears of it when it is
// there; the room is cleared and the client leaves either way.
void ClassroomManager::classOver()
{
    if (m_leaving) {
        LOG(INFO) << "class over: already leaving";
        return;
    }
    sendToMaster(QStringLiteral("classOver"), { { QStringLiteral("liveId"), liveId() } });
    clearRoomStatus();
    leaveClass();
    QApplication::setQuitOnLastWindowClosed(true);
    if (m_window)
        m_window->reject();
    if (!UserManager::isTeacherRole())
        m_process->exit(0);
}

void ClassroomManager::onTimeOver()
{
    if (ConfigManager::instance()->isDebug())
        return;
    LOG(INFO) << "on timeover";
    if (UserManager::isTeacherRole())
        classOver();
}

void ClassroomManager::onNoLongerTeacher()
{
    if (ConfigManager::instance()->isDebug())
        return;
    leaveClass();
    raiseError(tr("you are no longer the teacher of this class"));
}

// A preview class being closed.
void ClassroomManager::closeClass()
{
    if (m_leaving) {
        LOG(INFO) << "leave preview class room: already leaving";
        return;
    }
    m_leaving = true;
    sendToMaster(QStringLiteral("classClose"),
                 { { QStringLiteral("liveId"), room()->previewChannel } });
    clearRoomStatus();
    LOG(INFO) << "leave preview class room";
    leaveRoom(WindowPolicy::CloseClassWindows);
    if (m_window)
        m_window->reject();
    m_process->exit(0);
}

void ClassroomManager::clearRoomStatus()
{
    if (!UserManager::isTeacherRole())
        return;
    LOG(INFO) << "clearRoomStatus";
    m_recordSchedule->endClass();
    RoomSync::clearTeacherRoom(room()->cloudPPT);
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
    if (!runReplay()) {
        raiseError(tr("network exception"));
        m_process->exit(0);
    }
}

// The controlling program hears of it once per process, however often the player reports.
void ClassroomManager::notifyReplayReached()
{
    if (m_replayReachedSent)
        return;
    m_replayReachedSent = true;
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
        if (m_window && m_rtcConnected && m_syncJoined
            && !RoomStatusManager::instance()->isCheckingDevice())
            m_window->setForeground();
    }
}

// The controlling program ends the client: the answer first, then the recording stops
// and the channel is left, then the event loop ends.
void ClassroomManager::onMasterQuit()
{
    sendToMaster(QStringLiteral("quit"), { { QStringLiteral("liveId"), liveId() } });
    if (!m_leaving) {
        m_leaving = true;
        LOG(INFO) << "leave class room for quit";
        if (m_channelJoined)
            leaveRoom(WindowPolicy::KeepWindows);
        else
            m_recordSchedule->endClass();
    }
    m_process->exit(0);
}

// ---- termination signals -------------------------------------------------------------

// The system or the user asks the program to end (shut-down, Ctrl+C, the terminal
// closing): the class is left the way the user leaves it, so the controlling program
// hears "classClose", and the event loop ends; main then shuts down and flushes the logs.
void ClassroomManager::onTerminationRequested(int signalNumber)
{
    LOG(INFO) << "leave class room for termination signal " << signalNumber;
    if (DataCenter::instance()->getClassroomModel()->preview && !m_leaving) {
        closeClass(); // ends the event loop itself
        return;
    }
    leaveClass();
    m_process->exit(0);
}

// ---- delays ------------------------------------------------------------------------

int ClassroomManager::scaledDelay(qint64 ms) const
{
    const double value = std::ceil(static_cast<double>(ms) * m_timerScale);
    return static_cast<int>(qBound(0.0, value, static_cast<double>(INT_MAX)));
}
