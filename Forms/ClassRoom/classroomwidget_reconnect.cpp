// The reconnecting state of the classroom window, the stage re-sent after a reconnect and
// the focus-mode offer to students on a weak computer or network.
#include "Forms/ClassRoom/classroomwidget.h"
#include "ui_classroomwidget.h"

#include "Dialogs/ConfirmDialog/confirmdialog.h"
#include "Dialogs/FenzInactiveDialog/fenzinactivedialog.h"
#include "Dialogs/FocusModeDialog/focusmodedialog.h"
#include "app/Util/commonhelper.h"
#include "app/Util/systeminfo.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/devicemonitor.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomconstants.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/stagemanager.h"
#include "roomcore/usermanager.h"
#include "stavelog/stavelog.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QPointer>
#include <QRect>

#include <glog/logging.h>

namespace {

// Serves twice: as the wait from the start of reconnecting to the first question, and as the pause
// before asking again after "keep waiting".
constexpr int kReconnectPromptMs = 5000;
// The reconnect prompt ended from outside: nothing to do.
constexpr int kPromptEndedOutside = 2;

// The memory-based offer is made once per process, and not after focus mode was found on.
bool deviceTipOffered = false;

// Sends one event whose data is a JSON object with the button and the page it was pressed on.
void report(const QString &event, const QString &button, const QString &page)
{
    Stavelog::instance()->report(
        event,
        jsonToString(QJsonObject { { QStringLiteral("button_name"), button },
                                   { QStringLiteral("page_name"), page } }));
}

// On stage at its known place, or at the default one.
void stageUpAgain(const QString &userId)
{
    QRect rect(10, 20, 400, 300);
    StageManager::instance()->getUserRect(userId, rect);
    StageManager::instance()->userStageUp(userId, rect, 0);
}

} // namespace

// Leaves the reconnecting state wherever it stands: notice hidden, good icon back, no
// countdown, an open prompt ended without effect.
void ClassRoomWidget::leaveReconnecting()
{
    if (m_inactiveDialog)
        m_inactiveDialog->hide();
    // Cleared before onNetworkStatus() so that the handler already sees the new state;
    // showReconnecting() keeps the same order when setting it.
    m_reconnecting = false;
    onNetworkStatus(static_cast<rtc::NetworkState>(1), 1);
    // Without this the question could still open after the connection is back.
    m_reconnectTimer.stop();
    // Ends the exec() that is waiting in onReconnectTimeout(). The code 2 matches neither of its
    // branches, so the countdown is not restarted and the class is not left.
    if (m_reconnectDialog && m_reconnectDialog->isVisible())
        m_reconnectDialog->done(kPromptEndedOutside);
}

void ClassRoomWidget::showReconnecting(bool show)
{
    // Handled before the exit check, so the state can still be cleaned up while the window is
    // exiting; only entering it is refused then.
    if (!show) {
        leaveReconnecting();
        return;
    }
    if (m_exiting)
        return;
    if (m_inactiveDialog) {
        // Placed before it is shown, so the notice does not appear elsewhere and then jump.
        placeOverBoard(m_inactiveDialog);
        m_inactiveDialog->show();
        m_inactiveDialog->raise();
    }
    m_reconnecting = true;
    onNetworkStatus(static_cast<rtc::NetworkState>(0), -1);
    // Starting a running timer begins the wait anew: calls at 0 and 3 seconds bring the question
    // at 8 seconds, not at 5.
    m_reconnectTimer.start(kReconnectPromptMs);
}

// A window of its own (the notice has no parent) goes over this window's board, as the
// toasts do, not in the middle of the screen: with several programs or screens the
// notice belongs to its own classroom.
void ClassRoomWidget::placeOverBoard(QWidget *notice) const
{
    const QWidget *board = findChild<QWidget *>(QStringLiteral("board"));
    // Falls back to the whole window while the board is hidden. If the window is hidden as well,
    // the notice stays where it was.
    const QWidget *reference = board && board->isVisible() ? board : this;
    if (!reference->isVisible())
        return;
    // The size has to be settled before centring. A 400 x 200 notice over a 1000 x 700 board at
    // global (200, 100) is offset by (300, 250) and lands at (500, 350).
    notice->adjustSize();
    const QSize size = notice->size();
    notice->move(reference->mapToGlobal(QPoint(0, 0))
                 + QPoint((reference->width() - size.width()) / 2,
                          (reference->height() - size.height()) / 2));
}

