// A class session from the room information to the window on the local room: the order
// of the steps per engine type, the device decision and the preview rule.

#include "sessionfixture.h"

#include "Dialogs/PlaybackDialog/playbackdialog.h"
#include "Dialogs/SettingDialog/checkdevicestepdialog.h"
#include "Forms/Replay/replaywidget.h"
#include "app/Controls/dpiutil.h"
#include "app/Splash/splashwindow.h"

#include "roomcore/eventtracting.h"
#include "roomcore/membermanager.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtccameraroad.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/syncmanager.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QSignalSpy>

#include <csignal>

namespace {

// How long a window left open after the run was asked to end is given before the test
// closes it itself.
constexpr int kLeftOpenMs = 5000;

// Gives the engine calls by name alone, in journal order. Callers compare a prefix through mid(0,
// 3), which yields a shorter list when fewer calls were made, so a missing step fails the
// comparison instead of reading past the end.
QStringList rtcCalls()
{
    QStringList names;
    for (const RoomJournal::Entry &entry : RoomcoreTesting::calls(QStringLiteral("RtcEngineBase")))
        names.append(entry.operation);
    return names;
}

// Looks only at the first recorded call of the operation, so a later repeat goes unnoticed here. A
// call that was never made gives an empty list, and callers read it with value(0), which turns
// that case into an empty string and a failed comparison rather than a crash.
QVariantList argsOf(const QString &operation)
{
    const auto entries = RoomcoreTesting::calls(QStringLiteral("RtcEngineBase"), operation);
    return entries.isEmpty() ? QVariantList() : entries.first().args;
}

// Counts the splash windows shown in the application, and which of them are still open.
class SplashWatch : public QObject
{
public:
    // A filter on the application object sees the events of every widget in the GUI thread, so a
    // splash is noticed without a pointer to it. The watch has to exist before the session starts,
    // or an early splash is missed.
    SplashWatch() { qApp->installEventFilter(this); }
    ~SplashWatch() override { qApp->removeEventFilter(this); }

    // Entries are never removed, so this counts show events and not open windows. A splash hidden
    // and shown again would count twice.
    int shown() const { return m_shown.size(); }
    bool anyOpen() const
    {
        // The QPointer turns null when its splash is deleted, so a destroyed splash counts as
        // closed here while shown() still includes it.
        for (const QPointer<QWidget> &splash : m_shown) {
            if (splash && splash->isVisible())
                return true;
        }
        return false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *splash = qobject_cast<SplashWindow *>(watched))
                m_shown.append(splash);
        }
        // The filter only observes. Returning true would swallow the event and keep it from its
        // target.
        return false;
    }

private:
    QList<QPointer<QWidget>> m_shown;
};

} // namespace

// The tests share one process and its singletons (ClassroomManager, ConfigManager,
// RtcEngineManager and others), so state left by one test would reach the next. Qt Test runs
// init() and cleanup() around each data row, not just each test function, so rows start from a
// reset session too.
class TstSessionFlow : public QObject
{
    Q_OBJECT
private slots:
    // As start-up does before the first window: sizes and the title's room follow the screen.
    void initTestCase() { DpiUtil::init(); }
    void init() { m_session.reset(); }
    void cleanup()
    {
        ClassroomManagerTesting::resetSession();
        SessionFixture::closeTopLevels();
    }

    void inHouseEngineEntersAndSyncs();
    void parentSdkEngineOrder();
    void repeatedEntrySignalsAreIgnored();
    void deviceCheckRuns_data();
    void deviceCheckRuns();
    void memberOnItsDeviceCheckIsNotInTheClassYet();
    void cameraRoadWaitsForTheFirstPicture_data();
    void cameraRoadWaitsForTheFirstPicture();
    void deviceCheckInsideTheEventLoop_data();
    void deviceCheckInsideTheEventLoop();
    void checkOnlyRunWithSameDevicesExits();
    void previewLeadTime_data();
    void previewLeadTime();
    void roomErrorEndsTheRun();
    void lateRoomInformationStartsNoClass();
    void splashCoversTheWaitOnly_data();
    void splashCoversTheWaitOnly();
    void roomErrorWhileTheSplashIsMadeLeavesNoSplash();
    void startFailures_data();
    void startFailures();
    void replay_data();
    void replay();
    void terminationSignalEndsTheReplay();

private:
    // One fixture serves all tests. Its exits list holds the exit codes of the run under test:
    // empty means that the run has not ended, { 0 } that it ended once and normally.
    SessionFixture m_session;
};

