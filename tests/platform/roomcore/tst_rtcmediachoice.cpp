// The media mode a class starts with, from its room description: real connections only
// where the room asks for them and a broker can carry their signalling, ICE kept to
// loopback for a broker on this machine, and the room's STUN and TURN servers passed on.

#include "roomcore/classroommodel.h"
#include "roomcore/rtcmediachoice.h"

#include <QTest>

Q_DECLARE_METATYPE(RtcEngineManager::MediaMode)

class TstRtcMediaChoice : public QObject
{
    Q_OBJECT
private slots:
    void modeFollowsRoomAndBroker_data()
    {
        QTest::addColumn<bool>("webRtc");
        QTest::addColumn<QString>("broker");
        QTest::addColumn<RtcEngineManager::MediaMode>("mode");
        QTest::addColumn<QStringList>("iceAddresses");
        using Mode = RtcEngineManager::MediaMode;
        const QStringList loopback { QStringLiteral("127.0.0.1") };
        QTest::newRow("local room, no word")
            << false << QString() << Mode::Synthetic << QStringList();
        QTest::newRow("broker, no word")
            << false << "mqtt://127.0.0.1:1883" << Mode::Synthetic << QStringList();
        QTest::newRow("WebRTC without a broker")
            << true << QString() << Mode::Synthetic << QStringList();
        QTest::newRow("WebRTC with a broker address that does not parse")
            << true << "http://127.0.0.1" << Mode::Synthetic << QStringList();
        QTest::newRow("broker on 127.0.0.1")
            << true << "mqtt://127.0.0.1:1883" << Mode::WebRtc << loopback;
        QTest::newRow("broker elsewhere in 127/8")
            << true << "mqtt://127.4.5.6:1883" << Mode::WebRtc << loopback;
        QTest::newRow("broker on localhost")
            << true << "mqtts://LocalHost:8883" << Mode::WebRtc << loopback;
        QTest::newRow("broker on ::1") << true << "mqtt://[::1]:1883" << Mode::WebRtc << loopback;
        QTest::newRow("broker on the network")
            << true << "mqtt://192.0.2.7:1883" << Mode::WebRtc << QStringList();
        QTest::newRow("broker by name")
            << true << "mqtts://class.example:8883" << Mode::WebRtc << QStringList();
    }

    void modeFollowsRoomAndBroker()
    {
        QFETCH(bool, webRtc);
        QFETCH(QString, broker);
        QFETCH(RtcEngineManager::MediaMode, mode);
        QFETCH(QStringList, iceAddresses);
        ClassroomModel room;
        room.webRtcMedia = webRtc;
        room.syncAddress = broker;
        const RtcMediaChoice choice = RtcMediaChoice::forRoom(room);
        QCOMPARE(choice.mode, mode);
        QCOMPARE(choice.config.iceAddresses, iceAddresses);
        QVERIFY(!choice.reason.isEmpty());
        QCOMPARE(choice.reason.startsWith(QLatin1String("synthetic")),
                 mode == RtcEngineManager::MediaMode::Synthetic);
    }

    void roomServersReachTheConnections()
    {
        ClassroomModel room;
        room.webRtcMedia = true;
        room.syncAddress = QStringLiteral("mqtt://127.0.0.1:1883");
        room.stunServer = QStringLiteral("stun://127.0.0.1:3478");
        room.turnServer = QStringLiteral("turn://u:secret@127.0.0.1:3478");
        const RtcMediaChoice choice = RtcMediaChoice::forRoom(room);
        QCOMPARE(choice.config.stunServer, room.stunServer);
        QCOMPARE(choice.config.turnServer, room.turnServer);
        // The log names the TURN server without its password.
        QVERIFY2(!choice.reason.contains(QLatin1String("secret")), qPrintable(choice.reason));
    }

    // The room's spatial audio reaches the engine with the connections, and only with them.
    void spatialAudioGoesWithTheConnections_data()
    {
        QTest::addColumn<bool>("webRtc");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("spatial");
        QTest::newRow("asked, with connections") << true << true << true;
        QTest::newRow("not asked") << true << false << false;
        QTest::newRow("asked, synthetic media") << false << true << false;
    }
    void spatialAudioGoesWithTheConnections()
    {
        QFETCH(bool, webRtc);
        QFETCH(bool, asked);
        QFETCH(bool, spatial);
        ClassroomModel room;
        room.webRtcMedia = webRtc;
        room.syncAddress = QStringLiteral("mqtt://127.0.0.1:1883");
        room.spatialAudio = asked;
        const RtcMediaChoice choice = RtcMediaChoice::forRoom(room);
        QCOMPARE(choice.config.spatialAudio, spatial);
        QCOMPARE(choice.reason.contains(QLatin1String("placed around the listener")), spatial);
    }
};

QTEST_GUILESS_MAIN(TstRtcMediaChoice)
#include "tst_rtcmediachoice.moc"
