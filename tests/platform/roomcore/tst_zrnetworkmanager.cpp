/*
 * Runs the process-wide ZRNetworkManager against small servers on the loopback interface that live
 * in the test's own thread. One server answers and keeps the request bytes, so a test can check
 * what really went over the wire; the other leaves a request open so that it can be cancelled.
 * Servers, replies and callbacks need a running event loop, so the tests wait with the QTRY
 * macros, which keep the loop turning, instead of blocking. The manager instance is shared between
 * tests, so the room is reset before each one.
 */
#include "roomcore/roomcoretesting.h"
#include "roomcore/zrnetworkmanager.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

// Answers every request with a fixed body and keeps what it was sent.
class TinyHttpResponder : public QObject
{
    Q_OBJECT
public:
    TinyHttpResponder()
    {
        // No port is given, so the system picks a free one and url() reads it back.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this]() {
            QTcpSocket *socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket]() {
                // A request can arrive in several pieces, so they are collected until it is whole.
                // The sockets share this one buffer, so requests have to come one after another.
                m_buffer += socket->readAll();
                const int headerEnd = m_buffer.indexOf("\r\n\r\n");
                if (headerEnd < 0)
                    return;
                const QByteArray head = m_buffer.left(headerEnd);
                // Stays 0 without a Content-Length header, so a GET is complete at its blank line.
                int length = 0;
                // Splitting at the line feed leaves a carriage return on each header line, which
                // trimmed() removes: "Content-Length: 7\r" gives " 7\r" after the 15 characters of
                // the name and colon, then 7.
                for (const QByteArray &line : head.split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toInt();
                }
                // The 4 covers the blank line's "\r\n\r\n". With headerEnd at 200 and a 7-byte
                // body, the request is whole at 211 bytes.
                if (m_buffer.size() < headerEnd + 4 + length)
                    return;
                // Stored before the answer is written, so a test that has seen the reply can rely
                // on it.
                request = m_buffer;
                m_buffer.clear();
                // The Content-Length of 11 is the size of {"ok":true}, so the two must change
                // together.
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n"
                    "Connection: close\r\n\r\n{\"ok\":true}");
                socket->disconnectFromHost();
            });
        });
    }
    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/api/x").arg(m_server.serverPort()));
    }
    // Compares names without regard to case and returns the first match. The colon is part of the
    // comparison, so "Cookie" does not match a longer name that starts with it. The result is
    // empty when the header is absent.
    QByteArray header(const QByteArray &name) const
    {
        for (const QByteArray &line : request.split('\n')) {
            if (line.toLower().startsWith(name.toLower() + ':'))
                return line.mid(name.size() + 1).trimmed();
        }
        return QByteArray();
    }
    QByteArray request;

private:
    QTcpServer m_server;
    QByteArray m_buffer;
};

// Takes connections and reads what it is sent, but never answers.
class SilentServer : public QObject
{
    Q_OBJECT
public:
    SilentServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this]() {
            QTcpSocket *socket = m_server.nextPendingConnection();
            ++connections;
            connect(socket, &QTcpSocket::readyRead, this,
                    [this, socket]() { received += socket->readAll(); });
            // Counts closed connections, which is how a test learns from the server's side that
            // the client gave up.
            connect(socket, &QTcpSocket::disconnected, this, [this]() { ++hangUps; });
        });
    }
    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/api/x").arg(m_server.serverPort()));
    }
    int connections = 0;
    int hangUps = 0;
    QByteArray received;

private:
    QTcpServer m_server;
};

} // namespace

class TstZRNetworkManager : public QObject
{
    Q_OBJECT
private slots:
    void init() { RoomcoreTesting::resetRoom(); }