// Leaves engineType at the fixture's default, in contrast to the next test, and then follows the
// entry up to the member and chat synchronisation.
void TstSessionFlow::inHouseEngineEntersAndSyncs()
{
    SessionOptions options;
    options.room.insert(QStringLiteral("title"), QStringLiteral("Fractions and decimals"));
    m_session.configure(options);
    // A spy records only what is emitted after its construction, so it comes before start(), which
    // may already emit the signal.
    QSignalSpy joined(SyncManager::instance(), &SyncManager::joinedFenzChannel);
    m_session.start();
    QVERIFY(SessionFixture::waitClassShown());

    ClassRoomWidget *window = SessionFixture::window();
    QCOMPARE(window->classTitle(), QStringLiteral("Fractions and decimals"));
    // Pins only the first three engine calls and their order. Whatever the engine is asked to do
    // afterwards is left open.
    QCOMPARE(rtcCalls().mid(0, 3),
             (QStringList { "joinChannel", "enterClassRoom", "onChannelConnected" }));
    QCOMPARE(argsOf(QStringLiteral("joinChannel")).value(0).toString(), QStringLiteral("10001"));
    QCOMPARE(argsOf(QStringLiteral("enterClassRoom")).value(0).toString(), QStringLiteral("10001"));
    // wait() succeeds only on a new emission. The size is tested first, because the signal may
    // have come while the window was awaited.
    QVERIFY(joined.size() == 1 || joined.wait(1000));
    QVERIFY(QTest::qWaitFor([] {
        return RoomcoreTesting::wasCalled(QStringLiteral("StudentMemberManager"),
                                          QStringLiteral("syncMembers"));
    }));
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("ChatManager"), QStringLiteral("syncChat")));
    QVERIFY(RoomcoreTesting::eventNames().contains(QStringLiteral("FenzServiceActive")));
    // The count is exact: the event has to be reported twice for one entry, and both a missing and
    // a third report fail.
    QCOMPARE(RoomcoreTesting::eventNames().count(QStringLiteral("LiveEnter")), 2);
    QVERIFY(m_session.exits.isEmpty());
}

void TstSessionFlow::parentSdkEngineOrder()
{
    SessionOptions options;
    options.room.insert(QStringLiteral("engineType"), 1);
    m_session.configure(options);
    // The second argument of this signal is the connection state. By the time the window is
    // visible, the last recorded emission has to carry the connected state, which at(1) reads
    // below.
    QSignalSpy state(RtcEngineManager::instance()->listener(),
                     &RtcEventListener::sigChannelStateChange);
    m_session.start();
    QVERIFY(SessionFixture::waitClassShown());
    // The window waits for the connected state, which follows enterClassRoom.
    QCOMPARE(state.last().at(1).value<rtc::ConnectionState>(), rtc::ConnectionStateConnected);
    QCOMPARE(rtcCalls().mid(0, 3),
             (QStringList { "joinChannel", "enterClassRoom", "onChannelConnected" }));
    QCOMPARE(argsOf(QStringLiteral("enterClassRoom")).value(0).toString(), QStringLiteral("10001"));
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("RandomSelectManager"),
                                       QStringLiteral("syncInfo")));
}

void TstSessionFlow::repeatedEntrySignalsAreIgnored()
{
    m_session.configure(SessionOptions());
    m_session.start();
    QVERIFY(SessionFixture::waitClassShown());
    // The first entry already put enterClassRoom and onChannelConnected into the journal. Without
    // clearing it, the two checks below would find those old calls and fail.
    RoomcoreTesting::clearJournal();
    emit StudentMemberManager::instance()->initDeviceStatus();
    RoomcoreTesting::emitChannelState(QStringLiteral("10001"), rtc::ConnectionStateConnected);
    // Gives queued handlers a chance to run. Checking for absent calls straight after the signals
    // would pass even if a repeated entry were still waiting in the event queue.
    QTest::qWait(20);
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("RtcEngineBase"),
                                        QStringLiteral("enterClassRoom")));
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("RtcEngineBase"),
                                        QStringLiteral("onChannelConnected")));
}

