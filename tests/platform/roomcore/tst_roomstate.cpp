/*
 * Checks the state that the room's managers share: role, clock, class start and end, members,
 * seats and devices. A test either calls a manager directly or feeds in a message as if another
 * member had sent it, then reads the result from the classroom model, a signal spy or the recorded
 * calls and messages. Messages fed in are checked straight after the call, while the effects of
 * the room's own messages are waited for in the event loop. The managers are single instances that
 * outlive a test, so the room is reset before each one, and a test that needs a teacher sets the
 * role before anything else.
 */
#include "roomcore/boardmanagerbase.h"
#include "roomcore/configmanager.h"
#include "roomcore/coursewaremanagerbase.h"
#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/goonmanager.h"
#include "roomcore/goonmanagerbase.h"
#include "roomcore/localvideomanagerbase.h"
#include "roomcore/membermanager.h"
#include "roomcore/pptmanagerbase.h"
#include "roomcore/pushwebmanagerbase.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/servertime.h"
#include "roomcore/stagemanager.h"
#include "roomcore/studentboardmanager.h"
#include "roomcore/studentcoursewaremanager.h"
#include "roomcore/studentgoonmanager.h"
#include "roomcore/studentlocalvideomanager.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/studentpptmanager.h"
#include "roomcore/studentpushwebmanager.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/teachercoursewaremanager.h"
#include "roomcore/teacherlocalvideomanager.h"
#include "roomcore/teacherpptmanager.h"
#include "roomcore/teacherpushwebmanager.h"
#include "roomcore/usermanager.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QSignalSpy>
#include <QTest>

