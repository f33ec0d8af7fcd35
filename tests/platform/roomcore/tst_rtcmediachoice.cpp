// The media mode a class starts with, from its room description: real connections wherever
// a broker can carry their signalling and the room does not ask for the synthetic
// pictures, ICE kept to loopback for a broker on this machine, and the room's STUN and TURN
// servers passed on.

#include "roomcore/classroommodel.h"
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
