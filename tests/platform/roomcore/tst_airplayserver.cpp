// The mirroring receiver over a loopback link: a device that greets is announced and its
// screen comes as frames of its size until it goes; greetings that are not well formed
// are refused and close the link; a second device waits its turn.

#include "roomcore/airplayserver.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {

// Gives back null when the link is not up within five seconds, so callers check the pointer first.
// The caller owns the socket, and letting it go closes the link.
std::unique_ptr<QTcpSocket> linkTo(const AirPlayServer &server)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, server.serverPort());
    if (!socket->waitForConnected(5000))
        return nullptr;
    return socket;
}

} // namespace

class TstAirPlayServer : public QObject
{
    Q_OBJECT
private slots:
    void aGreetingIsRead_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        // The id ends at the first space after it and the name runs to the end of the line, so
        // "Ada's iPad" keeps its own space.
        QTest::newRow("landscape")
            << QByteArray("MIRROR 1024x768 ab:12 Ada's iPad\n") << QSize(1024, 768) << "ab:12"
            << "Ada's iPad";
        QTest::newRow("portrait, no newline")
            << QByteArray("MIRROR 768x1024 pad-7 iPad") << QSize(768, 1024) << "pad-7"
            << "iPad";
    }

    void aGreetingIsRead()
    {
        QFETCH(QByteArray, line);
        QFETCH(QSize, screen);
        QFETCH(QString, id);
        QFETCH(QString, name);
        AirPlayServer::Greeting greeting;
        QString error;
        QVERIFY2(AirPlayServer::parseGreeting(line, &greeting, &error), qPrintable(error));
        QCOMPARE(greeting.screen, screen);
        QCOMPARE(greeting.deviceId, id);
        QCOMPARE(greeting.deviceName, name);
    }

    void aBadGreetingIsRefused_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("empty") << QByteArray("\n");
        QTest::newRow("another word") << QByteArray("HELLO 1024x768 a b\n");
        QTest::newRow("no name") << QByteArray("MIRROR 1024x768 a\n");
        QTest::newRow("screen too small") << QByteArray("MIRROR 8x768 a iPad\n");
        QTest::newRow("screen too large") << QByteArray("MIRROR 99999x768 a iPad\n");
        QTest::newRow("negative") << QByteArray("MIRROR -1x768 a iPad\n");
        QTest::newRow("id with a slash") << QByteArray("MIRROR 1024x768 a/b iPad\n");
        QTest::newRow("name too long") << "MIRROR 1024x768 a " + QByteArray(65, 'n') + "\n";
        // The escape stops at "P", which is no hexadecimal digit. A letter from a to f in its
        // place would be read as part of the escape and change the byte.
        QTest::newRow("control in name") << QByteArray("MIRROR 1024x768 a i\x01Pad\n");
    }

    // Each line is tried twice: on the parser alone, which must give an error text, and then over
    // a real link, which must close without a device being announced.
    void aBadGreetingIsRefused()
    {
        QFETCH(QByteArray, line);
        AirPlayServer::Greeting greeting;
        // A marker to show that a failed parse leaves the caller's greeting as it was.
        greeting.deviceName = QStringLiteral("untouched");
        QString error;
        QVERIFY(!AirPlayServer::parseGreeting(line, &greeting, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(greeting.deviceName, QStringLiteral("untouched"));

        AirPlayServer server(0);
        QVERIFY(server.startAirplayServer());
        QSignalSpy connected(&server, &AirPlayServer::sigConnected);
        auto device = linkTo(server);
        QVERIFY(device);
        device->write(line);
        // Waiting for the close comes first: by then the server has dealt with the line, so a
        // count of zero means refused and not merely "not yet read".
        QTRY_COMPARE(device->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(connected.size(), 0);
    }

    void aDeviceMirrorsUntilItGoes()
    {
        AirPlayServer server(0);
        QVERIFY(server.startAirplayServer());
        QSignalSpy connected(&server, &AirPlayServer::sigConnected);
        QSignalSpy gone(&server, &AirPlayServer::sigDisconnected);
        QVector<QSize> frames;
        // The handler copies the size while the signal is being delivered and does not keep the
        // image pointer.
        connect(&server, &AirPlayServer::sigOnVideoFrame, this,
                [&](QImage *frame) { frames << frame->size(); });

        auto device = linkTo(server);
        QVERIFY(device);
        device->write("MIRROR 768x1024 pad-7 Ada's iPad\n");
        QTRY_COMPARE(connected.size(), 1);
        QCOMPARE(connected.first().at(0).toString(), QStringLiteral("Ada's iPad"));
        QCOMPARE(connected.first().at(1).toString(), QStringLiteral("pad-7"));
        // More than one frame is awaited, so a single picture sent on greeting would not pass.
        QTRY_VERIFY(frames.size() >= 2);
        QCOMPARE(frames.first(), QSize(768, 1024));

        // A second device is refused while the first mirrors.
        auto second = linkTo(server);
        QVERIFY(second);
        // The second device has sent no greeting, so it is turned away for connecting at all, not
        // for what it says.
        QTRY_COMPARE(second->state(), QAbstractSocket::UnconnectedState);

        device->disconnectFromHost();
        QTRY_COMPARE(gone.size(), 1);
        QCOMPARE(gone.first().at(1).toString(), QStringLiteral("pad-7"));
        // Counted after the goodbye was announced. The wait then runs the event loop, so a frame
        // still being produced would raise the count.
        const int seen = frames.size();
        QTest::qWait(250);
        QCOMPARE(frames.size(), seen);
        // The handler writes to frames, which is declared after server and so destroyed before it.
        // Cutting the link here keeps a late signal from reaching a vector that is gone.
        disconnect(&server, nullptr, this, nullptr);
    }
};

QTEST_MAIN(TstAirPlayServer)
#include "tst_airplayserver.moc"