// The devices column selects the kind of run: 0 is a class, 1 checks only when a device changed, 2
// checks regardless. A class joins its own channel, 10001, while both check-only rows expect
// s-2001, so the channel also shows which kind of run took place.
void TstSessionFlow::deviceCheckRuns_data()
{
    QTest::addColumn<int>("devices");
    QTest::addColumn<bool>("devicesPassed");
    QTest::addColumn<bool>("inClass");
    QTest::addColumn<QString>("channel");
    QTest::newRow("class, devices never checked") << 0 << false << true << "10001";
    QTest::newRow("check always, devices passed") << 2 << true << false << "s-2001";
    QTest::newRow("check when needed, a device changed") << 1 << false << false << "s-2001";
}

void TstSessionFlow::deviceCheckRuns()
{
    QFETCH(int, devices);
    QFETCH(bool, devicesPassed);
    QFETCH(bool, inClass);
    QFETCH(QString, channel);
    // A remembered camera that is not among the present ones counts as a changed device. The row
    // with devices 2 leaves the setting alone and still expects the wizard.
    if (!devicesPassed)
        LocalSetting::instance()->setLastCamera(QStringLiteral("Camera gone since"));
    SessionOptions options;
    options.devices = devices;
    m_session.configure(options);
    QSignalSpy checkShown(ClassroomManager::instance(),
                          &ClassroomManager::sigShowCheckDeviceDialog);
    m_session.start();

    QVERIFY(
        QTest::qWaitFor([] { return SessionFixture::topLevel<CheckDeviceStepDialog>(); }, 30000));
    auto *dialog = SessionFixture::topLevel<CheckDeviceStepDialog>();
    QVERIFY(dialog->isVisible());
    // Offered the way into the class when the check comes before it.
    QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("btn_join_class"))->isVisible(),
             inClass);
    QVERIFY(RoomStatusManager::instance()->isCheckingDevice());
    // The classroom window has to exist already, hidden, while the wizard is open: the pointer is
    // used without a null check.
    QVERIFY(!SessionFixture::window()->isVisible());
    QCOMPARE(argsOf(QStringLiteral("joinChannel")).value(0).toString(), channel);
    // A class run announces the wizard once when it opens and once more, with false, after
    // joining, so the count goes from 1 here to 2 below. A check-only run announces nothing.
    QCOMPARE(checkShown.size(), inClass ? 1 : 0);

    if (!inClass) {
        // A check-only run offers no way into the class: leaving the wizard before the
        // check finished asks first, then ends the program.
        QVERIFY(!dialog->findChild<QPushButton *>(QStringLiteral("btn_join_class"))->isVisible());
        // The wizard is closed from inside a running event loop, since the end of the program is
        // part of what is tested. The expected result 0 is a normal end.
        QCOMPARE(SessionFixture::closeWizardInEventLoop(dialog), 0);
        QVERIFY(!RoomStatusManager::instance()->isCheckingDevice());
        QVERIFY(!SessionFixture::window()->isVisible());
        return;
    }
    // Reached by the class row alone, as the check-only rows returned above. Joining has to clear
    // the checking state and show the classroom without ending the run.
    SessionFixture::joinFromWizard(dialog);
    QVERIFY(SessionFixture::waitClassShown());
    QVERIFY(!RoomStatusManager::instance()->isCheckingDevice());
    QCOMPARE(checkShown.size(), 2);
    QCOMPARE(checkShown.last().first().toBool(), false);
    QVERIFY(m_session.exits.isEmpty());
}

