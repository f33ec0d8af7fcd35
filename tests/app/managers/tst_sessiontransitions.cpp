// The session as moves between its states: from a given state, one event, the state it
// reaches and what that did on Roomcore, on the controlling program's socket and on the
// process (exit, forced end).

#include "fakemaster.h"
#include "sessionfixture.h"

#include "Dialogs/SettingDialog/checkdevicestepdialog.h"
#include "support/recording/enginerecordcalls.h"

#include "roomcore/roomstatusmanager.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/syncmanager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QTimer>

#include <csignal>
#include <functional>

using Event = std::function<void(FakeMaster &)>;
// Lets a std::function travel in the QVariant of a test table; without it addColumn<Event>() and
// QFETCH(Event, ...) do not compile. It stands at global scope because the macro specialises a Qt
// template there.
Q_DECLARE_METATYPE(Event)

namespace {

// Where a case starts.
enum class Start {
    // reach() leaves out ConfigManager's init() for this start alone, so the room information
    // comes only if the event brings it.
    WaitingForRoom, // no room information yet
    Joined, // channel joined, the engine's answers held back
    Entered, // the room entered, not connected yet
    StudentInClass,
    TeacherInClass, // recording
    PreviewInClass, // teacher
    DeviceCheckInClass, // the wizard on the way into a class
};

// The calls that show how far a move went, each once, in the order first made.
QStringList watchedCalls()
{
    // A filter only: the order of the result is that of the journal, not of this list.
    static const QStringList watched {
        "RtcEngineBase.joinChannel",        "RtcEngineBase.enterClassRoom",
        "RtcEngineBase.onChannelConnected", "RoomStatusManager.setClassOver",
        "RtcEngineBase.leaveChannel",       "ChatManager.stopSync"
    };
    QStringList calls;
    for (const RoomJournal::Entry &entry : RoomJournal::instance()->entries()) {
        const QString call = entry.className + QLatin1Char('.') + entry.operation;
        // Entries joinChannel, enterClassRoom, joinChannel give two names, joinChannel first: a
        // repeated call does not change the outcome of a case.
        if (watched.contains(call) && !calls.contains(call))
            calls.append(call);
    }
    return calls;
}

// The messages are compared as text, so key order and spacing count. A class gives its liveId as a
// number, a preview as a string.
const QString kClassClose = R"({"data":{"liveId":10001},"event":"classClose"})";
const QString kPreviewClose = R"({"data":{"liveId":"preview-10001"},"event":"classClose"})";
const QString kClassOver = R"({"data":{"liveId":10001},"event":"classOver"})";
const QString kQuit = R"({"data":{"liveId":10001},"event":"quit"})";
const QStringList kLeft { "RtcEngineBase.leaveChannel", "ChatManager.stopSync" };
// Besides leaving, the room is told that the class is over. The rows expect this where a teacher's
// class ends for good and where a preview is left, in this order.
const QStringList kClearedAndLeft { "RoomStatusManager.setClassOver", "RtcEngineBase.leaveChannel",
                                    "ChatManager.stopSync" };

} // namespace

class TstSessionTransitions : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_session.reset(); }
    void cleanup()
    {
        // QtTest runs cleanup() after each row, also after a failed one, so a session left halfway
        // does not reach into the next case.
        ClassroomManagerTesting::resetSession();
        SessionFixture::closeTopLevels();
    }

    void transitions_data();
    void transitions();

private:
    void reach(Start start, FakeMaster &master);

    SessionFixture m_session;
};

