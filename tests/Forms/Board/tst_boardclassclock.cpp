// The class start through the board: the teacher's board announces a class that begins
// once, every board starts its class clock when the class is active, and the clock tells
// the title bar the class time every second.  Past the scheduled end every member reports
// the time left of the 30-minute grace period and the teacher's board shows it in a red
// strip; then the teacher's client is told once that the time is over.  A jump of the
// clock asks for the server time before anything more is told.

#include "Forms/Board/board.h"

#include "app/Controls/dpiutil.h"

#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/usermanager.h"

#include <QLabel>

#include <QCoreApplication>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// Serves both as the teacher id set in init and as the sender of the room messages, so the start
// comes from the member known as the teacher.
const QString kTeacher = QStringLiteral("t1");
// A fixed server time in milliseconds, from which the tests derive start and end times that can be
// compared exactly.
const qint64 kNow = 1700000000000;

} // namespace

// Steers the class clock through a server time set by hand, while the ticks come from the clock's
// own timer. A test sets the times in the classroom model, builds the board and then delivers the
// teacher's "start", whose first tick follows at once. So the times must be in place, and the
// signal spies connected, before that message. RoomStatusManager is shared by all tests, and its
// onLiveTimeUpdate signal is what most checks read: started flag, class time and, as its fourth
// argument, the time left.
class TestBoardClassClock : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theStartIsAnnouncedOnce_data();
    void theStartIsAnnouncedOnce();
    void theClockTellsTheClassTime_data();
    void theClockTellsTheClassTime();
    void theGracePeriodBeforeTheClassCloses_data();
    void theGracePeriodBeforeTheClassCloses();
    void timeOverIsToldOnce();
    void aClockJumpAsksForTheServerTime_data();
    void aClockJumpAsksForTheServerTime();

private:
    void makeBoard(int role);
    // The class began an hour ago and was to end endFromNowMs from now; the start is heard.
    void startClassEndingIn(qint64 endFromNowMs, int role);
    QWidget *strip() const;

    std::unique_ptr<QWidget> m_host;
    Board *m_board = nullptr;
};

void TestBoardClassClock::init()
{
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setTeacherId(kTeacher);
    // A new model for each test, so that no start or end time is carried over from the one before.
    DataCenter::instance()->setClassroomModel(std::make_shared<ClassroomModel>());
}

void TestBoardClassClock::cleanup()
{
    // The board must not outlive its test, or it would hear the messages of the next one.
    m_host.reset();
}

void TestBoardClassClock::makeBoard(int role)
{
    // Role and id are set before the board is built, so that it starts as the right member. Role 1
    // is the teacher; the other role used here, 0, becomes student s1.
    UserManager::instance()->setRole(role);
    UserManager::instance()->setUserId(role == 1 ? kTeacher : QStringLiteral("s1"));
    m_host = std::make_unique<QWidget>();
    m_board = new Board(m_host.get(), nullptr);
    m_host->resize(900, 500);
    m_host->show();
}

void TestBoardClassClock::theStartIsAnnouncedOnce_data()
{
    QTest::addColumn<int>("role");
    // What the room holds when the member enters: the teacher's stored word.
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("startsSent");
    QTest::addColumn<int>("startTimesSent");
    QTest::addColumn<bool>("clockRuns");
    // The word heard while the member still checks her devices, before her classroom (and
    // its board) is built.
    QTest::addColumn<bool>("heardBeforeTheBoard");
    // The only row in which the client sends anything: a teacher who finds no stored start
    // announces it, once for each of the two messages.
    QTest::newRow("teacher enters a class not begun")
        << 1 << QStringList {} << 1 << 1 << true << false;
    QTest::newRow("teacher rejoins his begun class")
        << 1 << QStringList { "startTime", "start" } << 0 << 0 << true << false;
    QTest::newRow("student joins a begun class")
        << 0 << QStringList { "startTime", "start" } << 0 << 0 << true << false;
    // No start is stored and a student may not announce one, so the clock must stay silent.
    QTest::newRow("student enters before the start")
        << 0 << QStringList {} << 0 << 0 << false << false;
    QTest::newRow("student hears the start in her device check")
        << 0 << QStringList { "startTime", "start" } << 0 << 0 << true << true;
    QTest::newRow("teacher hears his start in his device check")
        << 1 << QStringList { "startTime", "start" } << 0 << 0 << true << true;
}

