// The media mode a class starts with, from its room description: real connections wherever
// a broker can carry their signalling and the room does not ask for the synthetic
// pictures, ICE kept to loopback for a broker on this machine, and the room's STUN and TURN
// servers passed on.

#include "roomcore/classroommodel.h"
#include "roomcore/rtciceaddressrule.h"
#include "roomcore/rtcmediachoice.h"

#include <QTest>

Q_DECLARE_METATYPE(RtcEngineManager::MediaMode)
Q_DECLARE_METATYPE(ClassroomModel::MediaAsked)

class TstRtcMediaChoice : public QObject
{
    Q_OBJECT
private slots:
    void modeFollowsRoomAndBroker_data()
    {
        QTest::addColumn<ClassroomModel::MediaAsked>("asked");
        QTest::addColumn<QString>("broker");
        QTest::addColumn<RtcEngineManager::MediaMode>("mode");
        QTest::addColumn<QStringList>("iceAddresses");
        using Mode = RtcEngineManager::MediaMode;
        using Asked = ClassroomModel::MediaAsked;
        const QStringList loopback { QStringLiteral("127.0.0.1") };
        QTest::newRow("local room, no word")
            << Asked::Unsaid << QString() << Mode::Synthetic << QStringList();
        QTest::newRow("broker, no word")
            << Asked::Unsaid << "mqtt://127.0.0.1:1883" << Mode::WebRtc << loopback;
        QTest::newRow("broker, synthetic asked")
            << Asked::Synthetic << "mqtt://127.0.0.1:1883" << Mode::Synthetic << QStringList();
        QTest::newRow("broker elsewhere, synthetic asked")
            << Asked::Synthetic << "mqtt://192.0.2.7:1883" << Mode::Synthetic << QStringList();
        QTest::newRow("WebRTC without a broker")
            << Asked::WebRtc << QString() << Mode::Synthetic << QStringList();
        QTest::newRow("no word, a broker address that does not parse")
            << Asked::Unsaid << "http://127.0.0.1" << Mode::Synthetic << QStringList();
        QTest::newRow("WebRTC with a broker address that does not parse")
            << Asked::WebRtc << "http://127.0.0.1" << Mode::Synthetic << QStringList();
        QTest::newRow("broker on 127.0.0.1")
            << Asked::WebRtc << "mqtt://127.0.0.1:1883" << Mode::WebRtc << loopback;
        QTest::newRow("broker elsewhere in 127/8")
            << Asked::WebRtc << "mqtt://127.4.5.6:1883" << Mode::WebRtc << loopback;
        QTest::newRow("broker on localhost")
            << Asked::WebRtc << "mqtts://LocalHost:8883" << Mode::WebRtc << loopback;
        QTest::newRow("broker on ::1")
            << Asked::WebRtc << "mqtt://[::1]:1883" << Mode::WebRtc << loopback;
        QTest::newRow("broker on the network")
            << Asked::WebRtc << "mqtt://192.0.2.7:1883" << Mode::WebRtc << QStringList();
        QTest::newRow("broker by name, no word")
            << Asked::Unsaid << "mqtts://class.example:8883" << Mode::WebRtc << QStringList();
    }

    void modeFollowsRoomAndBroker()
    {
        QFETCH(ClassroomModel::MediaAsked, asked);
        QFETCH(QString, broker);
        QFETCH(RtcEngineManager::MediaMode, mode);
        QFETCH(QStringList, iceAddresses);
        ClassroomModel room;
        room.media = asked;
        room.syncAddress = broker;
        const RtcMediaChoice choice = RtcMediaChoice::forRoom(room);
        QCOMPARE(choice.mode, mode);
        QCOMPARE(choice.config.iceAddresses, iceAddresses);
        QVERIFY(!choice.reason.isEmpty());
        QCOMPARE(choice.reason.startsWith(QLatin1String("synthetic")),
                 mode == RtcEngineManager::MediaMode::Synthetic);
    }