void ClassRoomWidget::onReconnectTimeout()
{
    // Built at the first timeout and reused for later ones, which is why leaveReconnecting() tests
    // both that it exists and that it is visible.
    if (!m_reconnectDialog) {
        m_reconnectDialog = new ConfirmDialog(this, tr("Network reconnecting..."),
                                              tr("exit classroom"), tr("keep waiting"), false);
        m_reconnectDialog->setObjectName(QStringLiteral("ReconnectDialog"));
        m_reconnectDialog->setBackgroundColor(QColor(255, 255, 255, 255));
    }
    // The window can be destroyed while the question is open, so no member may be touched after
    // exec() until this pointer has been checked.
    QPointer<ClassRoomWidget> self(this);
    const int result = m_reconnectDialog->exec();
    if (!self)
        return;
    // 0 waits another round and 1 leaves the class. Any other result, such as the 2 from
    // leaveReconnecting(), does nothing.
    if (result == 0) {
        LOG(INFO) << "[ClassRoomWidget] close confirm: continue";
        m_reconnectTimer.start(kReconnectPromptMs);
    } else if (result == 1) {
        LOG(INFO) << "[ClassRoomWidget] close confirm: exit";
        leaveByChoice();
    }
}

void ClassRoomWidget::leaveByChoice()
{
    // Set before reject(), so that if this proves to be the last window, closing it ends the
    // application.
    QGuiApplication::setQuitOnLastWindowClosed(true);
    // The notice has no parent and would not disappear with this window, so it is hidden first.
    leaveReconnecting();
    emit sigLeaveClassroom();
    reject();
}

void ClassRoomWidget::resendStageUp()
{
    if (!UserManager::isTeacherRole())
        return;
    const QString minorId = QString(room::secondCameraUserId);
    StageManager *stage = StageManager::instance();
    // The second camera needs a device besides the main one. With two cameras listed it is sent
    // again at its place; with one, or without an engine, it is taken off the stage instead.
    if (stage->isUserStageUp(minorId)) {
        RtcEngineBase *rtc = RtcEngineManager::instance()->engine();
        if (!rtc || rtc->cameraList().size() < 2) {
            LOG(INFO) << "stage down minor camera because of no camera";
            stage->userStageDown(minorId);
        } else {
            stageUpAgain(minorId);
            LOG(INFO) << "resend stage up id:" << minorId.toStdString();
        }
    }
    const QString ownId = UserManager::instance()->userId();
    // Checked apart from the second camera: the teacher's own video is sent again only if it was
    // on stage, whatever happened above.
    if (stage->isUserStageUp(ownId))
        stageUpAgain(ownId);
}

void ClassRoomWidget::setFocusModeButtonVisible(bool on)
{
    // Asking for the button has no effect for anyone but a student; hiding it works for all roles.
    ui->focus_mode->setVisible(on && UserManager::isStudentRole());
}

void ClassRoomWidget::startDeviceMonitor()
{
    // Once the exit notice is up the class is over: no offer may stand in front of it.
    if (UserManager::isTeacherRole() || m_exiting)
        return;
    LocalSetting *settings = LocalSetting::instance();
    // Focus mode is already on, so there is nothing to offer. Marking the memory offer as made
    // keeps it from appearing later in this process if the mode is switched off.
    if (settings->isFocusMode()) {
        if (m_deviceMonitor)
            m_deviceMonitor->stop();
        deviceTipOffered = true;
        return;
    }
    // The limit is inclusive: a computer reporting 4.0 gets the offer, one reporting 8.0 does not.
    // A stored "not remind" suppresses it as well.
    if (!settings->isForbidShowFocusTip() && !deviceTipOffered && totalMemoryGb <= 4.0f) {
        // showFocusModeTip() blocks in a dialog, during which this window may be destroyed. The
        // flag set after it is a file-level variable, so it can be written before the check;
        // members cannot.
        QPointer<ClassRoomWidget> self(this);
        showFocusModeTip(true);
        deviceTipOffered = true;
        if (!self)
            return;
    }
    // Cleared when the student cancels the network tip, after which this window no longer starts
    // the monitor.
    if (!m_focusTipArmed)
        return;
    // Created and connected once. Connecting on every start would show the tip several times for a
    // single warning.
    if (!m_deviceMonitor) {
        m_deviceMonitor = new DeviceMonitor;
        connect(m_deviceMonitor, &DeviceMonitor::sigShowWarning, this,
                [this] { showFocusModeTip(false); });
    }
    m_deviceMonitor->start();
}

