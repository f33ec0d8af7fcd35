// The random picker over the room: the draw takes only students online now, the teacher's
// opening, pick and close reach every member (the teacher too, through the echo), a pick
// heard after its reels would have stopped is shown at once, a student's client sends
// nothing, and a pick that names no student is refused.

#include "roomcore/membermanager.h"
#include "roomcore/randompick.h"
#include "roomcore/randomselectmanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/syncchannel.h"
#include "roomcore/usermanager.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {

// The same topic serves for injecting messages and for counting what the picker sends, so a count
// of 0 means something only while this matches the picker's own topic.
const QString kTopic = QStringLiteral("randomselect");
const QString kTeacher = QStringLiteral("t1");
// Fixed server time in milliseconds. Tests give a message its age by subtracting from it, so no
// result depends on the real clock.
const qint64 kNow = 1700000000000;

// Builds a member directly, without the room's managers, for the draw that takes a plain list. The
// nickname is the id in capitals, so "s1" becomes "S1".
User member(const QString &id, int role, bool online)
{
    User user;
    user.userId = id;
    user.nickname = id.toUpper();
    user.role = role;
    user.online = online;
    return user;
}

// Brings a student in by two steps: the roster entry, then a "join" message sent under the
// student's own id with role 0.
void joins(const QString &id, const QString &name)
{
    RoomcoreTesting::listInRoster(id, name);
    RoomcoreTesting::receiveFromMember(id, QStringLiteral("member"), QStringLiteral("join"),
                                       { { "userId", id }, { "nickname", name }, { "role", 0 } });
}

// Takes the first argument of each emission, in order, so one comparison checks the states, their
// order and their number.
QList<int> signalsOf(const QSignalSpy &spy)
{
    QList<int> states;
    for (const QList<QVariant> &args : spy)
        states << args.first().toInt();
    return states;
}

} // namespace

// Each test plays one client, the teacher's or a student's, by setting the user id and role that
// init() leaves open. It then drives the shared picker through its own calls or through received
// messages, and reads the outcome from selectSig, the selected user and the messages sent. Qt Test
// pairs a slot with its rows by the "_data" suffix.
class TstRandomSelect : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before every test and every data row. The managers are singletons, so
    // without the reset one row's members and messages would reach the next. The clock and teacher
    // id are set after the reset so that it cannot clear them.
    void init()
    {
        RoomcoreTesting::resetRoom();
        RoomcoreTesting::setServerTime(kNow);
        UserManager::instance()->setTeacherId(kTeacher);
    }

    void theDrawTakesOnlyOnlineStudents_data();
    void theDrawTakesOnlyOnlineStudents();
    void theTeachersPickReachesEveryMember();
    void nobodyToPickSendsNothing_data();
    void nobodyToPickSendsNothing();
    void aStudentFollowsThePicker_data();
    void aStudentFollowsThePicker();
    void aPickThatNamesNoStudentIsRefused_data();
    void aPickThatNamesNoStudentIsRefused();
};

void TstRandomSelect::theDrawTakesOnlyOnlineStudents_data()
{
    QTest::addColumn<QVector<User>>("members");
    QTest::addColumn<QStringList>("drawn"); // every one of them, and nobody else
    const User teacher = member(kTeacher, MemberRole::Teacher, true);
    QTest::newRow("the teacher never")
        << QVector<User> { teacher, member("s1", 0, true) } << QStringList { "s1" };
    QTest::newRow("three online") << QVector<User> { member("s1", 0, true), member("s2", 0, true),
                                                     teacher, member("s3", 0, true) }
                                  << QStringList { "s1", "s2", "s3" };
    QTest::newRow("one who left") << QVector<User> { member("s1", 0, false), member("s2", 0, true),
                                                     member("s3", 0, true) }
                                  << QStringList { "s2", "s3" };
    // The role 7 member is online, so only the role can keep it out of the draw.
    QTest::newRow("another role") << QVector<User> { member("s1", 0, true), member("x1", 7, true) }
                                  << QStringList { "s1" };
    // With nobody to choose, the draw returns a user whose id is empty, so the set of ids seen
    // holds just the empty string.
    QTest::newRow("nobody online")
        << QVector<User> { teacher, member("s1", 0, false) } << QStringList { "" };
}

