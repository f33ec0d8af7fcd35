// What a member says of its devices as it joins: each as the room last said it of that
// device (the teacher muted it, it switched its camera off, before this program of it
// started), and on where the room said nothing of it.
#include "roomcore/roomcoretesting.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/usermanager.h"

#include <QJsonObject>
#include <QTest>

namespace {

const char kTeacher[] = "t-1001";
const char kAda[] = "s-2001";

// The body of the last "join" the member sent; empty when it sent none.
QJsonObject lastJoin()
{
    QJsonObject join;
    for (const SyncMessage &message : RoomcoreTesting::sentSyncMessages(QStringLiteral("member")))
        if (message.type == QLatin1String("join"))
            join = message.body;
    return join;
}

} // namespace

class TstJoinDevices : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setRole(0);
        UserManager::instance()->setUserId(QString::fromLatin1(kAda));
        UserManager::instance()->setTeacherId(QString::fromLatin1(kTeacher));
    }

    void eachDeviceComesBackAsTheRoomSaidIt_data();
    void eachDeviceComesBackAsTheRoomSaidIt();
};

void TstJoinDevices::eachDeviceComesBackAsTheRoomSaidIt_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QJsonObject>("said");
    QTest::addColumn<int>("camera");
    QTest::addColumn<int>("microphone");
    QTest::newRow("nothing said") << QString() << QJsonObject() << 1 << 1;
    QTest::newRow("muted by the teacher (taken off the stage)")
        << QString::fromLatin1(kTeacher) << QJsonObject { { "microphone", 0 } } << 1 << 0;
    QTest::newRow("the own camera switched off")
        << QString::fromLatin1(kAda) << QJsonObject { { "camera", -1 } } << -1 << 1;
    QTest::newRow("both said") << QString::fromLatin1(kTeacher)
                               << QJsonObject { { "camera", 1 }, { "microphone", 0 } } << 1 << 0;
}

void TstJoinDevices::eachDeviceComesBackAsTheRoomSaidIt()
{
    QFETCH(QString, sender);
    QFETCH(QJsonObject, said);
    QFETCH(int, camera);
    QFETCH(int, microphone);
    if (!sender.isEmpty()) {
        QJsonObject body = said;
        body.insert(QStringLiteral("userId"), QString::fromLatin1(kAda));
        RoomcoreTesting::receiveFromMember(sender, QStringLiteral("member"),
                                           QStringLiteral("device"), body);
    }
    StudentMemberManager::instance()->syncMembers();
    const QJsonObject join = lastJoin();
    QVERIFY(!join.isEmpty());
    QCOMPARE(join.value(QStringLiteral("camera")).toInt(-9), camera);
    QCOMPARE(join.value(QStringLiteral("microphone")).toInt(-9), microphone);
}

QTEST_GUILESS_MAIN(TstJoinDevices)
#include "tst_joindevices.moc"