// The engine joins the class's channels before the device check: the class hears of the
// member (its "join", its tile, its count) only when it enters the classroom.
void TstSessionFlow::memberOnItsDeviceCheckIsNotInTheClassYet()
{
    LocalSetting::instance()->setLastCamera(QStringLiteral("Camera gone since"));
    m_session.configure(SessionOptions());
    QSignalSpy joined(SyncManager::instance(), &SyncManager::joinedFenzChannel);
    m_session.start();
    QVERIFY(
        QTest::qWaitFor([] { return SessionFixture::topLevel<CheckDeviceStepDialog>(); }, 30000));
    // The joined signal has to arrive while the wizard is still unanswered. This makes the next
    // checks meaningful: the channel is there, yet the class has not been told.
    QVERIFY(joined.size() == 1 || joined.wait(5000));
    // Lets handlers queued by the joined signal run first, so that a premature member
    // synchronisation would show up in the journal.
    QCoreApplication::processEvents();
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("StudentMemberManager"),
                                        QStringLiteral("syncMembers")));
    QCOMPARE(RoomcoreTesting::sentOfType(QStringLiteral("member"), QStringLiteral("join")), 0);

    SessionFixture::joinFromWizard(SessionFixture::topLevel<CheckDeviceStepDialog>());
    QVERIFY(SessionFixture::waitClassShown());
    // The join message may follow the window with a delay, so it is polled for. With 0 sent before
    // the wizard was answered, reaching exactly 1 ties the message to the entry.
    QVERIFY(QTest::qWaitFor([] {
        return RoomcoreTesting::sentOfType(QStringLiteral("member"), QStringLiteral("join")) == 1;
    }));
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("ChatManager"), QStringLiteral("syncChat")));
}

// The own camera's plug-ins start once the member's first window is drawn: the classroom's
// board, or the device check that comes before it.  Either way they do start.
void TstSessionFlow::cameraRoadWaitsForTheFirstPicture_data()
{
    QTest::addColumn<bool>("devicesPassed");
    QTest::newRow("straight into the classroom") << true;
    QTest::newRow("the device check first") << false;
}

// Samples isWaitingToStart() at two moments and compares the collected texts, so both the values
// and their order count. A bool formats as 1 or 0: "room 1" means that the camera was still held
// back when the room information had been handled.
void TstSessionFlow::cameraRoadWaitsForTheFirstPicture()
{
    QFETCH(bool, devicesPassed);
    if (!devicesPassed)
        LocalSetting::instance()->setLastCamera(QStringLiteral("Camera gone since"));
    m_session.configure(SessionOptions());
    RtcCameraRoad *road = RtcEngineManager::instance()->cameraRoad();
    // Noted right after the room information is answered (before the engine's first step)
    // and as the classroom opens, before its board is drawn.
    QStringList waiting;
    // Context object for both connections. It is declared after the list and so destroyed before
    // it, which cuts the connections to the singletons before the captured locals go away.
    QObject watch;
    // The queued call runs on a later turn of the event loop, after the directly connected
    // handlers of sigRoomInfoReady. The classroom window can exist by then, and its opened signal
    // is hooked up from inside. If there were no window yet, the "opened" entry would be missing
    // and the final comparison would fail.
    connect(
        ConfigManager::instance(), &ConfigManager::sigRoomInfoReady, &watch,
        [&] {
            waiting << QStringLiteral("room %1").arg(road->isWaitingToStart());
            if (ClassRoomWidget *window = SessionFixture::window())
                connect(window, &ClassRoomWidget::sigClassroomOpened, &watch, [&] {
                    waiting << QStringLiteral("opened %1").arg(road->isWaitingToStart());
                });
        },
        Qt::QueuedConnection);
    m_session.start();
    if (!devicesPassed) {
        QVERIFY(QTest::qWaitFor([] { return SessionFixture::topLevel<CheckDeviceStepDialog>(); },
                                30000));
        // The wizard counts as the first window, so the wait has to end while the classroom is
        // still hidden. The list then holds just the room entry, which shows that the classroom
        // had not opened.
        QTRY_VERIFY(!road->isWaitingToStart());
        QVERIFY(!SessionFixture::window()->isVisible());
        QCOMPARE(waiting, QStringList { "room 1" });
        SessionFixture::joinFromWizard(SessionFixture::topLevel<CheckDeviceStepDialog>());
    }
    QVERIFY(SessionFixture::waitClassShown());
    QTRY_VERIFY(!road->isWaitingToStart());
    // Straight into class, the camera is still waiting as the classroom opens, giving "opened 1".
    // After a wizard it has long been released, giving "opened 0".
    QCOMPARE(waiting,
             devicesPassed ? QStringList({ "room 1", "opened 1" })
                           : QStringList({ "room 1", "opened 0" }));
}