// Builds the session in the order the program needs: server time and options first, then the room
// information, then start(), then a wait for the starting point. A failed QVERIFY returns from
// this function only; transitions() then goes on to its own comparison of the state.
void TstSessionTransitions::reach(Start start, FakeMaster &master)
{
    // A fixed instant, so that the times below do not depend on the clock of the machine: the next
    // class is at 1700003600000, one hour later.
    const qint64 now = 1700000000000;
    RoomcoreTesting::setServerTime(now);
    SessionOptions options;
    options.masterPort = master.port();
    options.role = start == Start::TeacherInClass || start == Start::PreviewInClass ? 1 : 0;
    options.preview = start == Start::PreviewInClass;
    options.nextLiveTimeMs = now + 3600000;
    options.room.insert(QStringLiteral("startOffsetMinutes"), -5); // records at once
    // The same id that kPreviewClose expects as its liveId.
    options.room.insert(QStringLiteral("previewChannel"), QStringLiteral("preview-10001"));
    // No device has this name, so the saved choice cannot be met and the wizard comes up on the
    // way into the class. It has to be saved before start().
    if (start == Start::DeviceCheckInClass)
        LocalSetting::instance()->setLastCamera(QStringLiteral("Camera gone since"));
    const bool heldBack
        = start == Start::WaitingForRoom || start == Start::Joined || start == Start::Entered;
    if (heldBack)
        RoomcoreTesting::setRtcStateDelayMs(60000); // beyond the case: the test plays them
    m_session.configure(options);
    // The room information is there before start(), except where its arrival is the event under
    // test: the roomInformation event makes this same call later.
    if (start != Start::WaitingForRoom)
        ConfigManager::instance()->init();
    ClassroomManager::instance()->start();
    QVERIFY(master.waitConnected());
    switch (start) {
    case Start::WaitingForRoom:
        break;
    case Start::Joined:
    case Start::Entered:
        // The session state reads "joining" for both starts, so the journal has to tell that the
        // channel was really asked for.
        QVERIFY(QTest::qWaitFor([] {
            return RoomcoreTesting::wasCalled(QStringLiteral("RtcEngineBase"),
                                              QStringLiteral("joinChannel"));
        }));
        // The signal that the deviceStatus event sends: Entered is Joined with that move already
        // made.
        if (start == Start::Entered)
            emit StudentMemberManager::instance()->initDeviceStatus();
        break;
    case Start::DeviceCheckInClass:
        QVERIFY(QTest::qWaitFor([] {
            auto *wizard = SessionFixture::topLevel<CheckDeviceStepDialog>();
            return wizard && wizard->isVisible();
        }));
        break;
    default:
        QVERIFY(SessionFixture::waitClassShown());
        // The window may show before the sync is joined; waiting for both keeps the rest of the
        // joining out of the calls recorded for the event.
        QVERIFY(QTest::qWaitFor([] { return SyncManager::instance()->isJoined(); }));
        break;
    }
}

void TstSessionTransitions::transitions_data()
{
    // Start has no metatype declaration, so it travels as an int and transitions() casts it back.
    QTest::addColumn<int>("start");
    QTest::addColumn<Event>("event");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("messages");
    // How many exits are expected, each with code 0.
    QTest::addColumn<int>("exits");
    QTest::addColumn<int>("forcedEnds");
    QTest::addColumn<int>("recordingStops");

    auto row = [](const char *name, Start start, Event event, const char *before, const char *after,
                  const QStringList &calls, const QStringList &messages, int exits, int forcedEnds,
                  int recordingStops) {
        QTest::newRow(name) << int(start) << event << QString::fromLatin1(before)
                            << QString::fromLatin1(after) << calls << messages << exits
                            << forcedEnds << recordingStops;
    };
    const Event roomInformation = [](FakeMaster &) {
        ConfigManager::instance()->init();
    };
    const Event deviceStatus = [](FakeMaster &) {
        emit StudentMemberManager::instance()->initDeviceStatus();
    };
    const Event connected = [](FakeMaster &) {
        RoomcoreTesting::emitChannelState(QStringLiteral("10001"), rtc::ConnectionStateConnected);
    };
    // The order matters: close() does not return while the question is open, so the answer is
    // queued first and runs inside the question's own loop. With no question open, it does
    // nothing.
    const Event closeWindow = [](FakeMaster &) {
        // The window asks before leaving; the user answers "leave".
        QTimer::singleShot(0, [] {
            if (QWidget *question = QApplication::activeModalWidget()) {
                if (auto *leave
                    = question->findChild<QAbstractButton *>(QStringLiteral("btn_leave")))
                    leave->click();
            }
        });
        SessionFixture::window()->close();
    };
    const Event endClass = [](FakeMaster &) {
        emit SessionFixture::window()->sigQuitClass();
    };
    const Event timeOver = [](FakeMaster &) {
        emit RoomStatusManager::instance()->onTimeOver();
    };
    const Event noLongerTeacher = [](FakeMaster &) {
        ClassroomManager::instance()->onNoLongerTeacher();
    };
    const Event rtcError = [](FakeMaster &) {
        RoomcoreTesting::emitRtcError(-102, QStringLiteral("x"));
    };
    // Goes over the socket, so unlike the direct calls it takes effect only once the event loop
    // runs.
    const Event quit = [](FakeMaster &master) {
        master.send(R"({"event":"quit"})");
    };
    // Calls the handler directly, since a real signal would go to the test's own process.
    const Event terminate = [](FakeMaster &) {
        ClassroomManager::instance()->onTerminationRequested(SIGTERM);
    };
    const Event roomRefused = [](FakeMaster &) {
        emit ConfigManager::instance()->sigRoomInfoError(QStringLiteral("no such class"));
    };
    // Relies on reach() having waited until the wizard was visible; the pointer is not checked.
    const Event closeWizard = [](FakeMaster &) {
        SessionFixture::topLevel<CheckDeviceStepDialog>()->close();
    };

    // name, start, event, before, after, calls, messages, exits, forced ends, recording stops
    row("room information: the channel is joined", Start::WaitingForRoom, roomInformation,
        "waiting for room", "joining", { "RtcEngineBase.joinChannel" }, {}, 0, 0, 0);
    row("room information refused: the run ends", Start::WaitingForRoom, roomRefused,
        "waiting for room", "ended", {}, {}, 1, 0, 0);
    // The state is the same before and after; only the recorded call shows the move.
    row("first device status: the room is entered", Start::Joined, deviceStatus, "joining",
        "joining", { "RtcEngineBase.enterClassRoom" }, {}, 0, 0, 0);
    row("RTC connected: the classroom shows", Start::Entered, connected, "joining", "in class",
        { "RtcEngineBase.onChannelConnected" }, {}, 0, 0, 0);
    row("user closes the window", Start::TeacherInClass, closeWindow, "in class", "leaving", kLeft,
        { kClassClose }, 0, 1, 1);
    row("teacher ends the class", Start::TeacherInClass, endClass, "in class", "leaving",
        kClearedAndLeft, { kClassOver, kClassClose }, 0, 1, 1);
    row("class time over", Start::TeacherInClass, timeOver, "in class", "leaving", kClearedAndLeft,
        { kClassOver, kClassClose }, 0, 1, 1);
    // The controlling program hears classOver as with a teacher, but a student does not set the
    // room to over.
    row("student's class ended", Start::StudentInClass, endClass, "in class", "leaving", kLeft,
        { kClassOver, kClassClose }, 1, 1, 0);
    row("another teacher named", Start::TeacherInClass, noLongerTeacher, "in class", "leaving",
        kLeft, { kClassClose }, 0, 1, 1);
    row("fatal RTC error, notice closed", Start::StudentInClass, rtcError, "in class", "leaving",
        kLeft, { kClassClose }, 0, 1, 0);
    // The request is answered with quit in place of classClose, and the run exits without a forced
    // end.
    row("quit from the controlling program", Start::TeacherInClass, quit, "in class", "leaving",
        kLeft, { kQuit }, 1, 0, 1);
    // No channel was joined yet, so there is none to leave and no call is expected.
    row("quit before the room is known", Start::WaitingForRoom, quit, "waiting for room", "leaving",
        {}, { kQuit }, 1, 0, 0);
    row("termination signal", Start::StudentInClass, terminate, "in class", "leaving", kLeft,
        { kClassClose }, 1, 1, 0);
    row("termination signal in a preview", Start::PreviewInClass, terminate, "in class", "leaving",
        kClearedAndLeft, { kPreviewClose }, 1, 0, 0);
    row("preview window closed", Start::PreviewInClass, closeWindow, "in class", "leaving",
        kClearedAndLeft, { kPreviewClose }, 1, 0, 0);
    row("device-check wizard closed on the way in", Start::DeviceCheckInClass, closeWizard,
        "device check", "leaving", kLeft, { kClassClose }, 1, 1, 0);
}

