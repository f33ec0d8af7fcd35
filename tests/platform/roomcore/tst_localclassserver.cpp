#include "roomcore/localclassserver.h"

#include "roomcore/localclassaccess.h"
#include "roomcore/localclassapi.h"
#include "roomcore/localhttprequest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVector>

#include <algorithm>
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

// The head lines of the program's own request to the server at `port`: its host and the
// run's key.
QByteArray own(quint16 port)
{
    const QUrl server(QStringLiteral("http://127.0.0.1:%1").arg(port));
    return "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n" + LocalClassAccess::kHeader + ": "
        + LocalClassAccess::keyFor(server) + "\r\n";
}

// The sizes of the files below `folder` this process holds open, named or not yet: an
// upload's body on its way.
QVector<qint64> openFilesIn(const QString &folder)
{
    QVector<qint64> sizes;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &name : descriptors.entryList(QDir::System | QDir::Files)) {
        const QString path = descriptors.filePath(name);
        if (QFile::symLinkTarget(path).startsWith(folder + QLatin1Char('/')))
            sizes.append(QFileInfo(path).size());
    }
    return sizes;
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
        LocalClassAccess::sign(&request);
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
        const QByteArray answer = exchange(m_server->port(),
                                           "HEAD /classmaterial/media/clip.mp4 HTTP/1.1\r\n"
                                               + own(m_server->port()) + "\r\n");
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
        const QByteArray answer = exchange(
            m_server->port(), "GET " + target + " HTTP/1.1\r\n" + own(m_server->port()) + "\r\n");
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
        // The program's own head lines go after the request line.
        const int lineEnd = bytes.indexOf("\r\n");
        const QByteArray sent = lineEnd < 0 || bytes.startsWith("hello")
            ? bytes
            : bytes.left(lineEnd + 2) + own(m_server->port()) + bytes.mid(lineEnd + 2);
        const QByteArray answer = exchange(m_server->port(), sent);
        QFETCH(QByteArray, statusLine);
        QVERIFY2(answer.startsWith(statusLine), answer);
        // The server still answers the next one.
        QVERIFY(exchange(m_server->port(),
                         "GET /classmaterial/slides/1.png HTTP/1.1\r\n" + own(m_server->port())
                             + "\r\n")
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
        QByteArray request = "POST " + path + " HTTP/1.1\r\n" + own(m_server->port())
            + "X-File-Name: a.png\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
        if (sendBody)
            request += QByteArray(int(length), '{');
        const QByteArray answer = exchange(m_server->port(), request);
        QFETCH(QByteArray, statusLine);
        QVERIFY2(answer.startsWith(statusLine), answer.left(200));
    }

    // Whoever else on the machine reaches 127.0.0.1 (another user, a web page, a name
    // that resolves to it) gets nothing: the request needs this server's host, no foreign
    // origin and the run's key.  Only a picture's own unguessable address needs no key.
    void strangersAreRefused_data()
    {
        QTest::addColumn<QByteArray>("head"); // {host} {key} {port} stand for the real ones
        QTest::addColumn<int>("status");
        const QByteArray get = "GET /classmaterial/slides/1.png HTTP/1.1\r\n";
        QTest::newRow("own") << get + "Host: {host}\r\nX-Class-Key: {key}\r\n" << 200;
        QTest::newRow("own, own origin")
            << get + "Host: {host}\r\nOrigin: http://{host}\r\nX-Class-Key: {key}\r\n"
            << 200;
        QTest::newRow("no key") << get + "Host: {host}\r\n" << 403;
        QTest::newRow("wrong key")
            << get + "Host: {host}\r\nX-Class-Key: 00112233445566778899aabbccddeeff\r\n"
            << 403;
        QTest::newRow("key's first half") << get + "Host: {host}\r\nX-Class-Key: {halfkey}\r\n"
                                          << 403;
        QTest::newRow("no host") << get + "X-Class-Key: {key}\r\n" << 403;
        QTest::newRow("foreign host (a name resolving to us)")
            << get + "Host: evil.example:{port}\r\nX-Class-Key: {key}\r\n"
            << 403;
        QTest::newRow("our address at another port")
            << get + "Host: 127.0.0.1:1\r\nX-Class-Key: {key}\r\n"
            << 403;
        QTest::newRow("foreign origin")
            << get + "Host: {host}\r\nOrigin: https://evil.example\r\nX-Class-Key: {key}\r\n"
            << 403;
        QTest::newRow("another local server's page")
            << get + "Host: {host}\r\nOrigin: http://127.0.0.1:1\r\nX-Class-Key: {key}\r\n"
            << 403;
        // A local page's origin is "null": the program's own local pages carry its key.
        QTest::newRow("a local file's page with the key")
            << get + "Host: {host}\r\nOrigin: null\r\nX-Class-Key: {key}\r\n"
            << 200;
        QTest::newRow("a local file's page without the key") << get
                + "Host: {host}\r\nOrigin: null\r\n" << 403;
        QTest::newRow("a sandboxed or redirected page's picture request")
            << QByteArray("GET /uploads/nothing.png HTTP/1.1\r\nHost: {host}\r\nOrigin: null\r\n")
            << 403;
        QTest::newRow("a web page's no-cors upload, refused before its body")
            << QByteArray("POST /api/upload/log HTTP/1.1\r\nHost: {host}\r\n"
                          "Origin: https://evil.example\r\nX-File-Name: a.zip\r\n"
                          "Content-Length: 1048576\r\n")
            << 403;
        QTest::newRow("an upload without key")
            << QByteArray("POST /api/upload/image HTTP/1.1\r\nHost: {host}\r\n"
                          "X-File-Name: a.png\r\nContent-Length: 1048576\r\n")
            << 403;
    }
    // What the member key, which the teacher's program hands to the class, opens: what a
    // member's program asks of the teacher's server, and nothing else.
    void memberKeyOpensWhatMembersUse_data()
    {
        QTest::addColumn<QByteArray>("head"); // {host} {memberkey} stand for the real ones
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QByteArray host = "Host: {host}\r\n";
        const QByteArray member = host + "X-Class-Key: {memberkey}\r\n";
        const QByteArray answer = R"({"interactId":"none","choice":0,"rightAnswer":0})";
        QTest::newRow("material") << "GET /classmaterial/slides/1.png HTTP/1.1\r\n" + member
                                  << QByteArray() << 200;
        QTest::newRow("material's head")
            << "HEAD /classmaterial/media/clip.mp4 HTTP/1.1\r\n" + member << QByteArray() << 200;
        QTest::newRow("material from a member's own page")
            << "GET /classmaterial/slides/1.png HTTP/1.1\r\nOrigin: http://{host}\r\n" + member
            << QByteArray() << 200;
        QTest::newRow("a question page's answer")
            << "POST /h5/question/answer HTTP/1.1\r\nOrigin: http://{host}\r\n"
               "Content-Type: application/json\r\nContent-Length: "
                + QByteArray::number(answer.size()) + "\r\n" + member
            << answer << 200;
        // A contest with no such id: the route is open, and the answer is the server's own
        // refusal in its envelope.
        const QByteArray contestAnswer
            = R"({"contestId":"none","question":0,"choice":0,"userId":"s1","answerKey":"k"})";
        QTest::newRow("a contest page's state")
            << "GET /h5/contest/state?contestId=none HTTP/1.1\r\nOrigin: null\r\n" + member
            << QByteArray() << 200;
        QTest::newRow("a contest page's answer")
            << "POST /h5/contest/answer HTTP/1.1\r\nOrigin: null\r\n"
               "Content-Type: application/json\r\nContent-Length: "
                + QByteArray::number(contestAnswer.size()) + "\r\n" + member
            << contestAnswer << 200;
        QTest::newRow("a contest answer without a key")
            << "POST /h5/contest/answer HTTP/1.1\r\nContent-Length: "
                + QByteArray::number(contestAnswer.size()) + "\r\n" + host
            << contestAnswer << 403;
        QTest::newRow("material, a foreign page")
            << "GET /classmaterial/slides/1.png HTTP/1.1\r\nOrigin: https://evil.example\r\n"
                + member
            << QByteArray() << 403;
        QTest::newRow("an upload into the teacher's folder, refused before its body")
            << "POST /api/upload/image HTTP/1.1\r\nX-File-Name: a.png\r\n"
               "Content-Length: 1048576\r\n"
                + member
            << QByteArray() << 403;
        QTest::newRow("a log upload")
            << "POST /api/upload/log HTTP/1.1\r\nX-File-Name: a.zip\r\nContent-Length: 4\r\n"
                + member
            << QByteArray("PK..") << 403;
        QTest::newRow("the teacher's contest")
            << "POST /pc/teacher/createContest HTTP/1.1\r\nContent-Length: 12\r\n" + member
            << QByteArray(R"({"quizId":1})") << 403;
        QTest::newRow("the class's information")
            << "GET /pc/getCurrentStudent HTTP/1.1\r\n" + member << QByteArray() << 403;
        QTest::newRow("a page's icon, not there")
            << "GET /favicon.ico HTTP/1.1\r\n" + member << QByteArray() << 404;
        QTest::newRow("the teacher's tally")
            << "GET /pc/teacher/getInteractInfo?interactId=interact-1&onlinePersonNum=1 "
               "HTTP/1.1\r\n"
                + member
            << QByteArray() << 403;
        QTest::newRow("a page's package")
            << "GET /resource/local/info?url=x HTTP/1.1\r\n" + member << QByteArray() << 403;
        QTest::newRow("material with another host")
            << QByteArray("GET /classmaterial/slides/1.png HTTP/1.1\r\nHost: evil.example\r\n"
                          "X-Class-Key: {memberkey}\r\n")
            << QByteArray() << 403;
        QTest::newRow("an answer without a key")
            << "POST /h5/question/answer HTTP/1.1\r\nContent-Length: "
                + QByteArray::number(answer.size()) + "\r\n" + host
            << answer << 403;
    }
    void memberKeyOpensWhatMembersUse()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const QByteArray memberKey = m_server->memberKey();
        QCOMPARE(memberKey.size(), 64);
        QVERIFY(memberKey != LocalClassAccess::keyFor(QUrl(m_server->baseUrl())));
        head.replace("{host}", "127.0.0.1:" + QByteArray::number(m_server->port()))
            .replace("{memberkey}", memberKey);
        const QByteArray answer = exchange(m_server->port(), head + "\r\n" + body);
        QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status) + ' '), answer);
    }

    // A member's program reaches the teacher's server through its real network code once it
    // holds the member key for his origin, and is refused without it.
    void memberProgramIsServedWithTheMemberKeyOnly()
    {
        LocalClassServer teacher(m_dir.path() + QStringLiteral("/material"));
        QVERIFY(teacher.start());
        const QUrl origin(teacher.baseUrl());
        // This process stands for the member's: it does not hold the teacher's run key.
        LocalClassAccess::revoke(origin);
        QNetworkRequest request(
            QUrl(teacher.baseUrl() + QStringLiteral("/classmaterial/slides/1.png")));
        LocalClassAccess::sign(&request);
        QCOMPARE(get(request).status, 403);

        LocalClassAccess::grant(origin, teacher.memberKey());
        QNetworkRequest granted(request.url());
        LocalClassAccess::sign(&granted);
        const Answer answer = get(granted);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body, QByteArray("\x89PNG-one"));
        LocalClassAccess::revoke(origin);
    }

    void strangersAreRefused()
    {
        QFETCH(QByteArray, head);
        const QByteArray port = QByteArray::number(m_server->port());
        const QByteArray key = LocalClassAccess::keyFor(QUrl(m_server->baseUrl()));
        QVERIFY(!key.isEmpty());
        head.replace("{host}", "127.0.0.1:" + port)
            .replace("{halfkey}", key.left(key.size() / 2))
            .replace("{key}", key)
            .replace("{port}", port);
        const QByteArray answer = exchange(m_server->port(), head + "\r\n");
        QFETCH(int, status);
        QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status) + ' '), answer);
        QCOMPARE(answer.contains("\x89PNG-one"), status == 200);
    }

    // Connections that never finish their request (another program holding them) do not
    // keep the program's own requests out: those waiting without a request are bounded, the
    // oldest closed for a new one.
    void ownRequestsAreAnsweredWhileStrangersHoldConnections_data()
    {
        QTest::addColumn<int>("strangers");
        QTest::newRow("a second connection that never finishes") << 1;
        QTest::newRow("more than the bound") << 2 * LocalClassServer::kMaxConnections;
    }
    void ownRequestsAreAnsweredWhileStrangersHoldConnections()
    {
        QFETCH(int, strangers);
        LocalClassServer server(m_dir.path() + QStringLiteral("/material"));
        QVERIFY(server.start());
        std::vector<std::unique_ptr<QTcpSocket>> held;
        for (int i = 0; i < strangers; ++i) {
            held.push_back(std::make_unique<QTcpSocket>());
            held.back()->connectToHost(QHostAddress::LocalHost, server.port());
            held.back()->write("GET /classmaterial/slides/1.png HTTP/1.1\r\nHo");
        }
        // Every stranger got in and sent its half request (or was closed for a later one).
        QTRY_VERIFY(std::all_of(held.cbegin(), held.cend(), [](const auto &socket) {
            return socket->state() == QAbstractSocket::UnconnectedState
                || (socket->state() == QAbstractSocket::ConnectedState
                    && socket->bytesToWrite() == 0);
        }));
        QTRY_VERIFY(!server.findChildren<QTcpSocket *>().isEmpty());
        QVERIFY(server.findChildren<QTcpSocket *>().size()
                <= LocalClassServer::kMaxWaitingConnections);
        QNetworkRequest request(
            QUrl(server.baseUrl() + QStringLiteral("/classmaterial/slides/1.png")));
        LocalClassAccess::sign(&request);
        const Answer answer = get(request);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body, QByteArray("\x89PNG-one"));
        // The first stranger, the oldest, was closed when more came.
        if (strangers > LocalClassServer::kMaxWaitingConnections)
            QTRY_COMPARE(held.front()->state(), QAbstractSocket::UnconnectedState);
        else
            QCOMPARE(held.front()->state(), QAbstractSocket::ConnectedState);
    }

    // A picture is served without the key, but such requests are not the program's own: they
    // take no place of its requests, and as no GET or HEAD takes a body, one announcing a body
    // (to trickle it and hold the connection) is refused at once.
    void keylessPicturesLeaveTheProgramItsPlaces_data()
    {
        QTest::addColumn<QByteArray>("head"); // {host} stands for the real one
        QTest::newRow("trickling picture requests")
            << QByteArray("GET /uploads/nothing.png HTTP/1.1\r\nHost: {host}\r\n"
                          "Content-Length: 1000000\r\n\r\n");
        QTest::newRow("trickling head requests for a picture")
            << QByteArray("HEAD /uploads/nothing.png HTTP/1.1\r\nHost: {host}\r\n"
                          "Content-Length: 1000000\r\n\r\n");
    }
    void keylessPicturesLeaveTheProgramItsPlaces()
    {
        QFETCH(QByteArray, head);
        LocalClassServer server(m_dir.path() + QStringLiteral("/material"));
        QVERIFY(server.start());
        head.replace("{host}", "127.0.0.1:" + QByteArray::number(server.port()));
        // One after the other, each taken in before the next comes.
        std::vector<std::unique_ptr<QTcpSocket>> strangers;
        for (int i = 0; i < LocalClassServer::kMaxConnections + 4; ++i) {
            strangers.push_back(std::make_unique<QTcpSocket>());
            QTcpSocket *stranger = strangers.back().get();
            stranger->connectToHost(QHostAddress::LocalHost, server.port());
            stranger->write(head + "x"); // the first byte of the body
            QTRY_VERIFY(stranger->state() == QAbstractSocket::UnconnectedState
                        || (stranger->bytesToWrite() == 0
                            && server.findChildren<QTcpSocket *>().size() > i));
        }
        QNetworkRequest request(
            QUrl(server.baseUrl() + QStringLiteral("/classmaterial/slides/1.png")));
        LocalClassAccess::sign(&request);
        const Answer answer = get(request);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body, QByteArray("\x89PNG-one"));
        // None of them is kept waiting for its body.
        QTRY_VERIFY(std::all_of(strangers.cbegin(), strangers.cend(), [](const auto &socket) {
            return socket->state() == QAbstractSocket::UnconnectedState;
        }));
    }

    // A member holds the key too, but a member's program (or a hostile student) that holds
    // every place members have, each answer's body trickling, leaves the program its own.
    void membersLeaveTheProgramItsPlaces()
    {
        LocalClassServer server(m_dir.path() + QStringLiteral("/material"));
        QVERIFY(server.start());
        const QByteArray head = "POST /h5/question/answer HTTP/1.1\r\nHost: 127.0.0.1:"
            + QByteArray::number(server.port()) + "\r\nX-Class-Key: " + server.memberKey()
            + "\r\nContent-Length: 100000\r\n\r\nx";
        std::vector<std::unique_ptr<QTcpSocket>> members;
        for (int i = 0; i < LocalClassServer::kMaxMemberConnections; ++i) {
            members.push_back(std::make_unique<QTcpSocket>());
            members.back()->connectToHost(QHostAddress::LocalHost, server.port());
            members.back()->write(head);
            QTRY_VERIFY(members.back()->bytesToWrite() == 0
                        && server.findChildren<QTcpSocket *>().size() > i);
        }
        // One more is turned away.
        QVERIFY(exchange(server.port(), head).startsWith("HTTP/1.1 503 "));
        QNetworkRequest request(
            QUrl(server.baseUrl() + QStringLiteral("/classmaterial/slides/1.png")));
        LocalClassAccess::sign(&request);
        const Answer answer = get(request);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body, QByteArray("\x89PNG-one"));
        QVERIFY(std::all_of(members.cbegin(), members.cend(), [](const auto &socket) {
            return socket->state() == QAbstractSocket::ConnectedState;
        }));
    }

    // A member's body that comes a byte at a time does not keep his place: the request has
    // a fixed time from its head to its whole body, however often bytes come.
    void tricklingMemberIsClosed()
    {
        LocalClassServer server(m_dir.path() + QStringLiteral("/material"));
        QVERIFY(server.start());
        QTcpSocket member;
        member.connectToHost(QHostAddress::LocalHost, server.port());
        member.write("POST /h5/question/answer HTTP/1.1\r\nHost: 127.0.0.1:"
                     + QByteArray::number(server.port()) + "\r\nX-Class-Key: " + server.memberKey()
                     + "\r\nContent-Length: 100000\r\n\r\n");
        QTimer trickle;
        connect(&trickle, &QTimer::timeout, &member, [&member] {
            if (member.state() == QAbstractSocket::ConnectedState)
                member.write("x");
        });
        trickle.start(200);
        // Well before the stall time (which each byte would start again) runs out.
        QTRY_COMPARE_WITH_TIMEOUT(member.state(), QAbstractSocket::UnconnectedState,
                                  LocalClassServer::kMemberBodyMs + 5000);
        QVERIFY(member.readAll().isEmpty()); // closed, not answered
    }

    // A reader that takes nothing of a large file: the server holds a bounded part of it for
    // that connection, not the file; when the reader reads, the whole file comes, intact.
    void fileGoesOutAsTheReaderTakesIt()
    {
        const QString material = m_dir.path() + QStringLiteral("/large");
        QByteArray bytes(48 * 1024 * 1024, '\0');
        for (int i = 0; i < bytes.size(); i += 4096)
            bytes[i] = char(i / 4096);
        writeFile(material + QStringLiteral("/film.mp4"), bytes);
        LocalClassServer server(material);
        QVERIFY(server.start());
        QTcpSocket member;
        member.setReadBufferSize(4096); // takes no more from the system than this
        member.connectToHost(QHostAddress::LocalHost, server.port());
        member.write("GET /classmaterial/film.mp4 HTTP/1.1\r\nHost: 127.0.0.1:"
                     + QByteArray::number(server.port()) + "\r\nX-Class-Key: " + server.memberKey()
                     + "\r\n\r\n");
        QTRY_VERIFY(member.bytesAvailable() > 0);
        QTcpSocket *sending = nullptr;
        QTRY_VERIFY((sending = server.findChild<QTcpSocket *>()) != nullptr);
        // The system's buffers fill; what the server holds stays within its bound.
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(50);
            QVERIFY2(sending->bytesToWrite() <= LocalClassServer::kMaxHeldReplyBytes,
                     qPrintable(QString::number(sending->bytesToWrite())));
        }
        QCOMPARE(sending->state(), QAbstractSocket::ConnectedState); // not all of it sent

        member.setReadBufferSize(0);
        QByteArray answer;
        connect(&member, &QTcpSocket::readyRead, &member,
                [&member, &answer] { answer += member.readAll(); });
        answer += member.readAll();
        QTRY_COMPARE_WITH_TIMEOUT(member.state(), QAbstractSocket::UnconnectedState, 30000);
        answer += member.readAll();
        QVERIFY2(answer.startsWith("HTTP/1.1 200 "), answer.left(200));
        const int body = answer.indexOf("\r\n\r\n") + 4;
        QCOMPARE(answer.size() - body, bytes.size());
        QVERIFY(answer.mid(body) == bytes);
    }

    // A member's or a picture's reader that takes nothing of its answer does not keep the
    // connection: it is closed after the stall time.
    void readerThatTakesNothingIsClosed()
    {
        const QString material = m_dir.path() + QStringLiteral("/stalled");
        writeFile(material + QStringLiteral("/film.mp4"), QByteArray(32 * 1024 * 1024, 'f'));
        LocalClassServer server(material);
        QVERIFY(server.start());
        QTcpSocket member;
        member.setReadBufferSize(4096);
        member.connectToHost(QHostAddress::LocalHost, server.port());
        member.write("GET /classmaterial/film.mp4 HTTP/1.1\r\nHost: 127.0.0.1:"
                     + QByteArray::number(server.port()) + "\r\nX-Class-Key: " + server.memberKey()
                     + "\r\n\r\n");
        QTRY_VERIFY(member.bytesAvailable() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(server.findChildren<QTcpSocket *>().isEmpty(),
                                 LocalClassServer::kBodyStallMs + 10000);
    }

    // Another program that keeps opening connections and sends nothing on them: each new one
    // must not push out the program's own connections before their requests are read.
    void ownRequestsAreAnsweredDuringAFloodOfIdleConnections()
    {
        LocalClassServer server(m_dir.path() + QStringLiteral("/material"));
        QVERIFY(server.start());
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        QVERIFY(!python.isEmpty());
        // Holds its last 500 connections (within its own descriptor limit), opening more all
        // the time, a hundred at once, no faster than the system takes them in for a listening
        // socket (beyond, it drops the program's connection attempts too, whatever the
        // server does); says once when it is under way.
        const QString flood = QStringLiteral(R"(
import collections, socket, sys, time
held = collections.deque()
opened = 0
while True:
    if opened % 100 == 0:
        time.sleep(0.005)
    held.append(socket.socket())
    held[-1].setblocking(False)
    held[-1].connect_ex(("127.0.0.1", int(sys.argv[1])))
    opened += 1
    if opened == 500:
        print("flooding", flush=True)
    if len(held) > 500:
        held.popleft().close()
)");
        QProcess stranger;
        stranger.start(python, { QStringLiteral("-c"), flood, QString::number(server.port()) });
        QVERIFY(stranger.waitForStarted(10000));
        QVERIFY(stranger.waitForReadyRead(30000));
        QVERIFY(stranger.readAllStandardOutput().startsWith("flooding"));

        QNetworkAccessManager network;
        std::vector<QNetworkReply *> replies;
        for (int i = 0; i < 40; ++i) {
            QNetworkRequest request(
                QUrl(server.baseUrl() + QStringLiteral("/classmaterial/slides/1.png")));
            LocalClassAccess::sign(&request);
            replies.push_back(network.get(request));
            replies.back()->setParent(&network);
        }
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(replies.cbegin(), replies.cend(),
                        [](QNetworkReply *reply) { return reply->isFinished(); }),
            60000);
        QCOMPARE(stranger.state(), QProcess::Running); // the flood went on all along
        stranger.kill();
        stranger.waitForFinished(10000);
        int answered = 0;
        for (QNetworkReply *reply : replies) {
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200
                && reply->readAll() == "\x89PNG-one")
                ++answered;
        }
        QCOMPARE(answered, int(replies.size()));
    }

    // An upload's body goes to a file in the upload folder as it comes, not into memory;
    // when the upload never completes the file goes with its connection.
    void stalledUploadGoesToDiskAndIsRemoved()
    {
        QTemporaryDir uploads;
        LocalClassServer server(m_dir.path() + QStringLiteral("/material"));
        server.setUploadFolder(uploads.path());
        QVERIFY(server.start());
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(socket.waitForConnected(10000));
        const qint64 announced = LocalHttpRequest::kMaxBodyBytes - 1024 * 1024;
        socket.write("POST /api/upload/image HTTP/1.1\r\n" + own(server.port())
                     + "X-File-Name: a.png\r\nContent-Length: " + QByteArray::number(announced)
                     + "\r\n\r\n");
        const int sent = 8 * 1024 * 1024;
        socket.write(QByteArray(sent, 'p'));
        const auto incoming = [&uploads] {
            return openFilesIn(uploads.path());
        };
        QTRY_COMPARE(incoming(), QVector<qint64> { sent });
        socket.abort();
        QTRY_VERIFY(incoming().isEmpty());
        QCOMPARE(QDir(uploads.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    }

    // Uploads are bounded for the run: in number, and in bytes, those on their way counted
    // with the length they announce; a failed one gives its place back.
    void uploadsAreBoundedForTheRun()
    {
        QTemporaryDir uploads;
        LocalClassServer server(m_dir.path() + QStringLiteral("/material"));
        server.setUploadFolder(uploads.path());
        QVERIFY(server.start());
        const auto upload = [&server](qint64 length) {
            return "POST /api/upload/image HTTP/1.1\r\n" + own(server.port())
                + "X-File-Name: a.png\r\nContent-Length: " + QByteArray::number(length)
                + "\r\n\r\n";
        };
        // Uploads announcing the whole bound, which never finish.
        std::vector<std::unique_ptr<QTcpSocket>> held;
        const qint64 each = LocalHttpRequest::kMaxBodyBytes;
        for (qint64 total = 0; total + each <= LocalClassServer::kMaxUploadBytes; total += each) {
            held.push_back(std::make_unique<QTcpSocket>());
            held.back()->connectToHost(QHostAddress::LocalHost, server.port());
            held.back()->write(upload(each) + "p");
        }
        const auto incoming = [&uploads] {
            return openFilesIn(uploads.path());
        };
        QTRY_COMPARE(incoming().size(), int(held.size()));
        QVERIFY2(exchange(server.port(), upload(1) + "p").startsWith("HTTP/1.1 507 "), "bytes");
        held.front()->abort();
        QTRY_COMPARE(incoming().size(), int(held.size()) - 1);
        QVERIFY(exchange(server.port(), upload(1) + "p").startsWith("HTTP/1.1 200 "));
        held.clear();
        QTRY_VERIFY(incoming().isEmpty());

        // In number: one was stored above.
        for (int i = 1; i < LocalClassServer::kMaxUploads; ++i)
            QVERIFY(exchange(server.port(), upload(1) + "p").startsWith("HTTP/1.1 200 "));
        QVERIFY2(exchange(server.port(), upload(1) + "p").startsWith("HTTP/1.1 507 "), "number");
        QCOMPARE(QDir(uploads.path() + QStringLiteral("/images")).entryList(QDir::Files).size(),
                 LocalClassServer::kMaxUploads);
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
