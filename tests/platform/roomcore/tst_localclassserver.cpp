#include "roomcore/localclassserver.h"

#include "roomcore/localclassapi.h"
#include "roomcore/localhttprequest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

struct Answer
{
    int status = 0;
    QByteArray type;
    QByteArray contentRange;
    QByteArray md5; // the Content-MD5 header
    QByteArray body;
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One raw exchange on a socket: what the server sent until it hung up.
QByteArray exchange(quint16 port, const QByteArray &bytes)
{
    QTcpSocket socket;
    QByteArray answer;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket,
                     [&answer, &socket] { answer += socket.readAll(); });
    QSignalSpy closed(&socket, &QTcpSocket::disconnected);
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.write(bytes);
    if (!closed.wait(10000))
        return QByteArray("no hang-up");
    return answer + socket.readAll();
}

} // namespace

class TstLocalClassServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString material = m_dir.path() + QStringLiteral("/material");
        writeFile(material + QStringLiteral("/slides/1.png"), "\x89PNG-one");
        writeFile(material + QStringLiteral("/pages/reading/index.html"), "<p>reading</p>");
        writeFile(material + QStringLiteral("/media/clip.mp4"), "0123456789");
        writeFile(material + QStringLiteral("/my page.html"), "<p>blank</p>");
        writeFile(m_dir.path() + QStringLiteral("/secret.txt"), "SECRET");
        QVERIFY(QFile::link(m_dir.path() + QStringLiteral("/secret.txt"),
                            material + QStringLiteral("/link.txt")));
        m_server = new LocalClassServer(material, this);
        QVERIFY(m_server->start());
        QVERIFY(m_server->port() > 0);
        QCOMPARE(m_server->baseUrl(), QStringLiteral("http://127.0.0.1:%1").arg(m_server->port()));
    }

    void servesMaterialFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("contentRange");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("picture") << "/classmaterial/slides/1.png" << QByteArray() << 200
                                 << QByteArray("image/png") << QByteArray()
                                 << QByteArray("\x89PNG-one");
        QTest::newRow("folder means its index") << "/classmaterial/pages/reading/" << QByteArray()
                                                << 200 << QByteArray("text/html; charset=utf-8")
                                                << QByteArray() << QByteArray("<p>reading</p>");
        QTest::newRow("encoded blank")
            << "/classmaterial/my%20page.html" << QByteArray() << 200
            << QByteArray("text/html; charset=utf-8") << QByteArray() << QByteArray("<p>blank</p>");
        QTest::newRow("range") << "/classmaterial/media/clip.mp4" << QByteArray("bytes=2-5") << 206
                               << QByteArray("video/mp4") << QByteArray("bytes 2-5/10")
                               << QByteArray("2345");
        QTest::newRow("range to the end")
            << "/classmaterial/media/clip.mp4" << QByteArray("bytes=7-") << 206
            << QByteArray("video/mp4") << QByteArray("bytes 7-9/10") << QByteArray("789");
        QTest::newRow("last bytes")
            << "/classmaterial/media/clip.mp4" << QByteArray("bytes=-3") << 206
            << QByteArray("video/mp4") << QByteArray("bytes 7-9/10") << QByteArray("789");
        QTest::newRow("range past the end is cut")
            << "/classmaterial/media/clip.mp4" << QByteArray("bytes=8-100") << 206
            << QByteArray("video/mp4") << QByteArray("bytes 8-9/10") << QByteArray("89");
        QTest::newRow("several ranges: the whole file")
            << "/classmaterial/media/clip.mp4" << QByteArray("bytes=0-1,4-5") << 200
            << QByteArray("video/mp4") << QByteArray() << QByteArray("0123456789");
        QTest::newRow("range beyond the file")
            << "/classmaterial/media/clip.mp4" << QByteArray("bytes=10-") << 416 << QByteArray()
            << QByteArray("bytes */10") << QByteArray();
        QTest::newRow("missing file") << "/classmaterial/slides/9.png" << QByteArray() << 404
                                      << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("outside the routes")
            << "/nothing" << QByteArray() << 404 << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("link leaving the folder") << "/classmaterial/link.txt" << QByteArray() << 404
                                                 << QByteArray() << QByteArray() << QByteArray();
    }
    void servesMaterialFiles()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, range);
        QNetworkRequest request(QUrl(m_server->baseUrl() + path));
        if (!range.isEmpty())
            request.setRawHeader("Range", range);
        const Answer answer = get(request);
        QTEST(answer.status, "status");
        QFETCH(int, status);
        if (status >= 400) {
            QVERIFY(!answer.body.contains("SECRET"));
            QTEST(answer.contentRange, "contentRange");
            return;
        }
        QTEST(answer.type, "type");
        QTEST(answer.contentRange, "contentRange");
        QTEST(answer.body, "body");
        // A whole file comes with its MD5, which downloads check; a part comes without.
        QCOMPARE(answer.md5,
                 status == 200
                     ? QCryptographicHash::hash(answer.body, QCryptographicHash::Md5).toBase64()
                     : QByteArray());
    }

    void headAnswersWithoutBody()
    {
        const QByteArray answer
            = exchange(m_server->port(), "HEAD /classmaterial/media/clip.mp4 HTTP/1.1\r\n\r\n");
        QVERIFY2(answer.startsWith("HTTP/1.1 200 "), answer);
        QVERIFY(answer.contains("Content-Length: 10\r\n"));
        QVERIFY(answer.endsWith("\r\n\r\n"));
    }

    // Raw requests, since a network library would clean the path before sending it.
    void pathsLeavingTheFolderAreRefused_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("dot dot") << QByteArray("/classmaterial/../secret.txt");
        QTest::newRow("encoded dot dot") << QByteArray("/classmaterial/%2e%2e/secret.txt");
        QTest::newRow("encoded separator") << QByteArray("/classmaterial/..%2fsecret.txt");
        QTest::newRow("deep dot dot") << QByteArray("/classmaterial/slides/../../secret.txt");
        QTest::newRow("backslash") << QByteArray("/classmaterial/..%5csecret.txt");
        QTest::newRow("absolute inside") << QByteArray("/classmaterial//etc/passwd");
    }
    void pathsLeavingTheFolderAreRefused()
    {
        QFETCH(QByteArray, target);
        const QByteArray answer = exchange(m_server->port(), "GET " + target + " HTTP/1.1\r\n\r\n");
        QVERIFY2(answer.startsWith("HTTP/1.1 404 "), answer);
        QVERIFY(!answer.contains("SECRET"));
        QVERIFY(!answer.contains("root:"));
    }

    void badRequestIsAnsweredAndClosed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("statusLine");
        QTest::newRow("garbage") << QByteArray("hello\r\n\r\n") << QByteArray("HTTP/1.1 400 ");
        QTest::newRow("put") << QByteArray("PUT /classmaterial/a HTTP/1.1\r\n\r\n")
                             << QByteArray("HTTP/1.1 405 ");
        QTest::newRow("post to material")
            << QByteArray("POST /classmaterial/slides/1.png HTTP/1.1\r\nContent-Length: 0\r\n\r\n")
            << QByteArray("HTTP/1.1 405 ");
    }
    void badRequestIsAnsweredAndClosed()
    {
        QFETCH(QByteArray, bytes);
        const QByteArray answer = exchange(m_server->port(), bytes);
        QFETCH(QByteArray, statusLine);
        QVERIFY2(answer.startsWith(statusLine), answer);
        // The server still answers the next one.
        QVERIFY(exchange(m_server->port(), "GET /classmaterial/slides/1.png HTTP/1.1\r\n\r\n")
                    .startsWith("HTTP/1.1 200 "));
    }

    // A JSON request's body is bounded far below an upload's: it is refused as soon as
    // its head announces more, without waiting for the bytes.
    void bodyBoundFollowsTheRoute_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("sendBody");
        QTest::addColumn<QByteArray>("statusLine");
        const qint64 json = LocalClassApi::kMaxJsonBodyBytes;
        QTest::newRow("device check result over its bound")
            << QByteArray("/app/common/detect") << json + 1 << false << QByteArray("HTTP/1.1 413 ");
        QTest::newRow("contest over its bound announced")
            << QByteArray("/pc/teacher/createContest") << qint64(LocalHttpRequest::kMaxBodyBytes)
            << false << QByteArray("HTTP/1.1 413 ");
        QTest::newRow("device check result at its bound")
            << QByteArray("/app/common/detect") << json << true << QByteArray("HTTP/1.1 200 ");
        // This server keeps no uploads: it answers the picture with a refusal of its own.
        QTest::newRow("picture larger than a JSON body")
            << QByteArray("/api/upload/image") << json * 2 << true << QByteArray("HTTP/1.1 200 ");
    }
    void bodyBoundFollowsTheRoute()
    {
        QFETCH(QByteArray, path);
        QFETCH(qint64, length);
        QFETCH(bool, sendBody);
        QByteArray request = "POST " + path + " HTTP/1.1\r\nX-File-Name: a.png\r\nContent-Length: "
            + QByteArray::number(length) + "\r\n\r\n";
        if (sendBody)
            request += QByteArray(int(length), '{');
        const QByteArray answer = exchange(m_server->port(), request);
        QFETCH(QByteArray, statusLine);
        QVERIFY2(answer.startsWith(statusLine), answer.left(200));
    }

    // Connections beyond the bound are closed as they come; the server answers again once
    // one of the others is gone.
    void connectionsBeyondTheBoundAreClosed()
    {
        LocalClassServer server(m_dir.path() + QStringLiteral("/material"));
        QVERIFY(server.start());
        std::vector<std::unique_ptr<QTcpSocket>> open;
        for (int i = 0; i < LocalClassServer::kMaxConnections; ++i) {
            open.push_back(std::make_unique<QTcpSocket>());
            open.back()->connectToHost(QHostAddress::LocalHost, server.port());
        }
        QTRY_COMPARE(server.findChildren<QTcpSocket *>().size(), LocalClassServer::kMaxConnections);
        QCOMPARE(exchange(server.port(), "GET /classmaterial/slides/1.png HTTP/1.1\r\n\r\n"),
                 QByteArray());

        open.front()->disconnectFromHost();
        QTRY_VERIFY(server.findChildren<QTcpSocket *>().size() < LocalClassServer::kMaxConnections);
        QVERIFY(exchange(server.port(), "GET /classmaterial/slides/1.png HTTP/1.1\r\n\r\n")
                    .startsWith("HTTP/1.1 200 "));
    }

    // A request still coming in when the server goes (the program ends) is dropped.
    void serverGoesWithARequestHalfIn()
    {
        auto *server = new LocalClassServer(m_dir.path() + QStringLiteral("/material"));
        QVERIFY(server->start());
        QTcpSocket socket;
        QSignalSpy closed(&socket, &QTcpSocket::disconnected);
        socket.connectToHost(QHostAddress::LocalHost, server->port());
        socket.write("GET /classmaterial/slides/1.png HTTP/1.1\r\nHo");
        QTRY_COMPARE(server->findChildren<QTcpSocket *>().size(), 1);
        delete server;
        QVERIFY(closed.wait(10000));
    }

private:
    Answer get(const QNetworkRequest &request)
    {
        QNetworkReply *reply = m_network.get(request);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        Answer answer;
        if (!reply->isFinished() && !finished.wait(10000))
            return answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        answer.contentRange = reply->rawHeader("Content-Range");
        answer.md5 = reply->rawHeader("Content-MD5");
        answer.body = reply->readAll();
        reply->deleteLater();
        return answer;
    }

    QTemporaryDir m_dir;
    LocalClassServer *m_server = nullptr;
    QNetworkAccessManager m_network;
};

QTEST_GUILESS_MAIN(TstLocalClassServer)
#include "tst_localclassserver.moc"
