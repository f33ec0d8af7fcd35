// Renders the floating seat windows of a screen share (the row above and the column beside
// the shared screen), open with the teacher and three seated students, folded, and with the
// class recording running, to PNG files named after the DPI factor of the run.
// Usage: floatseats_screenshots <output folder>

#include "Forms/Seat/floatseatingwidget.h"
#include "Forms/Seat/seatingwidget.h"
#include "Forms/Seat/topfloatseatingwidget.h"
#include "app/Controls/dpiutil.h"
#include "managers/RecordManager/classrecording.h"
#include "Forms/Seat/seattilebuilder.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/usermanager.h"
#include "screenshots/screenshotcamera.h"
#include "screenshots/screenshotsetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>

namespace {

const QString kTeacher = QStringLiteral("t-1");

// Plays a member's join message and then reports video for the same id. The callers pass role 1
// for the teacher and 0 for students.
void member(const QString &id, const QString &name, int role)
{
    RoomcoreTesting::receiveFromMember(
        id, QStringLiteral("member"), QStringLiteral("join"),
        { { "userId", id }, { "nickname", name }, { "role", role } });
    emit RtcEngineManager::instance()->listener()->sigRealVideoAdd(id);
}

// Keeps handling events for at least the given time, so that timers, layout and painting go on,
// which a plain sleep would hold up.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Takes three pictures in a fixed order: open, folded and recording. The flag is a reference to
// the variable that the recording's query reads in main(), so changing it here changes what the
// window is told.
void shootWindow(ScreenshotCamera &camera, FloatSeatingWindow *window, const QString &name,
                 ClassRecording &recording, bool &recordingStarted)
{
    // The previous window left the flag true, and the first two pictures must show no recording.
    recordingStarted = false;
    window->setClassRecording(&recording);
    window->move(20, 30);
    window->show();
    settle(500);
    camera.shootShown(window, name);
    window->findChild<QCheckBox *>(QStringLiteral("btn_expand"))->click();
    settle(300);
    camera.shootShown(window, name + QStringLiteral("_folded"));
    // A second click unfolds the window again, so the recording is pictured with the seats open.
    window->findChild<QCheckBox *>(QStringLiteral("btn_expand"))->click();
    // Set before the signal, so that a slot asking the recording whether it has started already
    // gets true.
    recordingStarted = true;
    emit recording.sigRecord();
    settle(300);
    camera.shootShown(window, name + QStringLiteral("_recording"));
    window->hide();
}

} // namespace

// Returns 1 when there is no output folder or the camera reports a failure, otherwise 0. The room,
// the user and the seat manager are set up before the first member joins.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DpiUtil::init();
    const std::optional<QDir> folder = ScreenshotSetup::outputFolder(argc, argv);
    if (!folder)
        return 1;
    ScreenshotSetup::installApplicationStyle(app);
    RoomcoreTesting::resetRoom();
    RtcEngineManager::instance()->initEngine(0);
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(kTeacher);
    UserManager::instance()->setTeacherId(kTeacher);
    MemberManagerBase::current(); // listening before the members speak

    // The classroom's own seat column, hidden while the screen is shared.
    SeatingWidget mainSeats;
    mainSeats.initUi();
    QWidget board;
    UserVideoManager::instance()->setTileBuilder(new SeatTileBuilder);
    // The manager is given plain addresses of local objects, so the board and the main seats must
    // live as long as it uses them.
    UserVideoManager::instance()->setBoard(&board);
    UserVideoManager::instance()->setSeating(&mainSeats);
    UserVideoManager::instance()->initConnections();
    member(kTeacher, QStringLiteral("Teacher Lin"), 1);
    for (const char *name : { "李明", "Ada", "王小红" }) {
        const QString id = QStringLiteral("s-") + QString::fromUtf8(name);
        member(id, QString::fromUtf8(name), 0);
        // Joining alone is not enough: the teacher's message is what puts each student on a seat.
        RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("goon"), QStringLiteral("seat"),
                                           { { "userId", id }, { "goOn", true } });
    }
    settle(300);

    ScreenshotCamera camera(*folder, ScreenshotCamera::Backdrop::Checkered);
    ClassRecording recording;
    bool recordingStarted = false;
    recording.setStartedQuery([&recordingStarted] { return recordingStarted; });
    {
        // The block destroys this window before the next is built, while the recording, declared
        // outside, outlives both.
        TopFloatSeatingWidget top;
        shootWindow(camera, &top, QStringLiteral("TopFloatSeatingWidget"), recording,
                    recordingStarted);
    }
    {
        FloatSeatingWidget side;
        shootWindow(camera, &side, QStringLiteral("FloatSeatingWidget"), recording,
                    recordingStarted);
    }
    return camera.ok() ? 0 : 1;
}