void TstSessionTransitions::transitions()
{
    QFETCH(int, start);
    QFETCH(Event, event);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, messages);
    QFETCH(int, exits);
    QFETCH(int, forcedEnds);
    QFETCH(int, recordingStops);
    FakeMaster master;
    reach(Start(start), master);
    QCOMPARE(ClassroomManagerTesting::state(), before);
    // Drops the calls made on the way to the start, so that watchedCalls() sees those of the event
    // alone.
    RoomcoreTesting::clearJournal();
    m_session.exits.clear();
    EngineRecordCalls stops(EngineRecordCalls::Stops);

    event(master);
    // Some events only ask for the move, which then needs the event loop. Where before and after
    // are equal this returns at once.
    QVERIFY(QTest::qWaitFor([&] { return ClassroomManagerTesting::state() == after; }, 2000));
    // The forced end after leaving (10 s, scaled to 10 ms): awaited where it is expected,
    // else given ten times its time to show up wrongly.
    if (forcedEnds > 0)
        (void)QTest::qWaitFor([&] { return m_session.kills >= forcedEnds; }, 5000);
    else
        QTest::qWait(100);

    // Compared again after the wait above: the state must also have stayed there.
    QCOMPARE(ClassroomManagerTesting::state(), after);
    QCOMPARE(watchedCalls(), calls);
    QCOMPARE(master.received(), messages);
    // One expected exit gives {0}, none gives {}; a single exit with code 3 fails, although the
    // count is right.
    QCOMPARE(m_session.exits, QVector<int>(exits, 0));
    QCOMPARE(m_session.kills, forcedEnds);
    QCOMPARE(stops.size(), recordingStops);
}

QTEST_MAIN(TstSessionTransitions)
#include "tst_sessiontransitions.moc"