// The exit codes tell the endings apart: 7 is set by the driver once the classroom is visible, 0
// comes from the program ending by itself, and 9 from the safety timer.
void TstSessionFlow::deviceCheckInsideTheEventLoop_data()
{
    QTest::addColumn<bool>("join");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("joined: the classroom follows") << true << 7;
    QTest::newRow("closed without joining: the program ends") << false << 0;
}

// The parent company's engine shows the classroom only once the channel connects, so for
// a moment after the wizard closes no window is open.  Inside the application's own event
// loop closing the last window ends the program, which must not happen on the way in.
void TstSessionFlow::deviceCheckInsideTheEventLoop()
{
    QFETCH(bool, join);
    QFETCH(int, exitCode);
    LocalSetting::instance()->setLastCamera(QStringLiteral("Camera gone since"));
    // Delays the channel state by 50 ms, which widens the gap between the closing wizard and the
    // classroom. A quit on the last closed window would fall into that gap and return 0 instead of
    // 7.
    RoomcoreTesting::setRtcStateDelayMs(50);
    SessionOptions options;
    options.room.insert(QStringLiteral("engineType"), 1);
    m_session.configure(options);
    m_session.start();

    // Lets the driver, which ticks every 5 ms, answer the wizard once. It is set before the wizard
    // is joined or closed, so a tick that arrives meanwhile does not act a second time.
    bool answered = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto *dialog = SessionFixture::topLevel<CheckDeviceStepDialog>();
        if (!answered && dialog && dialog->isVisible()) {
            answered = true;
            if (join)
                SessionFixture::joinFromWizard(dialog);
            else
                dialog->close();
        }
        ClassRoomWidget *room = SessionFixture::window();
        if (room && room->isVisible())
            QCoreApplication::exit(7);
    });
    driver.start(5);
    // Bounds the run at 5 seconds. Code 9 matches neither row, so a hang becomes a failed
    // comparison instead of a test that never returns.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(9); });
    safety.start(5000);

    QCOMPARE(QApplication::exec(), exitCode);
    // Without this, the row expecting 0 would also pass if the program had ended before any wizard
    // appeared.
    QVERIFY(answered);
}

// Counterpart of the row with devices 1 and a changed camera: with the remembered devices
// unchanged there is nothing to check, so the run ends with 0 before a window is made or a channel
// joined.
void TstSessionFlow::checkOnlyRunWithSameDevicesExits()
{
    SessionOptions options;
    options.devices = 1;
    m_session.configure(options);
    m_session.start();
    QVERIFY(QTest::qWaitFor([&] { return !m_session.exits.isEmpty(); }));
    QCOMPARE(m_session.exits, QVector<int> { 0 });
    QVERIFY(!SessionFixture::window());
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("RtcEngineBase"),
                                        QStringLiteral("joinChannel")));
}

// The limit is strict. A lead of exactly 1800000 ms (30 min) is refused and 1800001 ms is allowed.
// A negative lead, here a class that began a minute ago, is refused as well.
void TstSessionFlow::previewLeadTime_data()
{
    QTest::addColumn<qint64>("msToNextClass");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("next class in 30 min exactly") << qint64(1800000) << false;
    QTest::newRow("30 min and 1 ms") << qint64(1800001) << true;
    QTest::newRow("class under way") << qint64(-60000) << false;
}

