// Who is in the class when links break: a member whose link was lost is gone only when it
// does not come back, and a member never takes a "leave" about itself while it is here.
#include "roomcore/datacenter.h"
#include "roomcore/membermanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/syncchannel.h"
#include "roomcore/syncmanager.h"
#include "roomcore/usermanager.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const char kTeacher[] = "t-1001";
const char kAda[] = "s-2001";

void memberSays(const QString &userId, const QString &type, bool lost = false)
{
    QJsonObject body { { "userId", userId }, { "nickname", userId }, { "role", 0 } };
    if (lost)
        body.insert(QStringLiteral("lost"), true); // the server's word: the link broke
    RoomcoreTesting::receiveFromMember(userId, QStringLiteral("member"), type, body);
}

int ownJoinsSent()
{
    int joins = 0;
    for (const SyncMessage &message : RoomcoreTesting::sentSyncMessages(QStringLiteral("member")))
        joins += message.type == QLatin1String("join") ? 1 : 0;
    return joins;
}

} // namespace

class TstPresence : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setRole(1);
        UserManager::instance()->setUserId(QString::fromLatin1(kTeacher));
        UserManager::instance()->setTeacherId(QString::fromLatin1(kTeacher));
        MemberManager::instance()->syncMembers();
        QTRY_VERIFY(MemberManager::instance()->isUserOnline(QString::fromLatin1(kTeacher)));
    }

    void lostLinkCountsOnlyWhenTheMemberStaysAway_data();
    void lostLinkCountsOnlyWhenTheMemberStaysAway();
    void waitingPausesWhileTheOwnLinkIsDown();
    void ownLeaveWhileHereIsAnsweredWithAJoin_data();
    void ownLeaveWhileHereIsAnsweredWithAJoin();
    void leavingTheChannelSaysGoodbyeFirst();
    void goodbyeCountsFromTheProgramInTheClass_data();
    void goodbyeCountsFromTheProgramInTheClass();
};

void TstPresence::lostLinkCountsOnlyWhenTheMemberStaysAway_data()
{
    QTest::addColumn<bool>("comesBack");
    QTest::newRow("back in time (the server was away)") << true;
    QTest::newRow("stays away (the program vanished)") << false;
}

void TstPresence::lostLinkCountsOnlyWhenTheMemberStaysAway()
{
    QFETCH(bool, comesBack);
    MemberManager *members = MemberManager::instance();
    const QString ada = QString::fromLatin1(kAda);
    memberSays(ada, QStringLiteral("join"));
    QSignalSpy added(members, &MemberManagerBase::memberAdd);
    QSignalSpy removed(members, &MemberManagerBase::memberRemove);

    // The server hands the will out twice (stored and queued).
    memberSays(ada, QStringLiteral("leave"), true);
    memberSays(ada, QStringLiteral("leave"), true);
    QVERIFY(members->isUserOnline(ada));
    if (comesBack)
        memberSays(ada, QStringLiteral("join"));
    // Longer than the member has to come back.
    QCOMPARE(removed.wait(MemberManagerBase::kLostGraceMs + 2000), !comesBack);
    QCOMPARE(members->isUserOnline(ada), comesBack);
    QCOMPARE(removed.size(), comesBack ? 0 : 1);
    QCOMPARE(added.size(), 0); // never away, so never back
}

void TstPresence::waitingPausesWhileTheOwnLinkIsDown()
{
    MemberManager *members = MemberManager::instance();
    const QString ada = QString::fromLatin1(kAda);
    memberSays(ada, QStringLiteral("join"));
    QSignalSpy removed(members, &MemberManagerBase::memberRemove);

    // The server goes away: it sends every will as it stops, then the link breaks.
    memberSays(ada, QStringLiteral("leave"), true);
    emit SyncChannel::instance()->sigLost(7);
    // Ada cannot be heard coming back while the own link is down.
    QVERIFY(!removed.wait(MemberManagerBase::kLostGraceMs + 1000));
    QVERIFY(members->isUserOnline(ada));
    // Back: she has her whole time again, and uses none of it here.
    emit SyncChannel::instance()->sigRejoined();
    QVERIFY(removed.wait(MemberManagerBase::kLostGraceMs + 2000));
    QVERIFY(!members->isUserOnline(ada));
}