void TstRandomSelect::theDrawTakesOnlyOnlineStudents()
{
    QFETCH(QVector<User>, members);
    QFETCH(QStringList, drawn);
    // A fixed seed makes every run repeat the same draws.
    QRandomGenerator generator(20261215);
    QSet<QString> seen;
    // With at most three students to find, 300 even draws leave practically no chance of missing
    // one. Comparing whole sets then fails both for a student left out and for a member who should
    // not be there.
    for (int draw = 0; draw < 300; ++draw)
        seen.insert(RandomPick::choose(members, generator).userId);
    QCOMPARE(seen, QSet<QString>(drawn.begin(), drawn.end()));
}

// Follows one round on the teacher's client: open, pick, close. Bob joins and leaves first, so Ada
// is the only possible result and the random pick can be checked by name.
void TstRandomSelect::theTeachersPickReachesEveryMember()
{
    UserManager::instance()->setUserId(kTeacher);
    UserManager::instance()->setRole(1);
    MemberManager::instance()->syncMembers();
    joins(QStringLiteral("s1"), QStringLiteral("Ada"));
    joins(QStringLiteral("s2"), QStringLiteral("Bob"));
    RoomcoreTesting::receiveFromMember(QStringLiteral("s2"), QStringLiteral("member"),
                                       QStringLiteral("leave"), { { "userId", "s2" } });
    RandomSelectManager *picker = RandomSelectManager::instance();
    QCOMPARE(picker->getStudentList(), std::vector<QString> { QStringLiteral("Ada") });
    QSignalSpy states(picker, &RandomSelectManager::selectSig);

    picker->sync_notify();
    RoomcoreTesting::settleSync();
    QVERIFY(picker->sync_start());
    // Read before the sync settles, so the selection has to come from sync_start() itself and not
    // from the message's return.
    QCOMPARE(picker->getSelectedUserId(), QStringLiteral("s1"));
    QCOMPARE(picker->getSelectedUserName(), QStringLiteral("Ada"));
    RoomcoreTesting::settleSync();
    picker->sync_stop();
    RoomcoreTesting::settleSync();

    // 0 is the opening, 1 the pick and 2 the close, each signalled once although the teacher both
    // acts and hears the echo.
    QCOMPARE(signalsOf(states), (QList<int> { 0, 1, 2 }));
    const QVector<SyncMessage> sent = RoomcoreTesting::sentSyncMessages(kTopic);
    // A failed QCOMPARE leaves the test, so the count also guards the at(1) calls below. Index 1
    // is the pick, between the open and the close.
    QCOMPARE(sent.size(), 3);
    QCOMPARE(sent.at(1).type, QStringLiteral("pick"));
    QCOMPARE(sent.at(1).body.value("userId").toString(), QStringLiteral("s1"));
    QCOMPARE(sent.at(1).body.value("name").toString(), QStringLiteral("Ada"));
    // Closing the picker also clears the selection.
    QVERIFY(picker->getSelectedUserId().isEmpty());
}

void TstRandomSelect::nobodyToPickSendsNothing_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("studentOnline");
    QTest::newRow("teacher, nobody online") << 1 << false;
    // A student is online here, so it is the client's role that makes sync_start() refuse, not an
    // empty list.
    QTest::newRow("a student's client") << 0 << true;
}