void TstSessionFlow::previewLeadTime()
{
    QFETCH(qint64, msToNextClass);
    QFETCH(bool, allowed);
    // Both sides of the comparison derive from this server time, not from the machine's clock. In
    // the allowed row the next class is at 1700000000000 + 1800001 = 1700001800001.
    const qint64 now = 1700000000000;
    RoomcoreTesting::setServerTime(now);
    SessionOptions options;
    options.preview = true;
    options.nextLiveTimeMs = now + msToNextClass;
    m_session.configure(options);
    QSignalSpy tips(ClassroomManager::instance(), &ClassroomManager::sigShowErrorTip);
    m_session.start();
    // An allowed preview opens the classroom on the preview channel, not on 10001, and shows no
    // notice. The refused rows go on below and must not reach joinChannel.
    if (allowed) {
        QVERIFY(SessionFixture::waitClassShown());
        QCOMPARE(argsOf(QStringLiteral("joinChannel")).value(0).toString(),
                 QStringLiteral("preview-10001"));
        QCOMPARE(tips.size(), 0);
        return;
    }
    QVERIFY(tips.size() == 1 || tips.wait(2000));
    QCOMPARE(tips.first().first().toString(),
             QStringLiteral("can not preview when you have class now"));
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("RtcEngineBase"),
                                        QStringLiteral("joinChannel")));
    // The notice's leaving signal leaves the class.
    QVERIFY(
        RoomcoreTesting::wasCalled(QStringLiteral("RtcEngineBase"), QStringLiteral("setLeaving")));
}

// The room file does not exist, so the request made by init() fails. The wait has no size check
// before it: the notice has to come from the event loop, after init() has returned.
void TstSessionFlow::roomErrorEndsTheRun()
{
    RoomcoreTesting::setLocalRoomFile(QStringLiteral("/nonexistent/room.json"));
    QSignalSpy tips(ClassroomManager::instance(), &ClassroomManager::sigShowErrorTip);
    ClassroomManager::instance()->start();
    ConfigManager::instance()->init();
    QVERIFY(tips.wait(2000));
    QCOMPARE(tips.size(), 1);
    QCOMPARE(m_session.exits, QVector<int> { 0 });
}

void TstSessionFlow::lateRoomInformationStartsNoClass()
{
    // The timeout fires after 20 ms and its notice stays open for 300 ms, which leaves the room
    // ample time to answer in between. That overlap is the case under test.
    ClassroomManagerTesting::setRoomInfoTimeoutMs(20);
    m_session.notices.setAnswerAfterMs(300);
    m_session.configure(SessionOptions());
    QSignalSpy tips(ClassroomManager::instance(), &ClassroomManager::sigShowErrorTip);
    // The room answers while the timeout notice is still open: right after the notice,
    // not at a fixed time, so that a slow build keeps the order.
    QObject answer;
    // The queued connection requests the room only after the code emitting the tip has returned to
    // an event loop. The context object drops the connection when the test ends, so later tips
    // request nothing.
    connect(
        ClassroomManager::instance(), &ClassroomManager::sigShowErrorTip, &answer,
        [] { ConfigManager::instance()->init(); }, Qt::QueuedConnection);
    ClassroomManager::instance()->start();
    QVERIFY(QTest::qWaitFor([&] { return !m_session.exits.isEmpty(); }, 3000));
    // The run has already ended here. The extra 100 ms give a late start time to show itself
    // before the checks for absent calls.
    QTest::qWait(100);
    QCOMPARE(tips.size(), 1);
    QCOMPARE(tips.first().first().toString(), QStringLiteral("network timeout"));
    QCOMPARE(m_session.exits, QVector<int> { 0 });
    // Guards the checks below: they would hold trivially if the room had never been requested.
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("ConfigManager"), QStringLiteral("init")));
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("RtcEngineManager"),
                                        QStringLiteral("initEngine")));
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("RtcEngineBase"),
                                        QStringLiteral("joinChannel")));
    QVERIFY(!RoomcoreTesting::eventNames().contains(QStringLiteral("LiveEnter")));
}

// A negative roomAfterMs means that the fixture's normal start is used. Otherwise the value is the
// delay in ms between starting the session and requesting the room.
void TstSessionFlow::splashCoversTheWaitOnly_data()
{
    QTest::addColumn<int>("roomAfterMs");
    QTest::addColumn<bool>("splashShown");
    // The program asks for the room before the session starts: the embedded room has
    // answered before the event loop could paint a splash.
    QTest::newRow("room information already there") << -1 << false;
    QTest::newRow("room information awaited") << 200 << true;
}

