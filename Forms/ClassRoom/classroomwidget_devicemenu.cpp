// The device menus of the classroom window's title bar (microphone and speaker, camera)
// and the settings dialog they lead to.  Every choice goes to the RTC engine.
#include "Forms/ClassRoom/classroomwidget.h"
#include "ui_classroomwidget.h"

#include "Dialogs/SettingDialog/devicesetting.h"
#include "app/Controls/tlabel.h"
#include "app/Controls/tmenu.h"
#include "app/Global/windownames.h"
#include "app/Util/windowsmanager.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/localsetting.h"
#include "roomcore/membermanager.h"
#include "roomcore/roomconstants.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/stagemanager.h"
#include "roomcore/usermanager.h"

#include <QAction>
#include <QPointer>
#include <QWidgetAction>

namespace {

// Both menus are rebuilt on every opening, so a tick shows the engine's state at that moment.
// Clicking toggles the tick, but the handlers ignore the new checked value. The menu owns the
// returned action.
QAction *addCheckableEntry(QMenu *menu, const QString &text, bool checked)
{
    QAction *action = menu->addAction(text);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

// Stands in for a device list that came back empty. Being disabled, the entry cannot be triggered,
// so callers connect nothing to it.
void addNoDeviceEntry(QMenu *menu, const QString &text)
{
    QAction *action = addCheckableEntry(menu, text, false);
    action->setEnabled(false);
}

} // namespace

void ClassRoomWidget::addDeviceMenuTitle(QMenu *menu, const QString &text)
{
    auto *label = new TLabel(text, menu);
    label->setScaledQss(QStringLiteral(":/qss/DeviceMenuLabel"));
    auto *title = new QWidgetAction(menu);
    // The action takes ownership of the label. Disabling the action keeps the heading from being
    // chosen like a device.
    title->setDefaultWidget(label);
    title->setEnabled(false);
    menu->addAction(title);
}

void ClassRoomWidget::addSettingEntry(QMenu *menu)
{
    menu->addSeparator();
    QAction *setting = addCheckableEntry(menu, tr("setting"), false);
    connect(setting, &QAction::triggered, this, &ClassRoomWidget::onSetting);
}

// The menu's top centre at the button's bottom centre.
void ClassRoomWidget::popupUnder(QMenu *menu, QWidget *button)
{
    // Call this after the last entry is added: the menu is not shown yet, so its width comes from
    // sizeHint(), which depends on the entries. With a button 40 wide at global x 500 and a menu
    // 200 wide, x is 500 + 20 - 100 = 420.
    const QPoint origin = button->mapToGlobal(QPoint(0, 0));
    const int x = origin.x() + button->width() / 2 - menu->sizeHint().width() / 2;
    const int y = origin.y() + button->height();
    menu->popup(QPoint(x, y));
}

void ClassRoomWidget::onShowMicMenu()
{
    RtcEngineBase *rtc = RtcEngineManager::instance()->engine();
    if (!rtc)
        return;
    auto *menu = new TMenu(this);
    menu->setObjectName(QStringLiteral("MicrophoneMenu"));
    // popup() returns at once, so nothing in this method can delete the menu after use; closing it
    // does.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setScaledQss(QStringLiteral(":/qss/DeviceMenu"));

    addDeviceMenuTitle(menu, tr("select microphone"));
    const QVector<RtcDeviceInfo> microphones = rtc->microphoneList();
    if (microphones.isEmpty()) {
        addNoDeviceEntry(menu, tr("no microphone"));
    } else {
        const QString current = rtc->getCurrentMicrophone();
        const bool muted = rtc->isLocalAudioMuted();
        for (const RtcDeviceInfo &device : microphones) {
            // A muted microphone is not ticked even when it is the current one; the tick moves to
            // the disable entry below. With B current and muted, neither A nor B is ticked.
            QAction *entry = addCheckableEntry(menu, device.name, device.id == current && !muted);
            const QString id = device.id;
            connect(entry, &QAction::triggered, this, [id] {
                // The engine is fetched again at click time, because the menu stays open after
                // this method returns and the pointer taken above may no longer hold.
                RtcEngineBase *engine = RtcEngineManager::instance()->engine();
                if (!engine)
                    return;
                engine->selectMicrophone(id);
                // Picking a microphone also ends the muted state, so a device entry is the way
                // back from the disable entry.
                engine->muteLocalAudio(false);
            });
        }
        // Offered only when there is a microphone. It mutes the local audio and leaves the
        // selected device as it is.
        QAction *disable = addCheckableEntry(menu, tr("disable"), muted);
        connect(disable, &QAction::triggered, this, [] {
            if (RtcEngineBase *engine = RtcEngineManager::instance()->engine())
                engine->muteLocalAudio(true);
        });
    }

    menu->addSeparator();
    addDeviceMenuTitle(menu, tr("select speaker"));
    const QVector<RtcDeviceInfo> speakers = rtc->speakerList();
    if (speakers.isEmpty()) {
        addNoDeviceEntry(menu, tr("no speaker"));
    } else {
        const QString current = rtc->getCurrentSpeaker();
        for (const RtcDeviceInfo &device : speakers) {
            // Speakers have no disable entry, so the tick depends on the id alone.
            QAction *entry = addCheckableEntry(menu, device.name, device.id == current);
            const QString id = device.id;
            connect(entry, &QAction::triggered, this, [id] {
                if (RtcEngineBase *engine = RtcEngineManager::instance()->engine())
                    engine->selectSpeaker(id);
            });
        }
    }
    addSettingEntry(menu);
    popupUnder(menu, ui->btn_mic_more);
}

void ClassRoomWidget::onShowCameraMenu()
{
    RtcEngineBase *rtc = RtcEngineManager::instance()->engine();
    if (!rtc)
        return;
    auto *menu = new TMenu(this);
    menu->setObjectName(QStringLiteral("CameraMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setScaledQss(QStringLiteral(":/qss/DeviceMenu"));

    addDeviceMenuTitle(menu, tr("select camera"));
    const QVector<RtcDeviceInfo> cameras = rtc->cameraList();
    // Read while the menu is built and captured by the entries below: it is the camera to return
    // to if the chosen one cannot be opened.
    const QString main = rtc->getCurrentMainCamera();
    const QString minor = rtc->getCurrentMinorCamera();
    const bool minorOnStage
        = StageManager::instance()->isUserStageUp(QString(room::secondCameraUserId));
    if (cameras.isEmpty()) {
        addNoDeviceEntry(menu, tr("no camera"));
    } else {
        const bool open = rtc->isCameraOpen();
        for (const RtcDeviceInfo &device : cameras) {
            // While the second camera is on stage, its device is left out, so it cannot also be
            // picked as the main one. With A as main and B on stage as minor, the menu lists A
            // only; once B is off the stage, both are listed.
            if (minorOnStage && device.id == minor)
                continue;
            QAction *entry = addCheckableEntry(menu, device.name, device.id == main && open);
            const QString id = device.id;
            connect(entry, &QAction::triggered, this, [id, main] {
                RtcEngineBase *engine = RtcEngineManager::instance()->engine();
                if (!engine)
                    return;
                // Back to the camera in use when the chosen one fails.  When that fails
                // too the engine has reported the camera failed: that is no state to
                // announce to the class.
                if (!engine->selectCamera(id, true) && !engine->selectCamera(main, true))
                    return;
                // Reached when either selection succeeded, so the class is told 1 after a fall
                // back to the previous camera too. The disable entry sends -1.
                MemberManager::instance()->updateCamera(UserManager::instance()->userId(), 1);
                UserVideoManager::instance()->startSelfVideo(true);
            });
        }
        QAction *disable = addCheckableEntry(menu, tr("disable"), !open);
        connect(disable, &QAction::triggered, this, [] {
            if (RtcEngineBase *engine = RtcEngineManager::instance()->engine())
                engine->closeCamera();
            // Runs with or without an engine: the class learns that the camera is off, and the
            // stored last camera is overwritten, even when there was nothing to close.
            MemberManager::instance()->updateCamera(UserManager::instance()->userId(), -1);
            LocalSetting::instance()->setLastCamera(QString());
        });
    }
    addSettingEntry(menu);
    popupUnder(menu, ui->btn_camera_more);
}

void ClassRoomWidget::onSetting()
{
    // Emitted before exec(), which does not return until the settings are closed.
    emit sigHideRecordTip();
    QWidget *player = WindowsManager::findWidget(WindowName::AudioPlayerDialog);
    // The visibility check matters because showMinimized() would bring a hidden player back as a
    // minimised window.
    if (player && player->isVisible())
        player->showMinimized();
    // The dialog is a child of this window and exec() runs its own event loop. If the window is
    // destroyed meanwhile, the dialog goes with it, the pointer turns null and the delete does
    // nothing. Nothing after exec() may use a member.
    QPointer<DeviceSetting> setting = new DeviceSetting(this);
    setting->exec();
    delete setting;
}
