// Raised hands over the room: who has a hand up, in which order, how often (and that
// each new raise tells its changed count).

#include "roomcore/handupmanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QSignalSpy>
#include <QTest>

using Hands = QVector<QPair<QString, int>>;
// Lets the list of hands be a test data column, and below it the set of ids be read out of a
// recorded signal.
Q_DECLARE_METATYPE(Hands)
Q_DECLARE_METATYPE(std::set<QString>)

class TstHandupManager : public QObject
{
    Q_OBJECT
private slots:
    // Registered so that QSignalSpy can store the set carried by sigHandupNumChanged.
    void initTestCase() { qRegisterMetaType<std::set<QString>>(); }
    void init() { RoomcoreTesting::resetRoom(); }

    void handsFollowTheMembers_data()
    {
        QTest::addColumn<QStringList>("steps"); // "+id" raises, "-id" lowers
        QTest::addColumn<Hands>("hands");
        QTest::addColumn<int>("changes");
        QTest::addColumn<int>("raises"); // hand-up counts that changed

        const QString s1 = QStringLiteral("s1");
        const QString s2 = QStringLiteral("s2");
        QTest::newRow("none") << QStringList() << Hands() << 0 << 0;
        QTest::newRow("in the order raised")
            << QStringList { "+s2", "+s1" } << Hands { { s2, 1 }, { s1, 1 } } << 2 << 2;
        QTest::newRow("a lowered hand leaves the list")
            << QStringList { "+s1", "+s2", "-s1" } << Hands { { s2, 1 } } << 3 << 2;
        // Traced: s1 has 1, s2 has 1, s1 leaves the list, then s1 comes back behind s2 with 2.
        // That makes four changes, three of them raises, so lowering a hand keeps its count.
        QTest::newRow("raised again goes last and counts twice")
            << QStringList { "+s1", "+s2", "-s1", "+s1" } << Hands { { s2, 1 }, { s1, 2 } } << 4
            << 3;
        // The second "+s1" finds the hand up already, so neither signal comes again and the count
        // stays 1.
        QTest::newRow("a hand up twice is one change")
            << QStringList { "+s1", "+s1" } << Hands { { s1, 1 } } << 1 << 1;
        QTest::newRow("lowering a hand that is down changes nothing")
            << QStringList { "-s1" } << Hands() << 0 << 0;
    }

    void handsFollowTheMembers()
    {
        QFETCH(QStringList, steps);
        QFETCH(Hands, hands);
        QFETCH(int, changes);
        QFETCH(int, raises);
        HandupManager *handup = HandupManager::instance();
        QSignalSpy spy(handup, &HandupManager::handupChanged);
        QSignalSpy counted(handup, &HandupManager::sigHandupNumChanged);

        for (const QString &step : steps) {
            // The first character only gives the direction; mid(1) is the member's id, so "-s1"
            // becomes "down" from s1.
            RoomcoreTesting::receiveFromMember(step.mid(1), QStringLiteral("handup"),
                                               step.startsWith('+') ? QStringLiteral("up")
                                                                    : QStringLiteral("down"));
        }

        QCOMPARE(handup->handUpUsers(), hands);
        QCOMPARE(spy.count(), changes);
        QCOMPARE(counted.count(), raises);
        // Each signal names exactly one member. The check runs after all steps, when that hand may
        // be down again, as s1 is after "-s1"; its count above 0 then still shows that it was
        // raised.
        for (const QVariantList &signal : qAsConst(counted)) {
            const auto ids = signal.first().value<std::set<QString>>();
            QCOMPARE(int(ids.size()), 1);
            QVERIFY(handup->isUserHandup(*ids.begin()) || handup->userHandUpNum(*ids.begin()) > 0);
        }
        for (const auto &hand : hands) {
            QVERIFY(handup->isUserHandup(hand.first));
            QCOMPARE(handup->userHandUpNum(hand.first), hand.second);
        }
    }

    // The own hand takes the way over the room as well. spy.wait() is satisfied only by a signal
    // that arrives while it waits, so the change must come through the event loop after doHandup
    // returns, and not from within the call.
    void ownHandComesBackOverTheRoom()
    {
        UserManager::instance()->setUserId(QStringLiteral("s7"));
        HandupManager *handup = HandupManager::instance();
        QSignalSpy spy(handup, &HandupManager::handupChanged);

        handup->doHandup(true);
        QVERIFY(spy.wait());
        QCOMPARE(spy.takeFirst(), (QVariantList { QStringLiteral("s7"), true }));
        QVERIFY(handup->isUserHandup(QStringLiteral("s7")));

        handup->doHandup(false);
        QVERIFY(spy.wait());
        QCOMPARE(spy.takeFirst(), (QVariantList { QStringLiteral("s7"), false }));
        QVERIFY(handup->handUpUsers().isEmpty());
        // One recorded call for raising and one for lowering.
        QCOMPARE(RoomcoreTesting::calls(QStringLiteral("HandupManager"), QStringLiteral("doHandup"))
                     .size(),
                 2);
    }

    // A reset clears the count as well, unlike lowering a hand, which leaves it for the next
    // raise. Without this a new room would begin with the old room's numbers.
    void resetLowersEveryHand()
    {
        RoomcoreTesting::receiveFromMember(QStringLiteral("s1"), QStringLiteral("handup"),
                                           QStringLiteral("up"));
        RoomcoreTesting::resetRoom();
        QVERIFY(!HandupManager::instance()->isUserHandup(QStringLiteral("s1")));
        QCOMPARE(HandupManager::instance()->userHandUpNum(QStringLiteral("s1")), 0);
    }
};

QTEST_GUILESS_MAIN(TstHandupManager)
#include "tst_handupmanager.moc"