void TstSessionFlow::splashCoversTheWaitOnly()
{
    QFETCH(int, roomAfterMs);
    QFETCH(bool, splashShown);
    m_session.configure(SessionOptions());
    SplashWatch splashes;
    if (roomAfterMs < 0) {
        m_session.start();
    } else {
        // The session starts without a room request, and the timer makes it 200 ms later. In
        // between the event loop is free to show the splash, which is awaited before the
        // classroom.
        ClassroomManager::instance()->start();
        QTimer::singleShot(roomAfterMs, ConfigManager::instance(), &ConfigManager::init);
        QVERIFY(QTest::qWaitFor([&] { return splashes.shown() > 0; }, 5000));
        // While the room is awaited the classroom may be absent or hidden, but not visible next to
        // the splash.
        QVERIFY(!SessionFixture::window() || !SessionFixture::window()->isVisible());
    }
    QVERIFY(SessionFixture::waitClassShown());
    // Checks the total and the present state separately: one splash has to have appeared in the
    // waiting row, and in both rows none may be left once the classroom is visible.
    QCOMPARE(splashes.shown(), splashShown ? 1 : 0);
    QVERIFY(!splashes.anyOpen());
    QVERIFY(m_session.exits.isEmpty());
}

// The splash paints its message as it is made, which runs the event loop: a room that
// fails right then ends the run, and no splash may appear after its notice.
void TstSessionFlow::roomErrorWhileTheSplashIsMadeLeavesNoSplash()
{
    m_session.configure(SessionOptions());
    RoomcoreTesting::setLocalRoomFile(QStringLiteral("/nonexistent/room.json"));
    SplashWatch splashes;
    QSignalSpy tips(ClassroomManager::instance(), &ClassroomManager::sigShowErrorTip);
    ClassroomManager::instance()->start();
    ConfigManager::instance()->init(); // answered after the splash has begun
    QVERIFY(tips.wait(2000));
    // Keeps the event loop running after the notice, so that a splash appearing late would still
    // be counted.
    QTest::qWait(100);
    QCOMPARE(tips.size(), 1);
    QCOMPARE(m_session.exits, QVector<int> { 0 });
    QCOMPARE(splashes.shown(), 0);
}

// The two failures end differently. A missing room exits the program with 0, while a refused
// channel records no exit and leaves the manager in its leaving state.
void TstSessionFlow::startFailures_data()
{
    QTest::addColumn<bool>("roomAnswers");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("exits");
    QTest::newRow("no room information in time") << false << "network timeout" << true;
    QTest::newRow("channel refused") << true << "network exception" << false;
}

void TstSessionFlow::startFailures()
{
    QFETCH(bool, roomAnswers);
    QFETCH(QString, tip);
    QFETCH(bool, exits);
    ClassroomManagerTesting::setRoomInfoTimeoutMs(20);
    const qint64 now = 1700000000000;
    RoomcoreTesting::setServerTime(now);
    SessionOptions options;
    options.preview = true; // a preview without a channel name cannot be joined
    // One hour ahead, which is 3600000 ms against the 1800000 ms limit, so the preview rule lets
    // the run pass. What stops it in the second row is the empty channel name.
    options.nextLiveTimeMs = now + 3600000;
    options.room.insert(QStringLiteral("previewChannel"), QString());
    m_session.configure(options);
    QSignalSpy tips(ClassroomManager::instance(), &ClassroomManager::sigShowErrorTip);
    // Only the second row requests the room, and does so before the session starts. In the first
    // row nothing answers, and the 20 ms timeout brings the notice.
    if (roomAnswers)
        ConfigManager::instance()->init();
    ClassroomManager::instance()->start();
    QVERIFY(tips.size() == 1 || tips.wait(2000));
    // Leaves time for a second notice or an unexpected exit, both of which the exact comparisons
    // below would catch.
    QTest::qWait(50);
    QCOMPARE(tips.size(), 1);
    QCOMPARE(tips.first().first().toString(), tip);
    QCOMPARE(m_session.exits, exits ? QVector<int> { 0 } : QVector<int> {});
    QCOMPARE(ClassroomManager::instance()->isLeaving(), !exits);
}

// The interactive flag chooses the window: recorded parts open the playback dialog, an interactive
// replay needs the engine. That is why the failing engine is paired with an interactive replay.
void TstSessionFlow::replay_data()
{
    QTest::addColumn<bool>("interactive");
    QTest::addColumn<bool>("engineStarts");
    QTest::newRow("recorded parts") << false << true;
    QTest::newRow("through the engine") << true << true;
    QTest::newRow("engine does not start") << true << false;
}