    void postCarriesCookiesAndJsonAndCallsBackOnMainThread()
    {
        TinyHttpResponder server;
        ZRNetworkManager *network = ZRNetworkManager::instance();
        network->setCookies(QStringLiteral("sid=abc; uid=7"));
        QByteArray body;
        QThread *callbackThread = nullptr;
        QPointer<QNetworkReply> seen;
        bool done = false;
        network->post(QNetworkRequest(server.url()), "{\"a\":1}", [&](QNetworkReply *reply) {
            callbackThread = QThread::currentThread();
            // A failed check here returns from the lambda only. It leaves done false, so the wait
            // below fails as well.
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            QVERIFY(reply->isFinished());
            // The body has to be read inside the callback because the reply does not outlive it
            // for long.
            body = reply->readAll();
            seen = reply;
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
        QCOMPARE(callbackThread, QThread::currentThread());
        QCOMPARE(body, QByteArray("{\"ok\":true}"));
        QCOMPARE(server.header("Cookie"), QByteArray("sid=abc; uid=7"));
        QCOMPARE(server.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(server.request.endsWith("{\"a\":1}"));
        QTRY_VERIFY(seen.isNull()); // the manager deletes the reply after the callback
        // The testing support also records calls by class and method; one post must leave exactly
        // one entry, with the URL as its first argument.
        const auto posts
            = RoomcoreTesting::calls(QStringLiteral("ZRNetworkManager"), QStringLiteral("post"));
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().args.first().toString(), server.url().toString());
    }

    void cookiesCannotBreakOutOfTheirHeader()
    {
        TinyHttpResponder server;
        // Both line break characters must be dropped from the cookie text, or the rest would go
        // out as a header line of its own. What remains is joined into one value, "sid=abcX-Evil:
        // 1".
        ZRNetworkManager::instance()->setCookies(QStringLiteral("sid=abc\r\nX-Evil: 1"));
        bool done = false;
        ZRNetworkManager::instance()->get(QNetworkRequest(server.url()),
                                          [&](QNetworkReply *) { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
        QVERIFY(server.header("X-Evil").isEmpty());
        QCOMPARE(server.header("Cookie"), QByteArray("sid=abcX-Evil: 1"));
    }

    void failureIsReportedToTheCallback()
    {
        // Listening first and then closing yields a port number that was free a moment ago, so the
        // connection is refused at once instead of timing out.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        const quint16 port = closed.serverPort();
        closed.close(); // nobody listens there now
        // The spy must exist before the request starts, or an early signal would be missed.
        QSignalSpy disconnected(ZRNetworkManager::instance(),
                                &ZRNetworkManager::sigNetworkDisconnected);
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        bool done = false;
        ZRNetworkManager::instance()->get(
            QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port))),
            [&](QNetworkReply *reply) {
                error = reply->error();
                done = true;
            });
        QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
        QCOMPARE(error, QNetworkReply::ConnectionRefusedError);
        QCOMPARE(disconnected.size(), 1);
    }

    void requestFromAWorkerStillCallsBackOnMainThread()
    {
        TinyHttpResponder server;
        QThread *callbackThread = nullptr;
        bool done = false;
        QThread *worker = QThread::create([&]() {
            ZRNetworkManager::instance()->get(QNetworkRequest(server.url()), [&](QNetworkReply *) {
                callbackThread = QThread::currentThread();
                done = true;
            });
        });
        worker->start();
        // The main thread is blocked here and its event loop does not turn, so get() must return
        // in the worker without waiting for the main thread. The worker is gone before the
        // callback is due, so only the main loop can deliver it.
        worker->wait();
        delete worker;
        QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
        QCOMPARE(callbackThread, QThread::currentThread());
    }

    // A request nobody answers is cancelled when asked to, and when the application
    // quits: the server sees the client hang up, the reply is gone and nobody is called
    // back at shutdown.
    void requestInFlightIsCancelled_data()
    {
        QTest::addColumn<bool>("byQuit");
        QTest::newRow("abortAll") << false;
        // Last of the quitting cases: an application says it is about to quit only once.
        QTest::newRow("application quits") << true;
    }

    void requestInFlightIsCancelled()
    {
        QFETCH(bool, byQuit);
        SilentServer server;
        ZRNetworkManager *network = ZRNetworkManager::instance();
        int calls = 0;
        network->get(QNetworkRequest(server.url()), [&](QNetworkReply *) { ++calls; });
        // Waiting for the end of the request header makes sure the request is really on the wire,
        // not just queued in the client, before it is cancelled.
        QTRY_VERIFY_WITH_TIMEOUT(server.received.contains("\r\n\r\n"), 5000);
        // The replies live under the access manager, which belongs to the application.
        const auto managers = QCoreApplication::instance()->findChildren<QNetworkAccessManager *>(
            QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(managers.size(), 1);
        QNetworkAccessManager &access = *managers.first();
        QCOMPARE(access.findChildren<QNetworkReply *>().size(), 1);

        if (byQuit) {
            // quit() has no effect before the loop runs, so it is posted with a zero timer and
            // fires once exec() has started.
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
            QCoreApplication::exec();
        } else {
            network->abortAll();
        }
        // After abortAll() no events have been processed yet, so the replies must already be
        // deleted when it returns, not merely scheduled for deletion.
        QVERIFY(access.findChildren<QNetworkReply *>().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(server.hangUps, 1, 5000);
        QCOMPARE(server.connections, 1);
        // Checked last because the wait for the hang-up kept the event loop turning, so a late
        // callback would have been counted by now.
        QCOMPARE(calls, 0);
    }
};

// Creates a QCoreApplication without any GUI, which is the application object the quitting case
// runs and ends.
QTEST_GUILESS_MAIN(TstZRNetworkManager)
#include "tst_zrnetworkmanager.moc"
