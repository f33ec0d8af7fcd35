// The class start through the board: the teacher's board announces a class that begins
// once, every board starts its class clock when the class is active, and the clock tells
// the title bar the class time every second.

#include "Forms/Board/board.h"

#include "app/Controls/dpiutil.h"

#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/usermanager.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

const QString kTeacher = QStringLiteral("t1");
const qint64 kNow = 1700000000000;

} // namespace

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

private:
    void makeBoard(int role);

    std::unique_ptr<QWidget> m_host;
};

void TestBoardClassClock::init()
{
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setTeacherId(kTeacher);
    DataCenter::instance()->setClassroomModel(std::make_shared<ClassroomModel>());
}

void TestBoardClassClock::cleanup()
{
    m_host.reset();
}

void TestBoardClassClock::makeBoard(int role)
{
    UserManager::instance()->setRole(role);
    UserManager::instance()->setUserId(role == 1 ? kTeacher : QStringLiteral("s1"));
    m_host = std::make_unique<QWidget>();
    new Board(m_host.get(), nullptr);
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
    QTest::newRow("teacher enters a class not begun") << 1 << QStringList {} << 1 << 1 << true;
    QTest::newRow("teacher rejoins his begun class")
        << 1 << QStringList { "startTime", "start" } << 0 << 0 << true;
    QTest::newRow("student joins a begun class")
        << 0 << QStringList { "startTime", "start" } << 0 << 0 << true;
    QTest::newRow("student enters before the start") << 0 << QStringList {} << 0 << 0 << false;
}

void TestBoardClassClock::theStartIsAnnouncedOnce()
{
    QFETCH(int, role);
    QFETCH(QStringList, stored);
    QFETCH(int, startsSent);
    QFETCH(int, startTimesSent);
    QFETCH(bool, clockRuns);
    makeBoard(role);
    QSignalSpy clock(RoomStatusManager::instance(), &RoomStatusManager::onLiveTimeUpdate);
    for (const QString &type : qAsConst(stored)) {
        QJsonObject body;
        if (type == QLatin1String("startTime"))
            body.insert(QStringLiteral("time"), double(kNow));
        RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("roomstatus"), type, body);
    }
    RoomStatusManager::instance()->syncStatus(); // the classroom opens
    RoomcoreTesting::settleSync();
    QCOMPARE(RoomcoreTesting::sentOfType(QStringLiteral("roomstatus"), QStringLiteral("start")),
             startsSent);
    QCOMPARE(RoomcoreTesting::sentOfType(QStringLiteral("roomstatus"), QStringLiteral("startTime")),
             startTimesSent);
    QCOMPARE(!clock.isEmpty(), clockRuns);
}

void TestBoardClassClock::theClockTellsTheClassTime_data()
{
    QTest::addColumn<qint64>("startFromNowMs");
    QTest::addColumn<bool>("started");
    QTest::addColumn<qint64>("liveTimeMs");
    QTest::addColumn<bool>("startedASecondLater");
    QTest::addColumn<qint64>("liveTimeASecondLaterMs");
    QTest::newRow("began a minute ago")
        << qint64(-60000) << true << qint64(60000) << true << qint64(61000);
    QTest::newRow("begins in five seconds")
        << qint64(5000) << false << qint64(5000) << false << qint64(4000);
    QTest::newRow("begins now") << qint64(0) << false << qint64(0) << true << qint64(1000);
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

    RoomcoreTesting::advanceServerTime(1000);
    QVERIFY(clock.wait(3000)); // the clock's own second
    QCOMPARE(clock.size(), 2);
    QCOMPARE(clock.at(1).at(0).toBool(), startedASecondLater);
    QCOMPARE(clock.at(1).at(1).toLongLong(), liveTimeASecondLaterMs);
    QCOMPARE(clock.at(1).at(2).toBool(), false);
}

QTEST_MAIN(TestBoardClassClock)
#include "tst_boardclassclock.moc"