void TestBoardClassClock::theStartIsAnnouncedOnce()
{
    QFETCH(int, role);
    QFETCH(QStringList, stored);
    QFETCH(int, startsSent);
    QFETCH(int, startTimesSent);
    QFETCH(bool, clockRuns);
    QFETCH(bool, heardBeforeTheBoard);
    // Set here as well as in makeBoard, because in the device check rows the messages arrive
    // before the board is built.
    UserManager::instance()->setRole(role);
    UserManager::instance()->setUserId(role == 1 ? kTeacher : QStringLiteral("s1"));
    // Connected before any message, since the first tick can come while the start is being
    // delivered.
    QSignalSpy clock(RoomStatusManager::instance(), &RoomStatusManager::onLiveTimeUpdate);
    if (!heardBeforeTheBoard)
        makeBoard(role);
    for (const QString &type : qAsConst(stored)) {
        QJsonObject body;
        if (type == QLatin1String("startTime"))
            body.insert(QStringLiteral("time"), double(kNow));
        RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("roomstatus"), type, body);
    }
    if (heardBeforeTheBoard)
        makeBoard(role);
    RoomStatusManager::instance()->syncStatus(); // the classroom opens
    // The counts below are meaningful only once the sync has finished, as a start may be sent as
    // its outcome.
    RoomcoreTesting::settleSync();
    QCOMPARE(RoomcoreTesting::sentOfType(QStringLiteral("roomstatus"), QStringLiteral("start")),
             startsSent);
    QCOMPARE(RoomcoreTesting::sentOfType(QStringLiteral("roomstatus"), QStringLiteral("startTime")),
             startTimesSent);
    // One tick is enough to show that the clock runs; the number of ticks is not checked here.
    QCOMPARE(!clock.isEmpty(), clockRuns);
}

void TestBoardClassClock::theClockTellsTheClassTime_data()
{
    QTest::addColumn<qint64>("startFromNowMs");
    QTest::addColumn<bool>("started");
    // The time is a distance without a sign: time since the start once the class has begun, time
    // until the start before that.
    QTest::addColumn<qint64>("liveTimeMs");
    QTest::addColumn<bool>("startedASecondLater");
    QTest::addColumn<qint64>("liveTimeASecondLaterMs");
    QTest::newRow("began a minute ago")
        << qint64(-60000) << true << qint64(60000) << true << qint64(61000);
    QTest::newRow("begins in five seconds")
        << qint64(5000) << false << qint64(5000) << false << qint64(4000);
    // At the very start the class does not yet count as started; the flag turns only when the time
    // since the start is above zero.
    QTest::newRow("begins now") << qint64(0) << false << qint64(0) << true << qint64(1000);
    // The start falls between the two ticks: 500 ms before it at first, 500 ms after it a second
    // later, so the time is the same and only the flag changes.
    QTest::newRow("begins in half a second")
        << qint64(500) << false << qint64(500) << true << qint64(500);
}

