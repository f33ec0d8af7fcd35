// Renders the chat button, the monitor window, the seat column and the device settings to
// PNG files named after the DPI factor of the run.
// Usage: seat_chat_screenshots <output folder>

#include "Dialogs/ChatDialog/chatentry.h"
#include "Dialogs/MonitorDialog/monitordialog.h"
#include "Dialogs/SettingDialog/devicesetting.h"
#include "Forms/Seat/seatingwidget.h"
#include "app/Controls/dpiutil.h"
#include "Forms/Seat/seattilebuilder.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/usermanager.h"
#include "roomcore/systemdevicesource.h"
#include "screenshots/screenshotcamera.h"
#include "screenshots/screenshotsetup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>

namespace {

// Lets three members join by messages. Each id is "s-" and the name, so Ada becomes s-Ada, the id
// that seatsAndStage() takes for the local user; the ids in both functions have to match.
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

// The local student, seated and on stage, beside two seated classmates without video.
void seatsAndStage(ScreenshotCamera &camera)
{
    // The seat and stage messages below come from t-1, so that id is made the teacher's before
    // they are received.
    UserManager::instance()->setTeacherId(QStringLiteral("t-1"));
    const QString self = QStringLiteral("s-Ada");
    UserManager::instance()->setUserId(self);
    QWidget room;
    room.setObjectName(QStringLiteral("room"));
    room.setStyleSheet(QStringLiteral("#room{background: #1B1638;}"));
    auto *row = new QHBoxLayout(&room);
    auto *board = new QWidget(&room);
    board->setFixedSize(620, 420);
    board->setAttribute(Qt::WA_StyledBackground);
    board->setObjectName(QStringLiteral("board"));
    // The #board selector keeps the colour to this one widget; without it, widgets placed on the
    // board would take the background too.
    board->setStyleSheet(QStringLiteral("#board{background: #F4F4F4;}"));
    auto *seats = new SeatingWidget(&room);
    seats->initUi();
    row->addWidget(board);
    row->addWidget(seats);
    room.resize(840, 460);
    // The tile builder, the board and the seating are all set before the connections are made, so
    // they are in place when the first signal or message arrives.
    UserVideoManager::instance()->setTileBuilder(new SeatTileBuilder);
    UserVideoManager::instance()->setBoard(board);
    UserVideoManager::instance()->setSeating(seats);
    UserVideoManager::instance()->initConnections();
    for (const char *name : { "李明", "Ada", "王小红" }) {
        const QString id = QStringLiteral("s-") + QString::fromUtf8(name);
        // The member's video is announced first, and then the teacher's message gives the seat.
        // This is done for all three, the local user included.
        emit RtcEngineManager::instance()->listener()->sigRealVideoAdd(id);
        RoomcoreTesting::receiveFromMember(QStringLiteral("t-1"), QStringLiteral("goon"),
                                           QStringLiteral("seat"),
                                           { { "userId", id }, { "goOn", true } });
    }
    // Puts the local student on the stage at (40, 40) with a size of 400 by 300. It reaches to x
    // 440 and y 340, well within the board of 620 by 420.
    RoomcoreTesting::receiveFromMember(
        QStringLiteral("t-1"), QStringLiteral("stage"), QStringLiteral("up"),
        { { "userId", self }, { "x", 40 }, { "y", 40 }, { "w", 400 }, { "h", 300 } });
    room.show();
    QElapsedTimer clock;
    clock.start();
    // Handles events for at least 800 ms, so that the tiles are created, laid out and painted
    // before the picture is taken.
    while (clock.elapsed() < 800)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    camera.shoot(&room, QStringLiteral("SeatsAndStage"));
}

} // namespace

// Sets devices before the engine starts and lets the members join before any widget is built, then
// photographs the widgets one after another. The order matters for the last two pictures, since
// seatsAndStage() changes the shared user.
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
    // Started after the three kinds of device are set, so that the engine finds them from the
    // beginning.
    RtcEngineManager::instance()->initEngine(0);
    students();

    ScreenshotCamera camera(*folder);
    ChatEntry entry(nullptr);
    camera.shoot(&entry, QStringLiteral("ChatEntry"));
    MonitorDialog monitor;
    monitor.showMonitor();
    camera.shoot(&monitor, QStringLiteral("MonitorDialog"));
    // A column of its own, taken before any member has been given a seat; seatsAndStage() builds
    // another one for the room.
    SeatingWidget seats;
    seats.initUi();
    camera.shoot(&seats, QStringLiteral("SeatingWidget"));
    // Leaves s-Ada as the local user and t-1 as the teacher, so the device settings below are
    // shown for that user.
    seatsAndStage(camera);
    DeviceSetting settings(nullptr);
    camera.shoot(&settings, QStringLiteral("DeviceSetting"));
    // The camera gathers the failures of all pictures, so a single bad one makes the whole run
    // return 1.
    return camera.ok() ? 0 : 1;
}
