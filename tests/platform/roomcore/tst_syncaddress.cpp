#include "roomcore/mqtttopics.h"
#include "roomcore/syncaddress.h"

#include <QTest>

class TstSyncAddress : public QObject
{
    Q_OBJECT
private slots:
    void goodAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("caFile");
        QTest::newRow("plain with port")
            << "mqtt://127.0.0.1:18830" << false << "127.0.0.1" << 18830 << "";
        QTest::newRow("plain default port")
            << "mqtt://broker.example" << false << "broker.example" << 1883 << "";
        QTest::newRow("scheme in capitals, spaces")
            << "  MQTT://host:1884/ " << false << "host" << 1884 << "";
        QTest::newRow("tls default port") << "mqtts://host" << true << "host" << 8883 << "";
        QTest::newRow("tls with CA file") << "mqtts://host:9883?cafile=/etc/class/ca.pem" << true
                                          << "host" << 9883 << "/etc/class/ca.pem";
        QTest::newRow("ipv6") << "mqtt://[::1]:1999" << false << "::1" << 1999 << "";
    }

    void goodAddresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, tls);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, caFile);
        SyncAddress address;
        QString error;
        QVERIFY2(SyncAddress::parse(text, &address, &error), qPrintable(error));
        QCOMPARE(address.isTls(), tls);
        QCOMPARE(address.host, host);
        QCOMPARE(address.port, port);
        QCOMPARE(address.caFile, caFile);
        // What the log shows reads back the same.
        SyncAddress again;
        QVERIFY(SyncAddress::parse(address.toString(), &again, &error));
        QCOMPARE(again.host, host);
        QCOMPARE(again.port, port);
    }

    void badAddressesAreRefusedWithReason_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("no scheme") << "127.0.0.1:1883";
        QTest::newRow("http") << "http://host:1883";
        QTest::newRow("websocket") << "ws://host:9001";
        QTest::newRow("no host") << "mqtt://:1883";
        QTest::newRow("port zero") << "mqtt://host:0";
        QTest::newRow("port too large") << "mqtt://host:70000";
        QTest::newRow("port not a number") << "mqtt://host:abc";
        QTest::newRow("credentials") << "mqtt://user:secret@host:1883";
        QTest::newRow("path") << "mqtt://host:1883/class";
        QTest::newRow("fragment") << "mqtt://host:1883#x";
        QTest::newRow("CA file on plain mqtt") << "mqtt://host?cafile=/ca.pem";
        QTest::newRow("empty CA file") << "mqtts://host?cafile=";
        QTest::newRow("unknown option") << "mqtts://host?insecure=1";
        QTest::newRow("garbage") << "mqtt://ho st";
    }

    void badAddressesAreRefusedWithReason()
    {
        QFETCH(QString, text);
        SyncAddress address;
        address.host = QStringLiteral("untouched");
        QString error;
        QVERIFY(!SyncAddress::parse(text, &address, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(address.host, QStringLiteral("untouched"));
    }

    void topicsNameTheSenderAndTheWay_data()
    {
        QTest::addColumn<QByteArray>("topic");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("syncTopic");
        QTest::addColumn<QString>("stateKey");
        const int member = int(MqttTopics::Kind::Member);
        const int teacher = int(MqttTopics::Kind::Teacher);
        const int marker = int(MqttTopics::Kind::Marker);
        const int foreign = int(MqttTopics::Kind::Foreign);
        const int session = int(MqttTopics::Kind::Session);
        QTest::newRow("event") << QByteArray("class/7/from/s1/chat") << member << "s1"
                               << "chat"
                               << "";
        QTest::newRow("state with a key of two levels")
            << QByteArray("class/7/from/s1/member/s1/camera") << member << "s1"
            << "member"
            << "s1/camera";
        QTest::newRow("teacher's way")
            << QByteArray("class/7/teacher/t1/stage/s1") << teacher << "t1"
            << "stage"
            << "s1";
        QTest::newRow("own marker") << QByteArray("class/7/private/me/joined") << marker << "me"
                                    << ""
                                    << "";
        QTest::newRow("someone else's marker")
            << QByteArray("class/7/private/s1/joined") << foreign << ""
            << ""
            << "";
        QTest::newRow("own session record")
            << QByteArray("class/7/private/me/session") << session << "me"
            << ""
            << "";
        QTest::newRow("someone else's session record")
            << QByteArray("class/7/private/s1/session") << foreign << ""
            << ""
            << "";
        QTest::newRow("unknown private record")
            << QByteArray("class/7/private/me/other") << foreign << ""
            << ""
            << "";
        QTest::newRow("another class") << QByteArray("class/8/from/s1/chat") << foreign << ""
                                       << ""
                                       << "";
        QTest::newRow("prefix of the live id")
            << QByteArray("class/77/from/s1/chat") << foreign << ""
            << ""
            << "";
        QTest::newRow("unknown way") << QByteArray("class/7/admin/s1/chat") << foreign << ""
                                     << ""
                                     << "";
        QTest::newRow("no topic") << QByteArray("class/7/from/s1") << foreign << ""
                                  << ""
                                  << "";
        QTest::newRow("empty sender") << QByteArray("class/7/from//chat") << foreign << ""
                                      << ""
                                      << "";
        QTest::newRow("sent to this member alone")
            << QByteArray("class/7/to/me/s1/media") << member << "s1"
            << "media"
            << "";
        QTest::newRow("sent to another member")
            << QByteArray("class/7/to/s2/s1/media") << foreign << ""
            << ""
            << "";
        QTest::newRow("sent to this member without a topic")
            << QByteArray("class/7/to/me/s1") << foreign << ""
            << ""
            << "";
        QTest::newRow("sent to this member with a key")
            << QByteArray("class/7/to/me/s1/media/k") << foreign << ""
            << ""
            << "";
        QTest::newRow("sent to this member by nobody")
            << QByteArray("class/7/to/me//media") << foreign << ""
            << ""
            << "";
    }

    void topicsNameTheSenderAndTheWay()
    {
        QFETCH(QByteArray, topic);
        QFETCH(int, kind);
        QFETCH(QString, sender);
        QFETCH(QString, syncTopic);
        QFETCH(QString, stateKey);
        const MqttTopics topics(QStringLiteral("7"), QStringLiteral("me"));
        const MqttTopics::Parsed parsed = topics.parse(topic);
        QCOMPARE(int(parsed.kind), kind);
        QCOMPARE(parsed.senderId, sender);
        QCOMPARE(parsed.topic, syncTopic);
        QCOMPARE(parsed.stateKey, stateKey);
    }

    void routesAreWrittenBelowTheMembersOwnId()
    {
        const MqttTopics topics(QStringLiteral("7"), QStringLiteral("me"));
        QCOMPARE(topics.forRoute({ QStringLiteral("chat"), QString(), false }),
                 QByteArray("class/7/from/me/chat"));
        QCOMPARE(topics.forRoute({ QStringLiteral("stage"), QStringLiteral("s1"), true }),
                 QByteArray("class/7/teacher/me/stage/s1"));
        // What it writes it reads back as its own.
        const MqttTopics::Parsed parsed = topics.parse(
            topics.forRoute({ QStringLiteral("member"), QStringLiteral("me"), false }));
        QCOMPARE(parsed.senderId, QStringLiteral("me"));
        QCOMPARE(parsed.stateKey, QStringLiteral("me"));
        // To one member alone: below the addressee, then the sender.
        ISyncTransport::Route toOne { QStringLiteral("media"), QString(), false };
        toOne.recipient = QStringLiteral("s1");
        QCOMPARE(topics.forRoute(toOne), QByteArray("class/7/to/s1/me/media"));
        const MqttTopics::Parsed atS1
            = MqttTopics(QStringLiteral("7"), QStringLiteral("s1")).parse(topics.forRoute(toOne));
        QCOMPARE(atS1.senderId, QStringLiteral("me"));
        QCOMPARE(atS1.topic, QStringLiteral("media"));
        QVERIFY(topics.subscriptions().contains("class/7/to/me/#"));
    }

    void namesWithWildcardsCannotNameATopic_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("usable");
        QTest::newRow("plain") << "s-2001" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("slash") << "s/1" << false;
        QTest::newRow("plus") << "s+1" << false;
        QTest::newRow("hash") << "#" << false;
        QTest::newRow("nul") << QString(QChar(0)) << false;
    }

    void namesWithWildcardsCannotNameATopic()
    {
        QFETCH(QString, name);
        QFETCH(bool, usable);
        QCOMPARE(MqttTopics::isUsableName(name), usable);
    }
};

QTEST_GUILESS_MAIN(TstSyncAddress)
#include "tst_syncaddress.moc"
