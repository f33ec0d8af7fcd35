// Renders the chat button, the monitor window, the seat column and the device settings to
// PNG files named after the DPI factor of the run.
// Usage: seat_chat_screenshots <output folder>

#include "Dialogs/ChatDialog/chatentry.h"
#include "Dialogs/MonitorDialog/monitordialog.h"
#include "Dialogs/SettingDialog/devicesetting.h"
#include "Forms/Seat/seatingwidget.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/systemdevicesource.h"
#include "screenshots/screenshotcamera.h"
#include "screenshots/screenshotsetup.h"

#include <QApplication>
#include <QDir>

namespace {

void students()
{
    MemberManagerBase::current(); // listening before the members speak
    for (const char *name : { "李明", "Ada", "王小红" }) {
        const QString id = QStringLiteral("s-") + QString::fromUtf8(name);
        RoomcoreTesting::receiveFromMember(
            id, QStringLiteral("member"), QStringLiteral("join"),
            { { "userId", id }, { "nickname", QString::fromUtf8(name) }, { "role", 0 } });
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DpiUtil::init();
    const std::optional<QDir> folder = ScreenshotSetup::outputFolder(argc, argv);
    if (!folder)
        return 1;
    RoomcoreTesting::resetRoom();
    // A machine without devices: the synthetic ones.
    for (auto kind :
         { RtcDeviceSource::Speaker, RtcDeviceSource::Microphone, RtcDeviceSource::Camera })
        RoomcoreTesting::setDevices(kind, SystemDeviceSource::orSynthetic(kind, {}));
    RtcEngineManager::instance()->initEngine(0);
    students();

    ScreenshotCamera camera(*folder);
    ChatEntry entry(nullptr);
    camera.shoot(&entry, QStringLiteral("ChatEntry"));
    MonitorDialog monitor;
    monitor.showMonitor();
    camera.shoot(&monitor, QStringLiteral("MonitorDialog"));
    SeatingWidget seats;
    seats.initUi();
    camera.shoot(&seats, QStringLiteral("SeatingWidget"));
    DeviceSetting settings(nullptr);
    camera.shoot(&settings, QStringLiteral("DeviceSetting"));
    return camera.ok() ? 0 : 1;
}
