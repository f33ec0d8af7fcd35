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

#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdio>

namespace {

bool shoot(QWidget *widget, const QDir &folder, const QString &name)
{
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget)) {
        std::fprintf(stderr, "%s: window never exposed\n", qPrintable(name));
        return false;
    }
    QTest::qWait(50);
    const QString file = folder.filePath(
        name + QStringLiteral("_x") + QString::number(DpiUtil::factor()) + QStringLiteral(".png"));
    const bool saved = widget->grab().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(file));
    widget->hide();
    return saved;
}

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
    QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots"));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    RoomcoreTesting::resetRoom();
    // A machine without devices: the synthetic ones.
    for (auto kind :
         { RtcDeviceSource::Speaker, RtcDeviceSource::Microphone, RtcDeviceSource::Camera })
        RoomcoreTesting::setDevices(kind, SystemDeviceSource::orSynthetic(kind, {}));
    RtcEngineManager::instance()->initEngine(0);
    students();

    bool ok = true;
    ChatEntry entry(nullptr);
    ok = shoot(&entry, folder, QStringLiteral("ChatEntry")) && ok;
    MonitorDialog monitor;
    monitor.showMonitor();
    ok = shoot(&monitor, folder, QStringLiteral("MonitorDialog")) && ok;
    SeatingWidget seats;
    seats.initUi();
    ok = shoot(&seats, folder, QStringLiteral("SeatingWidget")) && ok;
    DeviceSetting settings(nullptr);
    ok = shoot(&settings, folder, QStringLiteral("DeviceSetting")) && ok;
    return ok ? 0 : 1;
}
