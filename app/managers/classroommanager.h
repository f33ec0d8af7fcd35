#pragma once

#include "app/managers/leaverunner.h"
#include "app/managers/leavesteps.h"
#include "app/managers/recordschedule.h"
#include "app/managers/sessionfacts.h"
#include "app/managers/sessionstate.h"

#include "roomcore/configmodel.h"
#include "roomcore/rtctypes.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <memory>

class ClassRoomWidget;
class ClassroomRecordTipToast;
class CheckDeviceStepDialog;
class MasterConnection;
class SyncChannelWatch;
class QDialog;
class SessionProcess;
class SplashWindow;

// Drives one run of the client: the splash, the room information, the RTC engine, the
// device decision, the classroom window, the channel, the synchronisation of the Roomcore
// managers, the teacher's recording schedule and the leaving, with the controlling
// program kept informed over its local socket.  Every fatal error becomes one error tip.
class ClassroomManager : public QObject
{
    Q_OBJECT
public:
    static ClassroomManager *instance();
    ~ClassroomManager() override;

    void start();

    // Read by the board host, the recorder and the seat manager.
    bool isRecording() const { return m_recordSchedule->isRecording(); }
    bool isLeaving() const { return m_state == SessionState::Leaving; }

    // Leaving paths.  Each ends in leave() with its reason; the first one leaves, later
    // ones only do what still has to happen (answer a quit, end the event loop).
    void leaveClass();
    void classOver();
    void closeClass();
    void onNoLongerTeacher();

    // Synchronisation of every Roomcore manager.
    void startSync();
    void stopSync();

    // Recording schedule (teacher).
    void teacherStartRecord() { m_recordSchedule->plan(); }
    void startRecord() { m_recordSchedule->startRecord(); }
    void onRecord() { m_recordSchedule->startRecord(); }
    void hideRecordTip();
    void showRecordTip(bool show) { m_recordSchedule->showTip(show); }
    void showRecordCountdown(bool show) { m_recordSchedule->showCountdown(show); }

    void notifyReplayReached();

    bool isDeviceCheckNeeded() const;

    // A termination signal of the system (bridged to the main thread): the run ends as
    // when the user leaves, then the event loop ends with 0.
    void onTerminationRequested(int signalNumber);

signals:
    void sigShowErrorTip(const QString &tip);
    void sigRecord();
    void sigShowCheckDeviceDialog(bool show);

private:
    friend class ClassroomManagerTesting;

    static constexpr int kRoomInfoTimeoutMs = 10000;
    // The exit code of a replay whose engine could not start.
    static constexpr int kReplayFailedExitCode = 1;

    ClassroomManager();

    // Start-up.
    void onRoomInfoTimeout();
    void onRoomInfoError(const QString &text);
    void onRoomInfoReady();
    void onPlayback();
    bool isRoomInfoTooLate() const;
    void onShowErrorTip(const QString &tip);
    void raiseError(const QString &tip);
    // The event loop ends with the code; a run that has not left a class is then over.
    void endRun(int exitCode = 0);
    bool initRtcEngine();
    bool checkDevicesUnchanged();
    void enterClassroom();
    void joinChannel();
    void showSplash();
    void finishSplash();
    void ensureWindow();
    void onClassroomOpened();

    // Entering the class.
    void onMemberDeviceStatus();
    void enterClass(const QString &channel);
    void onRtcConnected();
    void showDeviceCheckOrEnter();
    void onDeviceCheckJoin(CheckDeviceStepDialog *dialog);
    void onDeviceCheckClosed(bool inClass);
    void enterOrShowClassroom();
    bool showClassroom();
    void checkXAudio();
    QString classChannel() const;

    // Errors and the end of the class.
    void onSyncChannelJoined();
    void onReconnecting(bool reconnecting);
    void onRtcError(int code, const QString &text);
    void onTimeOver();

    // The phase of the run.
    bool moveTo(SessionState next);

    // Leaving.
    void leave(LeaveReason reason);
    void killSelf();
    int scaledDelay(qint64 ms) const;

    // Controlling program.
    void connectMaster();
    void sendToMaster(const QString &event, const QVariantMap &data);
    void onMasterMessage(const QString &event, const QJsonObject &data);
    void onMasterQuit();

    qint64 liveId() const;

    QTimer m_roomInfoTimer;
    QPointer<SplashWindow> m_splash;
    QPointer<ClassRoomWidget> m_window;
    QPointer<QDialog> m_replayWindow; // while a past class plays
    QPointer<CheckDeviceStepDialog> m_deviceDialog;
    MasterConnection *m_master = nullptr;
    RecordSchedule *m_recordSchedule = nullptr;
    SyncChannelWatch *m_syncWatch = nullptr;
    LeaveRunner m_leaveRunner;
    std::unique_ptr<SessionProcess> m_process;
    QObject *m_timers = nullptr; // context of the delayed steps; replaced to cancel them
    double m_timerScale = 1.0;
    int m_roomInfoTimeoutMs = kRoomInfoTimeoutMs;
    SessionState m_state = SessionState::Idle;
    SessionFacts m_facts;
    int m_devices = DeviceModeClass; // ConfigModel::devices
    bool m_deviceCheckNeeded = false;
    // The synchronisation channel was joined before the classroom showed (the member is
    // still on its device check): the managers start once it shows.
    bool m_syncWaitsForClassroom = false;
};