void TestBoardClassClock::theClockTellsTheClassTime()
{
    QFETCH(qint64, startFromNowMs);
    QFETCH(bool, started);
    QFETCH(qint64, liveTimeMs);
    QFETCH(bool, startedASecondLater);
    QFETCH(qint64, liveTimeASecondLaterMs);
    RoomcoreTesting::setServerTime(kNow);
    // Must be set before the start is delivered, because the first tick already reads it.
    DataCenter::instance()->getClassroomModel()->startTime = kNow + startFromNowMs;
    makeBoard(0);
    QSignalSpy clock(RoomStatusManager::instance(), &RoomStatusManager::onLiveTimeUpdate);
    RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("roomstatus"),
                                       QStringLiteral("start"));
    // The first report comes at once.
    QCOMPARE(clock.size(), 1);
    QCOMPARE(clock.at(0).at(0).toBool(), started);
    QCOMPARE(clock.at(0).at(1).toLongLong(), liveTimeMs);
    QCOMPARE(clock.at(0).at(2).toBool(), false);

    // The server time moves by exactly one second whatever the timer's real delay, so the next
    // report can be compared to the millisecond.
    RoomcoreTesting::advanceServerTime(1000);
    QVERIFY(clock.wait(3000)); // the clock's own second
    QCOMPARE(clock.size(), 2);
    QCOMPARE(clock.at(1).at(0).toBool(), startedASecondLater);
    QCOMPARE(clock.at(1).at(1).toLongLong(), liveTimeASecondLaterMs);
    QCOMPARE(clock.at(1).at(2).toBool(), false);
}

void TestBoardClassClock::startClassEndingIn(qint64 endFromNowMs, int role)
{
    RoomcoreTesting::setServerTime(kNow);
    auto model = DataCenter::instance()->getClassroomModel();
    // One hour before now, which is the class time of 3600000 that the grace period test expects.
    model->startTime = kNow - 3600000;
    // A negative argument puts the end in the past: -600000 means that the class should have ended
    // ten minutes ago.
    model->endTime = kNow + endFromNowMs;
    makeBoard(role);
    RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("roomstatus"),
                                       QStringLiteral("start"));
}

// The strip is expected to exist even while hidden, since the tests ask for its visibility without
// checking for null.
QWidget *TestBoardClassClock::strip() const
{
    return m_board->findChild<QWidget *>(QStringLiteral("timeLeftNotify"));
}

void TestBoardClassClock::theGracePeriodBeforeTheClassCloses_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<qint64>("overMs"); // past the scheduled end
    // Within the grace period this is 1800000 - overMs, as in 1800000 - 600000 = 1200000, shown as
    // 20:00. It is 0 before the scheduled end as well as after the period, so 0 alone does not say
    // that the time is over.
    QTest::addColumn<qint64>("remainingMs");
    QTest::addColumn<QString>("stripText"); // empty: no strip
    QTest::addColumn<int>("timeOvers");
    const QString closes = QStringLiteral("Classroom will be closed after %1");
    QTest::newRow("teacher, a second before the end")
        << 1 << qint64(-1000) << qint64(0) << QString() << 0;
    QTest::newRow("teacher, at the end")
        << 1 << qint64(0) << qint64(1800000) << closes.arg("30:00") << 0;
    QTest::newRow("teacher, ten minutes on")
        << 1 << qint64(600000) << qint64(1200000) << closes.arg("20:00") << 0;
    // One millisecond is left: the text rounds down to 00:00, but the time is not over yet and
    // must not be told.
    QTest::newRow("teacher, the grace period's last millisecond")
        << 1 << qint64(1799999) << qint64(1) << closes.arg("00:00") << 0;
    // At exactly 30 minutes the time is over; the strip stays up with 00:00.
    QTest::newRow("teacher, the grace period over")
        << 1 << qint64(1800000) << qint64(0) << closes.arg("00:00") << 1;
    // A student's clock works out the same time left, but shows no strip and, in the next row,
    // tells no time over.
    QTest::newRow("student, ten minutes on")
        << 0 << qint64(600000) << qint64(1200000) << QString() << 0;
    QTest::newRow("student, the grace period over")
        << 0 << qint64(1800000) << qint64(0) << QString() << 0;
}