void TstPresence::ownLeaveWhileHereIsAnsweredWithAJoin_data()
{
    QTest::addColumn<bool>("lost");
    QTest::newRow("the will of the own link") << true;
    QTest::newRow("the goodbye of an earlier program") << false;
}

void TstPresence::ownLeaveWhileHereIsAnsweredWithAJoin()
{
    QFETCH(bool, lost);
    MemberManager *members = MemberManager::instance();
    const QString self = QString::fromLatin1(kTeacher);
    QSignalSpy removed(members, &MemberManagerBase::memberRemove);
    const int joins = ownJoinsSent();

    memberSays(self, QStringLiteral("leave"), lost);
    memberSays(self, QStringLiteral("leave"), lost);
    QVERIFY(members->isUserOnline(self));
    // The room's record of us is put right, once.
    QTRY_COMPARE(ownJoinsSent(), joins + 1);
    QCOMPARE(removed.size(), 0);

    // Our own goodbye does count.
    members->stopSync();
    QTRY_VERIFY(!members->isUserOnline(self));
    QCOMPARE(removed.size(), 1);
    QCOMPARE(ownJoinsSent(), joins + 1);
}

// The client leaves the engine (and with it the channel) before it stops its managers: the
// goodbye must go while the link still carries it, else the others hear only the will of
// a lost link and wait for a member who is not coming back.
void TstPresence::leavingTheChannelSaysGoodbyeFirst()
{
    const auto leaves = [] {
        QVector<SyncMessage> said;
        for (const SyncMessage &message :
             RoomcoreTesting::sentSyncMessages(QStringLiteral("member"))) {
            if (message.type == QLatin1String("leave"))
                said << message;
        }
        return said;
    };
    SyncManager::instance()->leaveChannel();
    QCOMPARE(leaves().size(), 1);
    QVERIFY(!leaves().first().body.value(QStringLiteral("lost")).toBool());
    MemberManager::instance()->stopSync();
    QCOMPARE(leaves().size(), 1); // said once
}

void TstPresence::goodbyeCountsFromTheProgramInTheClass_data()
{
    QTest::addColumn<QString>("leavingSession");
    QTest::addColumn<bool>("gone");
    QTest::newRow("the program in the class") << "second" << true;
    // After an outage the server may hand out its stored state from before Ada came back.
    QTest::newRow("an earlier program") << "first" << false;
}

void TstPresence::goodbyeCountsFromTheProgramInTheClass()
{
    QFETCH(QString, leavingSession);
    QFETCH(bool, gone);
    MemberManager *members = MemberManager::instance();
    const QString ada = QString::fromLatin1(kAda);
    const auto say = [&ada](const QString &type, const QString &session) {
        SyncMessage message;
        message.senderId = ada;
        message.topic = QStringLiteral("member");
        message.type = type;
        message.session = session;
        message.seq = 1;
        message.body = { { "userId", ada }, { "nickname", ada }, { "role", 0 } };
        SyncChannel::instance()->receive(message);
    };
    say(QStringLiteral("join"), QStringLiteral("first"));
    say(QStringLiteral("leave"), QStringLiteral("first"));
    say(QStringLiteral("join"), QStringLiteral("second"));
    QVERIFY(members->isUserOnline(ada));
    QSignalSpy removed(members, &MemberManagerBase::memberRemove);
    say(QStringLiteral("leave"), leavingSession);
    QCOMPARE(members->isUserOnline(ada), !gone);
    QCOMPARE(removed.size(), gone ? 1 : 0);
}

QTEST_GUILESS_MAIN(TstPresence)
#include "tst_presence.moc"
