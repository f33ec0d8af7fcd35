// The page the class shows travels as the room status: the teacher writes it, every
// member reads it back, and a status that does not read is dropped.  The class start is
// told to each member once and announced by the teacher once.

#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/roomstatusprotocolparser.h"
#include "roomcore/usermanager.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

namespace {

// Plays messages from the room into RoomStatusManager and calls its setters, then checks the
// signals it raised, the status or class times it holds, and how many messages went out. A message
// handed in through receiveFromMember takes effect before the call returns, so the result is
// checked at once. A message sent by the user returns through the event loop, so tests that depend
// on the echo must wait for it. The managers and the classroom model are shared by all the tests,
// so init() resets the room before each one.
const qint64 kStartMs = 1700000000000;
// A program started after the class began, and an end its description names.
const qint64 kOwnStartMs = kStartMs + 17000;
// One hour after the start, which no row can reach by adding its 45 minutes; an end that was moved
// by mistake therefore shows.
const qint64 kGivenEndMs = kStartMs + 3600000;

} // namespace

class TstRoomStatus : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls this before every data row, not just once per function, so a status or start
    // heard in one row cannot reach the next. The user is the teacher t1 by id, but the role is
    // left to the tests that need one.
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setUserId(QStringLiteral("t1"));
        UserManager::instance()->setTeacherId(QStringLiteral("t1"));
    }

    void statusBodiesRead_data()
    {
        QTest::addColumn<QJsonObject>("body");
        // Whether the body is accepted, seen as one onStatusChanged or none. Refused rows expect
        // mode and sub-mode 0, the values after a reset. The whiteboard row expects 0 and 0 as
        // well, so there the signal count alone tells a status that was read from one that was
        // dropped.
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("subMode");
        QTest::newRow("whiteboard")
            << QJsonObject { { "mode", 0 }, { "subMode", 0 } } << true << 0 << 0;
        QTest::newRow("cloud courseware")
            << QJsonObject { { "mode", 0 }, { "subMode", 7 } } << true << 0 << 7;
        QTest::newRow("screen share")
            << QJsonObject { { "mode", 1 }, { "subMode", 2 } } << true << 1 << 2;
        // QJsonValue::toInt() gives 0 for a missing field, so without a check for presence this
        // body would pass as the whiteboard.
        QTest::newRow("no sub-mode") << QJsonObject { { "mode", 0 } } << false << 0 << 0;
        QTest::newRow("no mode") << QJsonObject { { "subMode", 1 } } << false << 0 << 0;
        // Text is not converted, even when it holds a number: toInt() would fall back to 0 here
        // and the body would look valid.
        QTest::newRow("text mode")
            << QJsonObject { { "mode", "0" }, { "subMode", 1 } } << false << 0 << 0;
        QTest::newRow("fraction") << QJsonObject { { "mode", 0 }, { "subMode", 1.5 } } << false << 0
                                  << 0;
        QTest::newRow("negative") << QJsonObject { { "mode", -1 }, { "subMode", 1 } } << false << 0
                                  << 0;
        // 1e12 is a whole number but lies beyond the int range, which ends at 2147483647.
        QTest::newRow("huge") << QJsonObject { { "mode", 0 }, { "subMode", 1e12 } } << false << 0
                              << 0;
    }

    void statusBodiesRead()
    {
        QFETCH(QJsonObject, body);
        QFETCH(bool, read);
        QFETCH(int, mode);
        QFETCH(int, subMode);
        QSignalSpy changed(RoomStatusManager::instance(), &RoomStatusManager::onStatusChanged);
        RoomcoreTesting::receiveFromMember(QStringLiteral("t1"), QStringLiteral("roomstatus"),
                                           QStringLiteral("status"), body);
        QCOMPARE(changed.count(), read ? 1 : 0);
        const RoomStatusProtocolParser now = RoomStatusManager::instance()->status();
        QCOMPARE(now.mode(), mode);
        QCOMPARE(now.subMode(), subMode);
    }

    // setStatus() only sends. The manager takes the new status when its own message comes back, so
    // the teacher changes page at the same point in the message order as the members.
    void theTeachersStatusComesBackToEveryone()
    {
        UserManager::instance()->setRole(1);
        QSignalSpy changed(RoomStatusManager::instance(), &RoomStatusManager::onStatusChanged);
        RoomStatusManager::instance()->setStatus(0, 5);
        QCOMPARE(changed.count(), 0); // not before it came back
        // Runs the event loop until the echo has arrived; a plain QCOMPARE here would still see 0.
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<RoomStatusProtocolParser>().subMode(), 5);
        QCOMPARE(RoomStatusManager::instance()->status().subMode(), 5);
    }

    void enteringAnnouncesTheStatusToRestore()
    {
        // Delivered before the spies exist, so what they count comes from syncStatus() alone. The
        // manager must keep a status heard before entering and hand it out on entry.
        RoomcoreTesting::receiveFromMember(QStringLiteral("t1"), QStringLiteral("roomstatus"),
                                           QStringLiteral("status"),
                                           { { "mode", 0 }, { "subMode", 2 } });
        QSignalSpy restore(RoomStatusManager::instance(),
                           &RoomStatusManager::onInitStatusHighPriority);
        QSignalSpy inited(RoomStatusManager::instance(), &RoomStatusManager::onInited);
        RoomStatusManager::instance()->syncStatus();
        QCOMPARE(restore.count(), 1);
        QCOMPARE(inited.count(), 1);
        QCOMPARE(restore.first().first().value<RoomStatusProtocolParser>().subMode(), 2);
    }

    // onActived: the class begins for this member, once.  Steps: "hear startTime",
    // "hear start" (the teacher's word, stored or live), "enter" (syncStatus), "announce"
    // (what the client does on onActived: setStartTime, then setClassStart).
    void theStartIsToldOnceAndAnnouncedOnce_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QStringList>("steps");
        // How often onActived is raised, followed by how many "start" and "startTime" messages
        // this member sends over all the steps.
        QTest::addColumn<int>("actived");
        QTest::addColumn<int>("startsSent");
        QTest::addColumn<int>("startTimesSent");
        // Entering is enough to begin the class for the teacher, though nothing is sent until he
        // announces it. The student who enters in the same situation gets no onActived.
        QTest::newRow("teacher enters a class not begun")
            << 1 << QStringList { "enter" } << 1 << 0 << 0;
        QTest::newRow("teacher announces it")
            << 1 << QStringList { "enter", "announce" } << 1 << 1 << 1;
        QTest::newRow("teacher announces twice")
            << 1 << QStringList { "enter", "announce", "announce" } << 1 << 1 << 1;
        // The stored start arrives before syncStatus(). It already counts as the beginning, so
        // entering must not raise onActived a second time, and announcing must not send a start
        // the room already has.
        QTest::newRow("teacher rejoins his begun class")
            << 1 << QStringList { "hear startTime", "hear start", "announce", "enter" } << 1 << 0
            << 0;
        QTest::newRow("student enters before the start")
            << 0 << QStringList { "enter" } << 0 << 0 << 0;
        QTest::newRow("student hears the start")
            << 0 << QStringList { "hear startTime", "hear start", "announce", "enter" } << 1 << 0
            << 0;
        QTest::newRow("student hears it twice")
            << 0 << QStringList { "hear start", "hear start" } << 1 << 0 << 0;
        // "hear over" delivers a message of type "over". After it even the teacher's entry, which
        // would otherwise begin the class, raises nothing.
        QTest::newRow("no start after the class is over")
            << 1 << QStringList { "hear over", "enter" } << 0 << 0 << 0;
    }

    void theStartIsToldOnceAndAnnouncedOnce()
    {
        QFETCH(int, role);
        QFETCH(QStringList, steps);
        QFETCH(int, actived);
        QFETCH(int, startsSent);
        QFETCH(int, startTimesSent);
        UserManager::instance()->setRole(role);
        // Replaces the t1 set by init() in student rows, so that the teacher's messages come from
        // somebody else.
        UserManager::instance()->setUserId(role == 1 ? QStringLiteral("t1") : QStringLiteral("s1"));
        RoomStatusManager *status = RoomStatusManager::instance();
        QSignalSpy activedSpy(status, &RoomStatusManager::onActived);
        for (const QString &step : qAsConst(steps)) {
            // Must be tested before the general "hear " branch, which would match this step too
            // and deliver it without its time.
            if (step == QLatin1String("hear startTime")) {
                // JSON numbers are doubles; 1700000000000 is far below 2^53, so the milliseconds
                // survive unchanged.
                RoomcoreTesting::receiveFromMember(
                    QStringLiteral("t1"), QStringLiteral("roomstatus"), QStringLiteral("startTime"),
                    { { "time", double(kStartMs) } });
            } else if (step.startsWith(QLatin1String("hear "))) {
                // Cuts off the five characters of "hear ", so "hear start" becomes the type
                // "start".
                RoomcoreTesting::receiveFromMember(QStringLiteral("t1"),
                                                   QStringLiteral("roomstatus"), step.mid(5));
            } else if (step == QLatin1String("enter")) {
                status->syncStatus();
            } else if (step == QLatin1String("announce")) {
                // Five milliseconds off the time that may have been heard. In the rejoining row
                // the teacher must send nothing although the two times differ, so comparing the
                // times would not be enough to hold the message back.
                status->setStartTime(kStartMs + 5);
                status->setClassStart();
            }
            RoomcoreTesting::settleSync(); // the echoes come back before the next step
        }
        QCOMPARE(activedSpy.count(), actived);
        QCOMPARE(RoomcoreTesting::sentOfType(QStringLiteral("roomstatus"), QStringLiteral("start")),
                 startsSent);
        QCOMPARE(
            RoomcoreTesting::sentOfType(QStringLiteral("roomstatus"), QStringLiteral("startTime")),
            startTimesSent);
    }

    // The teacher's own start comes back to him as no news; everyone else is told.
    void theTeachersEchoIsNoNews()
    {
        // The two connections below form a possible circle: setting the start time sends it, its
        // echo may be reported, and the report sets it again. The counts of 1 at the end show that
        // the circle is broken after the first round.
        UserManager::instance()->setRole(1);
        RoomStatusManager *status = RoomStatusManager::instance();
        QSignalSpy actived(status, &RoomStatusManager::onActived);
        QSignalSpy startTime(status, &RoomStatusManager::onInitStartTime);
        // What the client does on onActived, and again on the start time it hears.
        connect(status, &RoomStatusManager::onActived, this, [status] {
            status->setStartTime(kStartMs);
            status->setClassStart();
        });
        connect(status, &RoomStatusManager::onInitStartTime, this,
                [status](qint64 ms) { status->setStartTime(ms); });
        status->syncStatus();
        RoomcoreTesting::settleSync();
        // The manager and this test object both outlive the function, so the lambdas would go on
        // answering signals in later tests. This stands before the checks because a failing
        // QCOMPARE returns at once. The spies are receivers of their own and stay connected.
        disconnect(status, nullptr, this, nullptr);
        QCOMPARE(actived.count(), 1);
        QCOMPARE(startTime.count(), 1);
        QCOMPARE(DataCenter::instance()->getClassroomModel()->classStartTime, kStartMs);
        QCOMPARE(RoomcoreTesting::sentOfType(QStringLiteral("roomstatus"), QStringLiteral("start")),
                 1);
        QCOMPARE(
            RoomcoreTesting::sentOfType(QStringLiteral("roomstatus"), QStringLiteral("startTime")),
            1);
    }

    // A class whose description counts its times from its opening counts them from the
    // class's start as the room tells it: a member who comes later, or whose program was
    // started again, shows the class's time and not its own.
    void theClassStartAnchorsTimesFromTheOpening_data()
    {
        QTest::addColumn<bool>("fromOpening");
        QTest::addColumn<qint64>("offsetMs");
        // Whether the end is a length counted from the start, and so moves with it, or a fixed
        // time that must stay.
        QTest::addColumn<bool>("endFromStart");
        QTest::addColumn<qint64>("startTime");
        QTest::addColumn<qint64>("endTime");
        const qint64 minute = 60000;
        QTest::newRow("opens as it starts")
            << true << qint64(0) << true << kStartMs << kStartMs + 45 * minute;
        // The model begins with a start of kStartMs + 17 s - 5 min and an end 45 minutes later.
        // Hearing kStartMs takes off the 17 seconds but keeps the offset: the start becomes
        // kStartMs - 5 min and the end kStartMs + 40 min.
        QTest::newRow("began before it opened")
            << true << -5 * minute << true << kStartMs - 5 * minute << kStartMs + 40 * minute;
        QTest::newRow("its own end") << true << qint64(0) << false << kStartMs << kGivenEndMs;
        // With times of its own the description wins: the start stays 17 seconds after the one the
        // room tells.
        QTest::newRow("its own times") << false << qint64(0) << false << kOwnStartMs << kGivenEndMs;
    }

    void theClassStartAnchorsTimesFromTheOpening()
    {
        QFETCH(bool, fromOpening);
        QFETCH(qint64, offsetMs);
        QFETCH(bool, endFromStart);
        QFETCH(qint64, startTime);
        QFETCH(qint64, endTime);
        // A student, so the start time below is news from another member and not an echo.
        UserManager::instance()->setUserId(QStringLiteral("s1"));
        ClassroomModel *model = DataCenter::instance()->getClassroomModel().get();
        // As the description was read: counted from this program's start-up, later.
        model->startFromOpening = fromOpening;
        model->startOffsetMs = offsetMs;
        model->endFromStart = endFromStart;
        model->startTime = fromOpening ? kOwnStartMs + offsetMs : kOwnStartMs;
        model->endTime = endFromStart ? model->startTime + 45 * 60000 : kGivenEndMs;
        RoomcoreTesting::receiveFromMember(QStringLiteral("t1"), QStringLiteral("roomstatus"),
                                           QStringLiteral("startTime"),
                                           { { "time", double(kStartMs) } });
        QCOMPARE(model->startTime, startTime);
        QCOMPARE(model->endTime, endTime);
    }

    // The teacher's clock counts from his own start at once, not from its echo.
    void theTeachersStartCountsAtOnce()
    {
        UserManager::instance()->setRole(1);
        ClassroomModel *model = DataCenter::instance()->getClassroomModel().get();
        model->startFromOpening = true;
        model->endFromStart = true;
        model->startTime = kOwnStartMs;
        model->endTime = kOwnStartMs + 45 * 60000;
        // No settling follows, so the checks see what the call itself did. Start and end both move
        // back 17 seconds, which keeps the length at 45 minutes.
        RoomStatusManager::instance()->setStartTime(kStartMs);
        QCOMPARE(model->startTime, kStartMs);
        QCOMPARE(model->endTime, kStartMs + 45 * 60000);
    }

    void aStartTimeHeardAgainIsNoNews()
    {
        QSignalSpy startTime(RoomStatusManager::instance(), &RoomStatusManager::onInitStartTime);
        // The same time is delivered twice; the first sets it and raises the signal, the second
        // must pass in silence.
        for (int i = 0; i < 2; ++i)
            RoomcoreTesting::receiveFromMember(QStringLiteral("t1"), QStringLiteral("roomstatus"),
                                               QStringLiteral("startTime"),
                                               { { "time", double(kStartMs) } });
        QCOMPARE(startTime.count(), 1);
    }
};

// Provides main() with an application object, whose event loop the echoes need. The moc file is
// included below because a Q_OBJECT class declared in a .cpp file would otherwise lack its
// meta-object code.
QTEST_MAIN(TstRoomStatus)
#include "tst_roomstatus.moc"
