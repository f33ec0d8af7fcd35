// The class timer over the room: the teacher's timer, its place and its end reach every
// member (the teacher too, through the echo), a member who enters later is handed the
// running timer and its place, only the teacher is heard, and bodies that are not well
// formed are refused.

#include "roomcore/roomcoretesting.h"
#include "roomcore/timermanager.h"
#include "roomcore/usermanager.h"
#include "roomcore/vouchedtransport.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString kTopic = QStringLiteral("timer");
const QString kTeacher = QStringLiteral("t1");
const qint64 kNow = 1700000000000;

// The fields are QJsonValue rather than numbers so that the rows of bad bodies can put a text, a
// fraction or a negative number in any of them.
QJsonObject timerBody(const QJsonValue &type, const QJsonValue &start, const QJsonValue &duration)
{
    return { { "type", type }, { "start", start }, { "duration", duration } };
}

} // namespace

class TstTimerManager : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test and each data row. The managers are singletons, so a timer or place
    // left by one row would otherwise show in the next; the user id and role are left for each
    // test to choose.
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setTeacherId(kTeacher);
        RoomcoreTesting::setServerTime(kNow);
    }

    void theTeachersTimerReachesEveryMember_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("durationMs");
        // The second row is the longest duration taken: 59 minutes 59 seconds is 3599 seconds, or
        // 3599000 ms. One millisecond more is refused in badBodiesAreRefused.
        QTest::newRow("countdown of a minute") << int(TimerProtocol::CountDown) << 60000;
        QTest::newRow("count-up of 59:59") << int(TimerProtocol::CountUp) << 3599000;
    }

    void theTeachersTimerReachesEveryMember()
    {
        QFETCH(int, type);
        QFETCH(int, durationMs);
        UserManager::instance()->setUserId(kTeacher);
        // Role 1 makes this client the teacher; the tests that play a student set 0.
        UserManager::instance()->setRole(1);
        TimerManager *timers = TimerManager::instance();
        QSignalSpy restored(timers, &TimerManager::timerRestored);
        QSignalSpy moved(timers, &TimerManager::timerSlideMove);
        QSignalSpy removed(timers, &TimerManager::timerRemove);

        timers->addTimer(durationMs, TimerProtocol::Type(type));
        RoomcoreTesting::settleSync();
        // Exactly one signal: a teacher's client that announced its timer at once and again on the
        // echo would give two.
        QCOMPARE(restored.size(), 1);
        QCOMPARE(restored.first().at(0).value<TimerProtocol::Type>(), TimerProtocol::Type(type));
        // The start is the room's server time set in init(), not this machine's clock, so it can
        // be compared exactly.
        QCOMPARE(restored.first().at(1).toLongLong(), kNow);
        QCOMPARE(restored.first().at(2).toLongLong(), qint64(durationMs));
        QVERIFY(timers->hasTimer());

        timers->moveTimer(300, 120);
        RoomcoreTesting::settleSync();
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.first().at(0).toInt(), 300);
        QCOMPARE(moved.first().at(1).toInt(), 120);
        QCOMPARE(timers->currentTimerPos(), QPoint(300, 120));

        timers->removeTimer();
        RoomcoreTesting::settleSync();
        QCOMPARE(removed.size(), 1);
        QVERIFY(!timers->hasTimer());
    }

    // A member who enters while a timer runs is handed it and its place from the event
    // loop; a removed timer is not handed over.
    void aMemberEnteringLaterFindsTheTimer()
    {
        UserManager::instance()->setUserId(QStringLiteral("s1"));
        UserManager::instance()->setRole(0);
        TimerManager *timers = TimerManager::instance();
        // The timer started five seconds before the server time. The member entering must be given
        // that start, kNow - 5000, and not the moment of entering, or its clock would show five
        // seconds too few run.
        RoomcoreTesting::receiveFromMember(kTeacher, kTopic, QStringLiteral("timer"),
                                           timerBody(0, double(kNow - 5000), 60000));
        RoomcoreTesting::receiveFromMember(kTeacher, kTopic, QStringLiteral("place"),
                                           { { "x", 40 }, { "y", 50 } });
        // These spies are made after both messages have arrived, so they count only what
        // syncInfo() hands over.
        QSignalSpy restored(timers, &TimerManager::timerRestored);
        QSignalSpy placed(timers, &TimerManager::timerSlideRestored);
        timers->syncInfo();
        QCOMPARE(restored.size(), 0); // not inside the call
        QTRY_COMPARE(restored.size(), 1);
        QCOMPARE(restored.first().at(1).toLongLong(), kNow - 5000);
        // Read without a wait of its own, so the place must have been handed over by the time the
        // timer is seen.
        QCOMPARE(placed.size(), 1);
        QCOMPARE(placed.first().at(0).toInt(), 40);
        QCOMPARE(placed.first().at(1).toInt(), 50);

        RoomcoreTesting::receiveFromMember(kTeacher, kTopic, QStringLiteral("remove"));
        // Only this spy is cleared; placed keeps its first signal, so a size of 2 below means the
        // second handover has happened. Waiting for that first gives the check that no timer came
        // its meaning, since straight after the call it would hold anyway.
        restored.clear();
        timers->syncInfo();
        QTRY_COMPARE(placed.size(), 2); // the place stays the teacher's word
        QCOMPARE(restored.size(), 0);
    }

    // Through a broker that vouches for the sender: a student's timer or place is refused,
    // the teacher's, sent the teacher's way, is taken.
    void onlyTheTeacherIsHeard()
    {
        UserManager::instance()->setUserId(QStringLiteral("s1"));
        UserManager::instance()->setRole(0);
        TimerManager *timers = TimerManager::instance();
        auto transport = std::make_unique<VouchedTransport>();
        // The raw pointer is taken before the move hands over ownership, and serves only to feed
        // in messages afterwards.
        VouchedTransport *net = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        QSignalSpy restored(timers, &TimerManager::timerRestored);
        QSignalSpy moved(timers, &TimerManager::timerSlideMove);
        QSignalSpy removed(timers, &TimerManager::timerRemove);
        // The teacher's timer comes first so that the student's remove below has a running timer
        // it could end. The last argument marks the message as sent the teacher's way; the
        // student's messages leave it out.
        net->arrive(kTeacher, kTopic, QStringLiteral("timer"), timerBody(0, double(kNow), 60000),
                    true);
        QCOMPARE(restored.size(), 1);
        // The student tries each of the three operations with a well-formed body, so the sender is
        // what gets them refused. Its timer lasts 1000 ms against the teacher's 60000; were it
        // taken, restored would hold a second signal.
        for (const QString type : { "timer", "place", "remove" }) {
            net->arrive(QStringLiteral("s2"), kTopic, type,
                        type == QLatin1String("place") ? QJsonObject { { "x", 4 }, { "y", 5 } }
                                                       : timerBody(0, double(kNow), 1000));
        }
        QCOMPARE(restored.size(), 1);
        QCOMPARE(moved.size(), 0);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(restored.first().at(2).toLongLong(), qint64(60000));

        // A student's own client sends none of the teacher's operations.
        timers->addTimer(60000, TimerProtocol::CountDown);
        timers->moveTimer(1, 2);
        timers->removeTimer();
        QCOMPARE(RoomcoreTesting::sentSyncMessages(kTopic).size(), 0);
    }

    // Each row spoils one field and keeps the others valid, so a refusal can be traced to that
    // field.
    void badBodiesAreRefused_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonObject>("body");
        const double start = double(kNow);
        QTest::newRow("timer without a type")
            << "timer" << QJsonObject { { "start", start }, { "duration", 60000 } };
        QTest::newRow("timer of an unknown kind") << "timer" << timerBody(2, start, 60000);
        QTest::newRow("timer of a text kind") << "timer" << timerBody("countdown", start, 60000);
        QTest::newRow("timer without time") << "timer" << timerBody(0, start, 0);
        QTest::newRow("timer running backwards") << "timer" << timerBody(0, start, -1000);
        QTest::newRow("timer over 59:59") << "timer" << timerBody(0, start, 3599001);
        // A double still holds the half exactly at this size, so the fraction does reach the check
        // and is not rounded away beforehand.
        QTest::newRow("timer starting at a fraction") << "timer" << timerBody(0, start + 0.5, 1000);
        QTest::newRow("timer starting before the epoch") << "timer" << timerBody(0, -1, 1000);
        QTest::newRow("timer with a text duration") << "timer" << timerBody(0, start, "60000");
        QTest::newRow("place without y") << "place" << QJsonObject { { "x", 10 } };
        // 1e12 is a whole number but far beyond the int in which a place is signalled, so it has
        // to be refused before it is converted.
        QTest::newRow("place far off the page")
            << "place" << QJsonObject { { "x", 10 }, { "y", 1e12 } };
        QTest::newRow("place at a fraction") << "place" << QJsonObject { { "x", 1.5 }, { "y", 2 } };
    }

    void badBodiesAreRefused()
    {
        QFETCH(QString, type);
        QFETCH(QJsonObject, body);
        UserManager::instance()->setUserId(QStringLiteral("s1"));
        UserManager::instance()->setRole(0);
        TimerManager *timers = TimerManager::instance();
        QSignalSpy restored(timers, &TimerManager::timerRestored);
        QSignalSpy moved(timers, &TimerManager::timerSlideMove);
        // Sent in the teacher's name, so the body alone is the reason for the refusal.
        RoomcoreTesting::receiveFromMember(kTeacher, kTopic, type, body);
        QCOMPARE(restored.size(), 0);
        QCOMPARE(moved.size(), 0);
        QVERIFY(!timers->hasTimer());
        // (-1, -1) is the position while no place has been taken. Checking it also catches a body
        // taken by halves, such as x 10 kept although y is missing.
        QCOMPARE(timers->currentTimerPos(), QPoint(-1, -1));
    }
};

// The handover in syncInfo() needs an event loop but no window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TstTimerManager)
#include "tst_timermanager.moc"