void ClassRoomWidget::showFocusModeTip(bool devicePoor)
{
    if (m_exiting || !DataCenter::instance()->getClassroomModel())
        return;
    const QString title = tr("focus mode");
    const QString message = devicePoor
        ? tr("The performance of the device is insufficient. For a smoother experience, it is "
             "recommended that you turn on the focus mode. In this mode, you cannot see other "
             "classmates, but you can interact with the teacher normally.\r\nYou can also set "
             "the page to switch focus mode on its own.")
        : tr("Currently your network is unstable or your computer performance is insufficient, "
             "it is recommended to switch to focus mode. In focus mode, you will not be able to "
             "see other students, but you can interact with the teacher normally.");
    const QString cancel = devicePoor ? tr("not remind") : tr("cancel");
    const QString normal = devicePoor ? tr("normal mode") : QString();
    QPointer<FocusModeDialog> dialog
        = new FocusModeDialog(this, title, message, cancel, tr("focus mode"), normal, false);
    // The answer arrives through this signal, not through the return value of exec(), so it must
    // be connected before the dialog runs.
    connect(dialog, &FocusModeDialog::sigFinished, this,
            [this, devicePoor](int result) { onFocusModeTipFinished(devicePoor, result); });
    dialog->exec();
    // If the window was destroyed during exec(), its child dialog is already gone and the pointer
    // is null, which delete accepts.
    delete dialog;
}

void ClassRoomWidget::onFocusModeTipFinished(bool devicePoor, int result)
{
    const QString page = devicePoor ? QStringLiteral("设备弹窗") : QStringLiteral("网络弹窗");
    const QString event
        = devicePoor ? QStringLiteral("设备弹窗专注模式") : QStringLiteral("网络弹窗专注模式");
    switch (result) {
    // The same code has two meanings. On the device tip it stores "not remind" in the local
    // settings; on the network tip it only disarms this window and stops its monitor.
    case -1:
        if (devicePoor) {
            LOG(INFO) << "[ClassRoomWidget] enter focus mode: not remind";
            LocalSetting::instance()->setForbidShowFocusTip(true);
        } else {
            LOG(INFO) << "[ClassRoomWidget] enter focus mode: cancel";
            m_focusTipArmed = false;
            if (m_deviceMonitor)
                m_deviceMonitor->stop();
        }
        report(event, devicePoor ? QStringLiteral("不再提示") : QStringLiteral("取消"), page);
        break;
    case 1:
        LOG(INFO) << "[ClassRoomWidget] enter focus mode: focus";
        // The setting is stored before the video manager is told, so code that reads it during the
        // change finds the new value.
        LocalSetting::instance()->setFocusMode(true);
        UserVideoManager::instance()->onFocusModeChanged(true);
        setFocusModeButtonVisible(true);
        report(event, QStringLiteral("开启专注模式"), page);
        break;
    // Nothing changes apart from the report. The texts are the device ones because only that tip
    // names a "normal mode" button.
    case 0:
        LOG(INFO) << "[ClassRoomWidget] enter focus mode: normal";
        report(QStringLiteral("设备弹窗专注模式"), QStringLiteral("普通模式"),
               QStringLiteral("设备弹窗"));
        break;
    // Any other result changes no setting and reports nothing.
    default:
        break;
    }
}
