// The MQTT transport against brokers that do not answer.  No broker program is needed:
// a local listening socket whose queue is full drops every new connection's SYN, the way
// an unreachable or black-holed host does, and the kernel keeps such a connect pending
// for about two minutes.
#include "roomcore/mqtttransport.h"

#include <QFile>
#include <QTest>

#include <memory>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Connections from this machine to 127.0.0.1:port whose SYN is still unanswered.
int pendingConnectsTo(int port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray remote
        = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    int count = 0;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // sl local remote state ...; state 02 is SYN_SENT.
        if (fields.size() > 3 && fields.at(2) == remote && fields.at(3) == "02")
            ++count;
    }
    return count;
}

// A port on 127.0.0.1 that takes no more connections: every connect to it stays pending.
class BlackHole
{
public:
    BlackHole()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // A queue of one, filled at once and never accepted.
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) != 0
            || ::listen(m_listener, 0) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return;
        m_address = address;
        m_port = ntohs(address.sin_port);
        // Until one connect goes unanswered: then the queue is full.
        for (int i = 0; i < 8 && m_witness < 0; ++i) {
            const int socket = connectNow();
            pollfd poll { socket, POLLOUT, 0 };
            if (::poll(&poll, 1, 300) == 0)
                m_witness = socket;
            else
                m_fillers.append(socket);
        }
    }
    ~BlackHole()
    {
        for (int socket : qAsConst(m_fillers))
            ::close(socket);
        if (m_witness >= 0)
            ::close(m_witness);
        ::close(m_listener);
    }

    int port() const { return m_witness >= 0 ? m_port : 0; }
    // A connect of the test's own, made before the transport's: while it is pending, a
    // connect made later cannot have ended by itself.
    bool witnessStillPending() const
    {
        pollfd poll { m_witness, POLLOUT, 0 };
        return ::poll(&poll, 1, 0) == 0;
    }

private:
    int connectNow() const
    {
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(socket, reinterpret_cast<const sockaddr *>(&m_address), sizeof m_address);
        return socket;
    }

    int m_listener = -1;
    sockaddr_in m_address {};
    int m_port = 0;
    QVector<int> m_fillers;
    int m_witness = -1;
};

} // namespace

class TstMqttTransport : public QObject
{
    Q_OBJECT
private slots:
    void closesAtOnceWhileConnecting_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("plain") << QStringLiteral("mqtt");
        QTest::newRow("tls") << QStringLiteral("mqtts");
    }

    void closesAtOnceWhileConnecting()
    {
        QFETCH(QString, scheme);
        BlackHole hole;
        QVERIFY2(hole.port() > 0, "could not make a port that leaves connects pending");
        QCOMPARE(pendingConnectsTo(hole.port()), 1); // the witness

        MqttTransport::Settings settings;
        QString error;
        QVERIFY2(
            SyncAddress::parse(QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(hole.port()),
                               &settings.address, &error),
            qPrintable(error));
        settings.liveId = QStringLiteral("10001");
        settings.userId = QStringLiteral("s-2001");
        settings.password = QStringLiteral("s-2001-cookie");
        QVector<ISyncTransport::LinkEvent> events;
        auto transport = std::make_unique<MqttTransport>(settings);
        transport->setLinkReceiver(
            [&events](ISyncTransport::LinkEvent event, int) { events.append(event); });
        transport->open();
        QTRY_COMPARE_WITH_TIMEOUT(pendingConnectsTo(hole.port()), 2, 10000);

        // Leaving gives the connect up: only the witness is left waiting.
        transport->close();
        QCOMPARE(pendingConnectsTo(hole.port()), 1);
        transport.reset();
        QVERIFY(hole.witnessStillPending());
        QCOMPARE(pendingConnectsTo(hole.port()), 1);
        QVERIFY(events.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstMqttTransport)
#include "tst_mqtttransport.moc"