void TstRandomSelect::nobodyToPickSendsNothing()
{
    QFETCH(int, role);
    QFETCH(bool, studentOnline);
    UserManager::instance()->setUserId(role == 1 ? kTeacher : QStringLiteral("s9"));
    UserManager::instance()->setRole(role);
    if (studentOnline)
        joins(QStringLiteral("s1"), QStringLiteral("Ada"));
    QVERIFY(!RandomSelectManager::instance()->sync_start());
    RandomSelectManager::instance()->sync_notify();
    // The teacher's one message is the opening from sync_notify(), which goes out even with nobody
    // to pick. A student's client sends neither.
    QCOMPARE(RoomcoreTesting::sentSyncMessages(kTopic).size(), role == 1 ? 1 : 0);
    QCOMPARE(RoomcoreTesting::sentOfType(kTopic, QStringLiteral("pick")), 0);
}

void TstRandomSelect::aStudentFollowsThePicker_data()
{
    QTest::addColumn<qint64>("sentAgoMs");
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QString>("name");
    QTest::newRow("live") << qint64(0) << QList<int> { 0, 1 } << "Ada";
    // The limit is inclusive: at exactly kSpinMs the pick still gives state 1, and one millisecond
    // later it gives state 3 in its place.
    QTest::newRow("just within the spin")
        << qint64(RandomSelectManager::kSpinMs) << QList<int> { 0, 1 } << "Ada";
    QTest::newRow("over before it was heard")
        << qint64(RandomSelectManager::kSpinMs + 1) << QList<int> { 0, 3 } << "Ada";
}

// Builds the messages by hand because the age is what varies: a time of kNow - sentAgoMs makes
// them sentAgoMs old by the room's clock.
void TstRandomSelect::aStudentFollowsThePicker()
{
    QFETCH(qint64, sentAgoMs);
    QFETCH(QList<int>, states);
    QFETCH(QString, name);
    UserManager::instance()->setUserId(QStringLiteral("s9"));
    UserManager::instance()->setRole(0);
    RandomSelectManager *picker = RandomSelectManager::instance();
    QSignalSpy spy(picker, &RandomSelectManager::selectSig);

    SyncMessage open;
    open.senderId = kTeacher;
    open.topic = kTopic;
    open.type = QStringLiteral("open");
    open.timeMs = kNow - sentAgoMs;
    SyncChannel::instance()->receive(open);
    // The copy keeps sender, topic and time, so the opening and the pick are equally old. The
    // opening still gives state 0 at any of the ages tried.
    SyncMessage pick = open;
    pick.type = QStringLiteral("pick");
    pick.body = { { "userId", "s1" }, { "name", "Ada" } };
    SyncChannel::instance()->receive(pick);

    QCOMPARE(signalsOf(spy), states);
    QCOMPARE(picker->getSelectedUserName(), name);
}

void TstRandomSelect::aPickThatNamesNoStudentIsRefused_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::newRow("empty") << QJsonObject {};
    QTest::newRow("empty id") << QJsonObject { { "userId", "" }, { "name", "Ada" } };
    // Values of the wrong JSON type are refused, not converted: 12 does not become "12", and a bad
    // name spoils a pick whose id is good.
    QTest::newRow("id a number") << QJsonObject { { "userId", 12 }, { "name", "Ada" } };
    QTest::newRow("name a list") << QJsonObject { { "userId", "s1" }, { "name", QJsonArray {} } };
}

void TstRandomSelect::aPickThatNamesNoStudentIsRefused()
{
    QFETCH(QJsonObject, body);
    UserManager::instance()->setUserId(QStringLiteral("s9"));
    UserManager::instance()->setRole(0);
    QSignalSpy spy(RandomSelectManager::instance(), &RandomSelectManager::selectSig);
    RoomcoreTesting::receiveFromMember(kTeacher, kTopic, QStringLiteral("pick"), body);
    // A refused pick must leave no trace: no state signalled and no user selected.
    QVERIFY(spy.isEmpty());
    QVERIFY(RandomSelectManager::instance()->getSelectedUserId().isEmpty());
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstRandomSelect)
#include "tst_randomselect.moc"