class TstRoomState : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and also before each data row, so a row cannot
    // see the role, members or journal of the row before it.
    void init() { RoomcoreTesting::resetRoom(); }

    void journalRecordsClassOperationAndArguments()
    {
        ConfigManager::instance()->setMasterPort(4321);
        ConfigManager::instance()->setDebug(true);
        MemberManager::instance()->updateCamera(QStringLiteral("s1"), -1);

        // Filtering by class and operation leaves only the port call; setDebug() is recorded under
        // the same class but another operation.
        const auto port = RoomcoreTesting::calls(QStringLiteral("ConfigManager"),
                                                 QStringLiteral("setMasterPort"));
        QCOMPARE(port.size(), 1);
        QCOMPARE(port.first().args, (QVariantList { 4321 }));
        // Without an operation name the filter takes both ConfigManager calls, setMasterPort and
        // setDebug, hence 2. The camera call belongs to another class and is not counted.
        QCOMPARE(RoomcoreTesting::calls(QStringLiteral("ConfigManager")).size(), 2);
        const auto camera = RoomcoreTesting::calls(QStringLiteral("MemberManager"),
                                                   QStringLiteral("updateCamera"));
        QCOMPARE(camera.first().args, (QVariantList { QStringLiteral("s1"), -1 }));
        // A call is recorded under the class it was made on. The student's counterpart has an
        // operation of the same name, which must not appear just because the teacher's was called.
        QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("StudentMemberManager"),
                                            QStringLiteral("updateCamera")));

        RoomcoreTesting::clearJournal();
        QVERIFY(RoomcoreTesting::calls(QStringLiteral("ConfigManager")).isEmpty());
    }

    // The role passed in and the role stored are separate columns because they may differ: 7 is
    // stored as 0, so role() never gives back the unknown number.
    void rolePairFollowsTheRole_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("storedRole");
        QTest::addColumn<bool>("teacher");
        QTest::newRow("student") << 0 << 0 << false;
        QTest::newRow("teacher") << 1 << 1 << true;
        QTest::newRow("unknown role counts as student") << 7 << 0 << false;
    }

    void rolePairFollowsTheRole()
    {
        QFETCH(int, role);
        QFETCH(int, storedRole);
        QFETCH(bool, teacher);
        UserManager::instance()->setRole(role);
        QCOMPARE(UserManager::instance()->role(), storedRole);
        QCOMPARE(UserManager::isTeacherRole(), teacher);
        // Takes both managers as their common base, so one lambda serves all seven pairs. The
        // comparisons below are of pointers: current() must return the very instance for the role,
        // not merely one of the right type.
        const auto pick = [teacher](RoomManagerBase *t, RoomManagerBase *s) {
            return teacher ? t : s;
        };
        // The rows run in one process with roles 0, 1 and 7, so current() has to give a different
        // object once the role changes and cannot settle on its first answer.
        QCOMPARE(MemberManagerBase::current(),
                 pick(MemberManager::instance(), StudentMemberManager::instance()));
        QCOMPARE(GoOnManagerBase::current(),
                 pick(GoOnManager::instance(), StudentGoOnManager::instance()));
        QCOMPARE(BoardManagerBase::current(),
                 pick(TeacherBoardManager::instance(), StudentBoardManager::instance()));
        QCOMPARE(CoursewareManagerBase::current(),
                 pick(TeacherCoursewareManager::instance(), StudentCoursewareManager::instance()));
        QCOMPARE(PPTManagerBase::current(),
                 pick(TeacherPPTManager::instance(), StudentPPTManager::instance()));
        QCOMPARE(LocalVideoManagerBase::current(),
                 pick(TeacherLocalVideoManager::instance(), StudentLocalVideoManager::instance()));
        QCOMPARE(PushWebManagerBase::current(),
                 pick(TeacherPushWebManager::instance(), StudentPushWebManager::instance()));
    }

    void resetGivesAFreshRoom()
    {
        // From here to the reset, each step moves one piece of state away from its starting value,
        // so that the checks afterwards can tell a reset from a value that was never changed. A
        // new piece of room state needs a line here and a check below.
        UserManager::instance()->setRole(1);
        UserManager::instance()->setUserId(QStringLiteral("t1"));
        DataCenter::instance()->getClassroomModel()->liveId = 99;
        RoomStatusManager::instance()->setCheckingDevice(true);
        // Delivered as if from the teacher's side, this puts s1 on the stage, which
        // hasUserStageUp() would go on reporting without the reset.
        RoomcoreTesting::receiveFromMember(QStringLiteral("t1"), QStringLiteral("stage"),
                                           QStringLiteral("up"), { { "userId", "s1" } });
        EventTracting::sendClientcommonEvent(QStringLiteral("LiveEnter"), QString());
        RoomcoreTesting::setServerTime(5);

        RoomcoreTesting::resetRoom();

        QCOMPARE(UserManager::instance()->role(), 0);
        QVERIFY(UserManager::instance()->userId().isEmpty());
        QCOMPARE(DataCenter::instance()->getClassroomModel()->liveId, qint64(0));
        QVERIFY(!RoomStatusManager::instance()->isCheckingDevice());
        QVERIFY(!StageManager::instance()->hasUserStageUp());
        QVERIFY(RoomcoreTesting::events().isEmpty());
        // setRole() and setUserId() were called above, so an empty result shows that the journal
        // was cleared and also that the reset leaves no UserManager entries of its own.
        QVERIFY(RoomcoreTesting::calls(QStringLiteral("UserManager")).isEmpty());
        // The clock was fixed at 5 above. A value over 10^12 milliseconds, a moment in 2001, can
        // only come from the real clock, so the reset must also undo the fixed time.
        QVERIFY(ServerTime::instance()->getNowTime() > 1000000000000);
    }

    // A set time stands still: it reads 1000 before and after the real wait of 5 ms and moves only
    // when advanced, to 1000 + 250 = 1250. Tests can therefore compare times exactly.
    void serverClockIsSettable()
    {
        ServerTime *time = ServerTime::instance();
        RoomcoreTesting::setServerTime(1000);
        QCOMPARE(time->getNowTime(), qint64(1000));
        QTest::qWait(5);
        QCOMPARE(time->getNowTime(), qint64(1000));
        RoomcoreTesting::advanceServerTime(250);
        QCOMPARE(time->getNowTime(), qint64(1250));

        RoomcoreTesting::useRealServerTime();
        // With the real clock the offset is added to the system time, so -60000 puts the server
        // one minute behind. The two clocks are read at slightly different moments, hence the
        // tolerance of one second instead of an exact comparison.
        time->setOffset(-60000);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(qAbs(time->getNowTime() - (now - 60000)) < 1000);
    }

    void getServerTimeAnswersFromTheEventLoop()
    {
        RoomcoreTesting::setServerTime(42);
        QSignalSpy synced(ServerTime::instance(), &ServerTime::onGetServerTime);
        ServerTime::instance()->getServerTime();
        // The answer must not arrive inside the call itself: a caller may connect to the signal
        // after asking and still get it. Only the wait below, which runs the event loop, may
        // deliver it.
        QCOMPARE(synced.size(), 0);
        QVERIFY(synced.wait(1000));
        // The signal carries a success flag and then the time, here the 42 set above.
        QCOMPARE(synced.first().at(0).toBool(), true);
        QCOMPARE(synced.first().at(1).toLongLong(), qint64(42));
    }

    // The end of class can be heard twice, once through the room's own message and once from
    // another member. The second must not emit the signal again, so the count stays at 1 while the
    // class remains over.
    void classOverReachesEveryMemberOnce()
    {
        UserManager::instance()->setRole(1);
        QSignalSpy over(RoomStatusManager::instance(), &RoomStatusManager::sigClassOver);
        RoomStatusManager::instance()->setClassOver();
        QVERIFY(over.wait(1000));
        RoomcoreTesting::receiveFromMember(QStringLiteral("t1"), QStringLiteral("roomstatus"),
                                           QStringLiteral("over"));
        QCOMPARE(over.size(), 1);
        QVERIFY(RoomStatusManager::instance()->isClassOver());
    }

    // The class start time another member announces is taken only as a time in range.
    void announcedStartTimeIsRangeChecked_data()
    {
        // A QJsonValue column lets the rows hold wrong types as well as wrong numbers. The lower
        // bound is inclusive, as 0 is taken and -1 is not; a fraction is refused and not rounded,
        // and text is refused even if its digits form a valid time.
        QTest::addColumn<QJsonValue>("time");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a time") << QJsonValue(1700000000000.0) << true;
        QTest::newRow("zero") << QJsonValue(0) << true;
        QTest::newRow("1e300") << QJsonValue(1e300) << false;
        QTest::newRow("-1e300") << QJsonValue(-1e300) << false;
        QTest::newRow("before the epoch") << QJsonValue(-1) << false;
        QTest::newRow("a fraction") << QJsonValue(1.5) << false;
        QTest::newRow("text") << QJsonValue(QStringLiteral("1700000000000")) << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
    }

    void announcedStartTimeIsRangeChecked()
    {
        QFETCH(QJsonValue, time);
        QFETCH(bool, taken);
        // Differs from all the times in the table, so a refused time shows up as an unchanged 42
        // and cannot be mistaken for one that was stored.
        constexpr qint64 kEarlier = 42;
        DataCenter::instance()->getClassroomModel()->classStartTime = kEarlier;
        QSignalSpy started(RoomStatusManager::instance(), &RoomStatusManager::onInitStartTime);
        QJsonObject body;
        // The Undefined row stands for a message without the field, so nothing is inserted and the
        // body stays empty.
        if (!time.isUndefined())
            body.insert(QStringLiteral("time"), time);
        RoomcoreTesting::receiveFromMember(QStringLiteral("t1"), QStringLiteral("roomstatus"),
                                           QStringLiteral("startTime"), body);
        // The cast is made only for rows that are taken. Converting 1e300 to qint64 is undefined
        // in C++, so the expected value must not be computed for the refused rows. For the first
        // row it is 1700000000000 with one signal; for 1e300 it is 42 with none.
        const qint64 expected = taken ? qint64(time.toDouble()) : kEarlier;
        QCOMPARE(DataCenter::instance()->getClassroomModel()->classStartTime, expected);
        QCOMPARE(started.size(), taken ? 1 : 0);
        if (taken)
            QCOMPARE(started.first().first().toLongLong(), expected);
    }

    // The class runs on past its scheduled end for a grace period that the board's class
    // clock counts: Roomcore itself never ends it at the scheduled end.
    void theScheduledEndDoesNotEndTheClass()
    {
        UserManager::instance()->setRole(1);
        RoomcoreTesting::setServerTime(1000000);
        // Puts the scheduled end at 999970, already behind the fixed clock of 1000000, so a check
        // of the end time during syncStatus() would have reason to fire.
        DataCenter::instance()->getClassroomModel()->endTime = 1000000 - 30;
        QSignalSpy timeOver(RoomStatusManager::instance(), &RoomStatusManager::onTimeOver);
        RoomStatusManager::instance()->syncStatus();
        // The count is taken only after this, so a signal that came during the synchronisation and
        // not directly from syncStatus() would be caught too.
        RoomcoreTesting::settleSync();
        QCOMPARE(timeOver.size(), 0);
    }

    void membersJoinAndLeaveThroughTheChannel()
    {
        UserManager::instance()->setRole(1);
        UserManager::instance()->setUserId(QStringLiteral("t1"));
        UserManager::instance()->setTeacherId(QStringLiteral("t1"));
        auto model = DataCenter::instance()->getClassroomModel();
        User ada;
        ada.userId = QStringLiteral("s1");
        ada.nickname = QStringLiteral("Ada");
        // The roster names s1 before anyone has joined. Being on it does not make a student
        // online, as the count of 0 below shows.
        model->roster = { ada };
        MemberManager *members = MemberManager::instance();
        // Both spies are made before syncMembers(), so the first recorded join is the teacher's
        // own and the removal count starts from nothing.
        QSignalSpy added(members, &MemberManagerBase::memberAdd);
        QSignalSpy removed(members, &MemberManagerBase::memberRemove);

        members->syncMembers();
        QVERIFY(added.wait(1000)); // our own join, echoed
        QCOMPARE(added.first().at(0).value<User>().userId, QStringLiteral("t1"));
        // The teacher is a member by now but is not a student, so the count stays 0.
        QCOMPARE(members->getOnlineStudentCount(), 0);

        // Role 0 marks s1 as a student, which takes the count from 0 to 1. The message is handled
        // within the call, so no wait is needed before the check.
        RoomcoreTesting::receiveFromMember(
            QStringLiteral("s1"), QStringLiteral("member"), QStringLiteral("join"),
            { { "userId", "s1" }, { "nickname", "Ada" }, { "role", 0 } });
        QCOMPARE(members->getOnlineStudentCount(), 1);
        RoomcoreTesting::receiveFromMember(QStringLiteral("s1"), QStringLiteral("member"),
                                           QStringLiteral("leave"), { { "userId", "s1" } });
        QCOMPARE(removed.size(), 1);
        QCOMPARE(members->getOnlineStudentCount(), 0);
        // A departed member is still known, offline.
        QCOMPARE(members->getUser(QStringLiteral("s1")).nickname, QStringLiteral("Ada"));
        QVERIFY(!members->isUserOnline(QStringLiteral("s1")));
        // An unknown id still gives a record with that id.
        QCOMPARE(members->getUser(QStringLiteral("nobody")).userId, QStringLiteral("nobody"));
    }

    // A student who comes once the teacher is in asks for a seat (tryToGoOnStage); the
    // teacher's side gives one while the class seats students by itself and one is free.
    void studentAsksForASeat_data()
    {
        QTest::addColumn<QString>("asker"); // who sends the request
        QTest::addColumn<QString>("askedFor"); // whom the request names
        QTest::addColumn<bool>("autoSeating");
        QTest::addColumn<int>("seats");
        QTest::addColumn<bool>("seated");
        // In every row s1 and s2 have joined and s1 already holds a seat. Of 2 seats one is
        // therefore free for s2, and of 1 seat none is.
        QTest::newRow("a free seat") << "s2"
                                     << "s2" << true << 2 << true;
        QTest::newRow("no free seat") << "s2"
                                      << "s2" << true << 1 << false;
        QTest::newRow("the class does not seat by itself") << "s2"
                                                           << "s2" << false << 2 << false;
        // The sender and the user named in the request differ here, though a seat is free and
        // automatic seating is on. A member may ask only for itself.
        QTest::newRow("asked in another member's name") << "s1"
                                                        << "s2" << true << 2 << false;
        QTest::newRow("seated already") << "s1"
                                        << "s1" << true << 2 << false;
        // s3 is not among the students the test lets join, so the request is refused even with a
        // free seat.
        QTest::newRow("not heard joining the class") << "s3"
                                                     << "s3" << true << 2 << false;
    }

    void studentAsksForASeat()
    {
        QFETCH(QString, asker);
        QFETCH(QString, askedFor);
        QFETCH(bool, autoSeating);
        QFETCH(int, seats);
        QFETCH(bool, seated);
        UserManager::instance()->setRole(1);
        UserManager::instance()->setUserId(QStringLiteral("t1"));
        UserManager::instance()->setTeacherId(QStringLiteral("t1"));
        UserManager::instance()->setMaxGoonCount(seats);
        DataCenter::instance()->getClassroomModel()->autoSeating = autoSeating;
        // The result is not used. With the teacher role set above this resolves to MemberManager,
        // and it comes before the join messages that manager has to hear.
        MemberManagerBase::current();
        GoOnManager *goOn = GoOnManager::instance();
        for (const char *student : { "s1", "s2" }) {
            RoomcoreTesting::receiveFromMember(
                QLatin1String(student), QStringLiteral("member"), QStringLiteral("join"),
                { { "userId", student }, { "nickname", student }, { "role", 0 } });
        }
        // Occupies the first seat before the request under test. Without it the rows for a full
        // stage and for a student already seated would test nothing.
        RoomcoreTesting::receiveFromMember(QStringLiteral("t1"), QStringLiteral("goon"),
                                           QStringLiteral("seat"),
                                           { { "userId", "s1" }, { "goOn", true } });
        // Drops everything recorded during the setup, so the calls counted below can only come
        // from the request.
        RoomcoreTesting::clearJournal();

        RoomcoreTesting::receiveFromMember(asker, QStringLiteral("goon"), QStringLiteral("ask"),
                                           { { "userId", askedFor } });
        const QVector<RoomJournal::Entry> given
            = RoomcoreTesting::calls(QStringLiteral("GoOnManager"), QStringLiteral("setUserGoOn"));
        // Compared before first() is used, so a missing call fails here and not on an empty list.
        QCOMPARE(given.size(), seated ? 1 : 0);
        if (seated) {
            // The only row that seats anyone is the one where s2 asks for itself, hence the fixed
            // id.
            QCOMPARE(given.first().args, (QVariantList { "s2", true, false }));
            // The call is recorded at once, but its effect may need the event loop, so the seat is
            // polled for and not checked directly.
            QTRY_VERIFY(goOn->isUserGoOn(QStringLiteral("s2")));
        }
    }

    // The role is left at 0, a student, by the reset. The first request sends one "ask"; once the
    // teacher's message has seated s1, a second request must send nothing, so the count stays at
    // 1. The seat message fed in is a received one and does not count as sent.
    void seatedStudentDoesNotAsk()
    {
        UserManager::instance()->setUserId(QStringLiteral("s1"));
        StudentMemberManager::instance()->tryToGoOnStage();
        QCOMPARE(RoomcoreTesting::sentSyncMessages(QStringLiteral("goon")).size(), 1);
        QCOMPARE(RoomcoreTesting::sentSyncMessages(QStringLiteral("goon")).first().type,
                 QStringLiteral("ask"));
        RoomcoreTesting::receiveFromMember(QStringLiteral("t1"), QStringLiteral("goon"),
                                           QStringLiteral("seat"),
                                           { { "userId", "s1" }, { "goOn", true } });
        StudentMemberManager::instance()->tryToGoOnStage();
        QCOMPARE(RoomcoreTesting::sentSyncMessages(QStringLiteral("goon")).size(), 1);
    }

    // Both sides of the room live in this process: the change is made on the teacher's manager and
    // must arrive at the student's, which is a different object. The spy is set first, and the
    // wait lets the message travel through the event loop.
    void teacherDeviceChangeReachesTheMember()
    {
        QSignalSpy camera(StudentMemberManager::instance(), &MemberManagerBase::cameraChanged);
        MemberManager::instance()->updateCamera(QStringLiteral("s1"), -1);
        QVERIFY(camera.wait(1000));
        QCOMPARE(camera.first().at(0).toString(), QStringLiteral("s1"));
        QCOMPARE(camera.first().at(1).toInt(), -1);
        // The signal alone is not enough; the student's manager must also have stored the value,
        // so that a later getDevice() agrees with what was announced.
        QCOMPARE(StudentMemberManager::instance()->getDevice(QStringLiteral("s1")).camera, -1);
    }
};

QTEST_GUILESS_MAIN(TstRoomState)
#include "tst_roomstate.moc"