void TestBoardClassClock::theGracePeriodBeforeTheClassCloses()
{
    QFETCH(int, role);
    QFETCH(qint64, overMs);
    QFETCH(qint64, remainingMs);
    QFETCH(QString, stripText);
    QFETCH(int, timeOvers);
    // Both spies must be connected before startClassEndingIn, which already causes the first tick.
    QSignalSpy clock(RoomStatusManager::instance(), &RoomStatusManager::onLiveTimeUpdate);
    QSignalSpy timeOver(RoomStatusManager::instance(), &RoomStatusManager::onTimeOver);
    startClassEndingIn(-overMs, role);
    QCOMPARE(clock.size(), 1); // the first tick, at once
    QCOMPARE(clock.first().at(0).toBool(), true);
    QCOMPARE(clock.first().at(1).toLongLong(), qint64(3600000));
    QCOMPARE(clock.first().at(3).toLongLong(), remainingMs);
    QCOMPARE(timeOver.size(), timeOvers);
    QCOMPARE(strip()->isVisible(), !stripText.isEmpty());
    if (!stripText.isEmpty()) {
        QCOMPARE(strip()->findChild<QLabel *>(QStringLiteral("timeLeftText"))->text(), stripText);
        // Laid at the top left of the board, below the teacher's band.
        QCOMPARE(strip()->pos(), QPoint(0, 30));
    }
}

void TestBoardClassClock::timeOverIsToldOnce()
{
    QSignalSpy clock(RoomStatusManager::instance(), &RoomStatusManager::onLiveTimeUpdate);
    QSignalSpy timeOver(RoomStatusManager::instance(), &RoomStatusManager::onTimeOver);
    // 1799 seconds past the end leaves one second of the grace period, so the time is not over at
    // the first tick.
    startClassEndingIn(-1799000, 1);
    QCOMPARE(timeOver.size(), 0);
    // The first round reaches 1800000 ms exactly and tells that the time is over; the other two go
    // past it and must not tell it again.
    for (int tick = 1; tick <= 3; ++tick) {
        RoomcoreTesting::advanceServerTime(1000);
        QVERIFY(clock.wait(3000)); // the clock's own second
        QCOMPARE(clock.last().at(3).toLongLong(), qint64(0));
    }
    QCOMPARE(timeOver.size(), 1);
    QVERIFY(strip()->isVisible());
}

void TestBoardClassClock::aClockJumpAsksForTheServerTime_data()
{
    QTest::addColumn<qint64>("stepMs");
    QTest::addColumn<bool>("asks");
    QTest::newRow("10 s forward") << qint64(10000) << true;
    QTest::newRow("10 s back") << qint64(-10000) << true;
    // The limit itself counts as a jump, in either direction; a step of 9999 ms is still taken as
    // a normal tick.
    QTest::newRow("a millisecond less") << qint64(9999) << false;
}

void TestBoardClassClock::aClockJumpAsksForTheServerTime()
{
    QFETCH(qint64, stepMs);
    QFETCH(bool, asks);
    QSignalSpy clock(RoomStatusManager::instance(), &RoomStatusManager::onLiveTimeUpdate);
    startClassEndingIn(-600000, 1); // in the grace period
    QCOMPARE(clock.size(), 1);
    // Requests for the server time made while the class was starting must not count as an answer
    // to the jump.
    RoomcoreTesting::clearJournal();
    RoomcoreTesting::advanceServerTime(stepMs);
    if (!asks) {
        QVERIFY(clock.wait(3000));
        QCOMPARE(clock.size(), 2);
        QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("ServerTime"),
                                            QStringLiteral("getServerTime")));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        RoomcoreTesting::wasCalled(QStringLiteral("ServerTime"), QStringLiteral("getServerTime")),
        3000);
    QCOMPARE(clock.size(), 1); // nothing told on the tick that saw the jump
    // The server answered: the clock goes on from the time it gave, grace period and all.
    QVERIFY(clock.wait(3000));
    // Before the step 1800000 - 600000 = 1200000 ms were left. Ten seconds forward leave 1190000,
    // ten seconds back 1210000.
    QCOMPARE(clock.last().at(3).toLongLong(), qint64(1200000 - stepMs));
    // Still a single request after the next tick: the clock now measures from the corrected time
    // and does not see the same jump twice.
    QCOMPARE(RoomcoreTesting::calls(QStringLiteral("ServerTime"), QStringLiteral("getServerTime"))
                 .size(),
             1);
}

QTEST_MAIN(TestBoardClassClock)
#include "tst_boardclassclock.moc"
