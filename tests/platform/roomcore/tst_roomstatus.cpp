// The page the class shows travels as the room status: the teacher writes it, every
// member reads it back, and a status that does not read is dropped.

#include "roomcore/roomcoretesting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/roomstatusprotocolparser.h"
#include "roomcore/usermanager.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

class TstRoomStatus : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setUserId(QStringLiteral("t1"));
        UserManager::instance()->setTeacherId(QStringLiteral("t1"));
    }

    void statusBodiesRead_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("subMode");
        QTest::newRow("whiteboard")
            << QJsonObject { { "mode", 0 }, { "subMode", 0 } } << true << 0 << 0;
        QTest::newRow("cloud courseware")
            << QJsonObject { { "mode", 0 }, { "subMode", 7 } } << true << 0 << 7;
        QTest::newRow("screen share")
            << QJsonObject { { "mode", 1 }, { "subMode", 2 } } << true << 1 << 2;
        QTest::newRow("no sub-mode") << QJsonObject { { "mode", 0 } } << false << 0 << 0;
        QTest::newRow("no mode") << QJsonObject { { "subMode", 1 } } << false << 0 << 0;
        QTest::newRow("text mode")
            << QJsonObject { { "mode", "0" }, { "subMode", 1 } } << false << 0 << 0;
        QTest::newRow("fraction") << QJsonObject { { "mode", 0 }, { "subMode", 1.5 } } << false << 0
                                  << 0;
        QTest::newRow("negative") << QJsonObject { { "mode", -1 }, { "subMode", 1 } } << false << 0
                                  << 0;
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

    void theTeachersStatusComesBackToEveryone()
    {
        UserManager::instance()->setRole(1);
        QSignalSpy changed(RoomStatusManager::instance(), &RoomStatusManager::onStatusChanged);
        RoomStatusManager::instance()->setStatus(0, 5);
        QCOMPARE(changed.count(), 0); // not before it came back
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<RoomStatusProtocolParser>().subMode(), 5);
        QCOMPARE(RoomStatusManager::instance()->status().subMode(), 5);
    }

    void enteringAnnouncesTheStatusToRestore()
    {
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
};

QTEST_MAIN(TstRoomStatus)
#include "tst_roomstatus.moc"
