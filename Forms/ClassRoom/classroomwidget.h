#pragma once

#include "app/Controls/tdialog.h"
#include "roomcore/rtctypes.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTimer>

class ChatEntry;
class ClassRoomOverWidget;
class ClientInfo;
class ConfirmDialog;
class DCommonMessageBox;
class DeviceMonitor;
class FenzInactiveDialog;
class MonitorDialog;
class NetworkDialog;
class TeacherAwayPrompt;
class QEvent;
class QMenu;
class User;

namespace Ui {
class ClassRoomWidget;
}

// The one classroom window, for the teacher and the students, live or in preview: the
// title bar on top and the main panel below.  The session manager creates it, shows it,
// and ends it; what the window asks of the session it emits as a signal, which the
// session manager connects.  The title bar's handlers live in classroomwidget_titlebar.cpp,
// the reconnecting state and the focus-mode offer in classroomwidget_reconnect.cpp.
class ClassRoomWidget : public TDialog
{
    Q_OBJECT
public:
    explicit ClassRoomWidget(QWidget *parent = nullptr);
    ~ClassRoomWidget() override;

    // Titles longer than 10 characters are cut to 10 followed by "...".
    void setClassTitle(const QString &title);
    QString classTitle() const;
    void showClassroom();
    void prepareCoursewarePackage();
    void openClassroom();
    void checkH5Resouce();
    void setForeground();
    void showReconnecting(bool show);
    void resendStageUp();
    void startDeviceMonitor();
    void setFocusModeButtonVisible(bool on);
    // Where the board and the slides show, drawn once the classroom opens.
    QWidget *boardArea() const;
    void showFocusModeTip(bool devicePoor);
    void showClassOver();

public slots:
    // The forced-exit notice with the tip (an empty tip: "disconnected from the
    // classroom"), then leaving; only the first call shows the notice.
    void showErrorTipAndExit(const QString &tip = QString());
    void onNetworkStatus(rtc::NetworkState state, int delay);
    void onCpuUsageChange();
    void onMouseEvent(bool bEnter);
    void onSetting();
    void onRecord();
    // The session's recording has started: the record button is disabled.
    void onRecordStarted();
    void onMuteMic(bool clicked);
    void onSwitchCamera(bool clicked);
    void onShowMicMenu();
    void onShowCameraMenu();
    void onClose();
    void onWindowsResize();
    void onUpdateOnlineMember();
    void onLiveTimeUpdate(bool classStarted, qint64 liveTime, bool showEndTime, qint64 endTime);

signals:
    void sigLeaveClassroom();
    void sigStopSync();
    void sigQuitClass();
    // A teacher's class (not a preview) has opened: the recording schedule starts.
    void sigStartRecord();
    // The classroom has opened: its panels and board are shown and about to be drawn.
    void sigClassroomOpened();
    // A preview class is being closed; the window stays until its owner closes the class.
    void sigClosePreview();
    // The record button: the session starts recording now.
    void sigRecord();
    // The settings open: the session hides its recording tip.
    void sigHideRecordTip();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool hittstTitlebar(const QPoint &pos) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void initTitleBar();
    void connectTitleBar();
    void connectEngineSignals();
    void startCpuTimer();
    void placeNetworkDialog();
    void showClientInfo();
    void toggleMonitor();
    void onClockTick();
    void onMicrophoneMuted(bool muted);
    void onCameraSwitched(bool opened);
    // The own join came back: a camera the member switched off before (-1, its own
    // switch, kept by the class) stays off in the engine and on the button.
    void followOwnCamera(const User &user);
    void addDeviceMenuTitle(QMenu *menu, const QString &text);
    void addSettingEntry(QMenu *menu);
    void popupUnder(QMenu *menu, QWidget *button);
    void showEndTimeWarning();
    bool confirmExit();
    void pasteImage();
    void leaveReconnecting();
    void placeOverBoard(QWidget *notice) const;
    // Leaves the class from a question of the window (reconnecting, the teacher away).
    void leaveByChoice();
    void onReconnectTimeout();
    void onFocusModeTipFinished(bool devicePoor, int result);
    bool isInTitleStrip(const QPoint &pos) const;
    void setTopMargins(bool maximised);

    Ui::ClassRoomWidget *ui = nullptr;
    bool m_isMax = false;
    bool m_reconnecting = false;
    bool m_focusTipArmed = true;
    QPointer<FenzInactiveDialog> m_inactiveDialog;
    bool m_exiting = false;
    QTemporaryDir m_tempDir;
    NetworkDialog *m_networkDialog = nullptr;
    QElapsedTimer m_cpuLogTime;
    QElapsedTimer m_networkLogTime;
    QTimer m_reconnectTimer;
    QTimer m_clockTimer;
    ClassRoomOverWidget *m_classOverWidget = nullptr;
    TeacherAwayPrompt *m_teacherAway = nullptr; // students only
    ChatEntry *m_chatEntry = nullptr; // unless the main panel has a chat column
    ConfirmDialog *m_reconnectDialog = nullptr;
    ClientInfo *m_clientInfo = nullptr;
    QPointer<MonitorDialog> m_monitorDialog; // a window of its own
    DeviceMonitor *m_deviceMonitor = nullptr;
    bool m_monitorShown = false;
    bool m_preview = false;
    // The end-time warning: one box, shown again while the warning holds.
    QPointer<DCommonMessageBox> m_endTimeBox;
};