void TstSessionFlow::replay()
{
    QFETCH(bool, interactive);
    QFETCH(bool, engineStarts);
    RoomcoreTesting::setRtcInitFails(!engineStarts);
    SessionOptions options;
    options.room.insert(
        QStringLiteral("playback"),
        QJsonObject { { QStringLiteral("interactive"), interactive },
                      { QStringLiteral("parts"),
                        QJsonObject { { QStringLiteral("0"),
                                        QStringLiteral("http://127.0.0.1:1/0.mp4") } } } });
    m_session.configure(options);
    QSignalSpy tips(ClassroomManager::instance(), &ClassroomManager::sigShowErrorTip);
    QString shown;
    QTimer closer;
    // Polls for the modal window, since a dialog running its own event loop can keep start() from
    // returning, while a timer still fires inside that loop. Other modal windows are closed too,
    // but only the two replay kinds are noted in shown.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            if (auto *playback = qobject_cast<PlayBackDialog *>(modal))
                shown = QStringLiteral("playback %1").arg(playback->currentIndex());
            else if (qobject_cast<ReplayWidget *>(modal))
                shown = QStringLiteral("replay");
            modal->close();
        }
    });
    closer.start(10);
    m_session.start();
    // Either outcome ends the wait: a replay window was seen, or the run exited without one, as it
    // may when the engine fails.
    QVERIFY(QTest::qWaitFor([&] { return !shown.isEmpty() || !m_session.exits.isEmpty(); }));
    if (!engineStarts) {
        QCOMPARE(tips.size(), 1);
        QCOMPARE(tips.first().first().toString(), QStringLiteral("network exception"));
        // A replay that could not start is a failed run.
        QTRY_VERIFY(m_session.exits.contains(1));
        return;
    }
    // The room lists a single part under the key "0", so the dialog has to stand at index 0,
    // giving "playback 0".
    QCOMPARE(shown, interactive ? QStringLiteral("replay") : QStringLiteral("playback 0"));
    QVERIFY(RoomcoreTesting::eventNames().contains(QStringLiteral("Viewplayback")));
    // A replay takes the place of the class, so no classroom window may have been created.
    QVERIFY(!SessionFixture::window());
    QCOMPARE(tips.size(), 0);
    // Closing the window ends the run.
    QTRY_COMPARE(m_session.exits, QVector<int> { 0 });
}

// The system asks the program to end while a past class plays: the replay ends with the
// run, as the class would.
void TstSessionFlow::terminationSignalEndsTheReplay()
{
    // The room names parts but no interactive flag, which has to lead to the recorded playback:
    // the signaller reacts to that dialog alone, and asked would otherwise stay false.
    SessionOptions options;
    options.room.insert(
        QStringLiteral("playback"),
        QJsonObject { { QStringLiteral("parts"),
                        QJsonObject { { QStringLiteral("0"),
                                        QStringLiteral("http://127.0.0.1:1/0.mp4") } } } });
    m_session.configure(options);
    bool asked = false;
    bool leftOpen = false;
    QElapsedTimer sinceAsked;
    QTimer signaller;
    QObject::connect(&signaller, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!asked && qobject_cast<PlayBackDialog *>(modal)) {
            asked = true;
            sinceAsked.start();
            // Calls the handler directly instead of raising the signal, so the test process itself
            // is not signalled. The flag set beforehand keeps later ticks from asking again.
            ClassroomManager::instance()->onTerminationRequested(SIGTERM);
        } else if (asked && modal && sinceAsked.elapsed() > kLeftOpenMs) {
            // The replay did not end: close it, so that the test ends and says so.
            leftOpen = true;
            modal->close();
        }
    });
    signaller.start(10);
    m_session.start();
    QTRY_VERIFY(asked);
    // The window has to go away after the request. Because the fallback above can also close it,
    // leftOpen is checked next to tell the two apart.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY2(!leftOpen, "the replay window stayed open after the termination signal");
    QTRY_COMPARE(m_session.exits, QVector<int> { 0 });
}

// Creates the application object and runs the private slots in their order of declaration. The moc
// output is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TstSessionFlow)
#include "tst_sessionflow.moc"