    // Where the other members' candidates may lead: 127.0.0.1 alone on one machine; on a
    // network the room's networks, or this machine's own and the broker's, and public
    // addresses with the TURN server where the room has a STUN or TURN server.
    void candidatesFollowTheNetwork_data()
    {
        QTest::addColumn<QString>("broker");
        QTest::addColumn<QStringList>("roomNetworks");
        QTest::addColumn<QString>("stun");
        QTest::addColumn<QString>("turn");
        QTest::addColumn<QStringList>("networks");
        QTest::addColumn<bool>("publicAddresses");
        const QStringList own { QStringLiteral("192.168.4.0/24"), QStringLiteral("fd00:4::/64") };
        const QStringList room { QStringLiteral("10.1.0.0/16") };
        QTest::newRow("one machine") << "mqtt://127.0.0.1:1883" << QStringList() << QString()
                                     << QString() << QStringList() << false;
        QTest::newRow("one machine, the room's networks")
            << "mqtt://127.0.0.1:1883" << room << QString() << QString() << QStringList() << false;
        QTest::newRow("the room's networks") << "mqtt://192.168.4.1:1883" << room
                                             << "stun://1.1.1.1:3478" << QString() << room << false;
        QTest::newRow("own networks and the broker")
            << "mqtt://192.168.9.1:1883" << QStringList() << QString() << QString()
            << (own + QStringList { QStringLiteral("192.168.9.1") }) << false;
        QTest::newRow("a broker by name") << "mqtts://class.example:8883" << QStringList()
                                          << QString() << QString() << own << false;
        QTest::newRow("a STUN server") << "mqtts://class.example:8883" << QStringList()
                                       << "stun://stun.example:3478" << QString() << own << true;
        QTest::newRow("a TURN server by address")
            << "mqtts://class.example:8883" << QStringList() << QString()
            << "turn://u:p@10.9.9.9:3478" << (own + QStringList { QStringLiteral("10.9.9.9") })
            << true;
    }

    void candidatesFollowTheNetwork()
    {
        QFETCH(QString, broker);
        QFETCH(QStringList, roomNetworks);
        QFETCH(QString, stun);
        QFETCH(QString, turn);
        QFETCH(QStringList, networks);
        QFETCH(bool, publicAddresses);
        ClassroomModel room;
        room.syncAddress = broker;
        room.iceNetworks = roomNetworks;
        room.stunServer = stun;
        room.turnServer = turn;
        const QStringList own { QStringLiteral("192.168.4.0/24"), QStringLiteral("fd00:4::/64") };
        const RtcMediaChoice choice = RtcMediaChoice::forRoom(room, own);
        QCOMPARE(choice.config.iceNetworks, networks);
        QCOMPARE(choice.config.icePublicAddresses, publicAddresses);
    }

    // This machine's links: the loopback one is never among them, each is a network.
    void ownNetworksAreNetworks()
    {
        for (const QString &network : RtcMediaChoice::ownNetworks()) {
            QVERIFY2(RtcIceAddressRule::parseNetwork(network), qPrintable(network));
            QVERIFY2(!network.startsWith(QLatin1String("127.")), qPrintable(network));
            QVERIFY2(!network.startsWith(QLatin1String("::1/")), qPrintable(network));
        }
    }

    void roomServersReachTheConnections()
    {
        ClassroomModel room;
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
        QTest::addColumn<ClassroomModel::MediaAsked>("media");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("spatial");
        using Asked = ClassroomModel::MediaAsked;
        QTest::newRow("asked, with connections") << Asked::WebRtc << true << true;
        QTest::newRow("asked, connections by default") << Asked::Unsaid << true << true;
        QTest::newRow("not asked") << Asked::WebRtc << false << false;
        QTest::newRow("asked, synthetic media") << Asked::Synthetic << true << false;
    }
    void spatialAudioGoesWithTheConnections()
    {
        QFETCH(ClassroomModel::MediaAsked, media);
        QFETCH(bool, asked);
        QFETCH(bool, spatial);
        ClassroomModel room;
        room.media = media;
        room.syncAddress = QStringLiteral("mqtt://127.0.0.1:1883");
        room.spatialAudio = asked;
        const RtcMediaChoice choice = RtcMediaChoice::forRoom(room);
        QCOMPARE(choice.config.spatialAudio, spatial);
        QCOMPARE(choice.reason.contains(QLatin1String("placed around the listener")), spatial);
    }
};

QTEST_GUILESS_MAIN(TstRtcMediaChoice)
#include "tst_rtcmediachoice.moc"
