#include "localclassserver.h"

#include "localclassaccess.h"
#include "localhttpreply.h"
#include "localhttprequest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <QtDebug>

#include <memory>

namespace {

const char kMaterialPrefix[] = "/classmaterial/";
const char kUploadsPrefix[] = "/uploads/";
const char kUploadPrefix[] = "/api/upload/";
const char kAnswerPath[] = "/h5/question/answer";
const char kContestStatePath[] = "/h5/contest/state";
const char kContestAnswerPath[] = "/h5/contest/answer";

// What the member key opens: what a member's program asks of the teacher's server (his
// material, the answers of his question pages, his contest page's state and answers).  A
// page's look for a file beside the material (its icon, "/favicon.ico") is let through to its
// 404: no GET outside the class server's requests serves anything but the material and the
// uploaded pictures.
bool opensToMembers(const LocalHttpRequest &request, bool apiRoute)
{
    const QByteArray method = request.method();
    const QString path = request.path();
    if (method == "GET" || method == "HEAD")
        return !apiRoute || path == QLatin1String(kContestStatePath);
    return method == "POST"
        && (path == QLatin1String(kAnswerPath) || path == QLatin1String(kContestAnswerPath));
}

// A single range "bytes=a-b", "bytes=a-" or "bytes=-n" of a file of `size` bytes; false
// for anything else (several ranges, not bytes), which serves the whole file.
bool readRange(const QByteArray &header, qint64 size, qint64 *first, qint64 *last, bool *valid)
{
    *valid = true;
    if (!header.startsWith("bytes=") || header.contains(','))
        return false;
    const QByteArray range = header.mid(6).trimmed();
    const int dash = range.indexOf('-');
    if (dash < 0)
        return false;
    const QByteArray from = range.left(dash).trimmed();
    const QByteArray to = range.mid(dash + 1).trimmed();
    bool fromOk = false;
    bool toOk = false;
    const qint64 a = from.toLongLong(&fromOk);
    const qint64 b = to.toLongLong(&toOk);
    if (from.isEmpty() && toOk && b > 0) { // the last b bytes
        *first = qMax<qint64>(0, size - b);
        *last = size - 1;
    } else if (fromOk && a >= 0 && (to.isEmpty() || (toOk && b >= a))) {
        *first = a;
        *last = to.isEmpty() ? size - 1 : qMin(b, size - 1);
    } else {
        return false;
    }
    *valid = *first < size;
    return true;
}

} // namespace

struct LocalClassServer::Connection
{
    LocalHttpRequest request;
    QTimer *timer = nullptr; // the socket's: the head's time, then the body's
    QElapsedTimer waited; // since the connection came
    bool own = false; // the head carried this run's key
    bool member = false; // the head carried the member key
    bool picture = false; // a picture asked for without the key
    std::unique_ptr<QTemporaryFile> body; // an upload's body, removed unless it is kept
    qint64 reserved = 0; // of the run's upload bytes, until the upload is kept or fails
    bool kept = false;
    std::shared_ptr<QIODevice> file; // the answer's file, sent as the socket takes it
    qint64 toSend = 0; // of the file
};

LocalClassServer::LocalClassServer(const QString &materialFolder, QObject *parent)
    : QObject(parent)
    , m_server(this) // its connections are in this object's tree
    , m_material(materialFolder)
    , m_key(LocalClassAccess::makeKey())
    , m_memberKey(LocalClassAccess::makeKey())
{
    connect(&m_server, &QTcpServer::newConnection, this, &LocalClassServer::onNewConnection);
}

LocalClassServer::~LocalClassServer()
{
    if (m_server.isListening())
        LocalClassAccess::revoke(QUrl(baseUrl()));
    // The connections go with the listening socket, after this object's own members:
    // they must not call back into it then.
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        disconnect(it.key(), nullptr, this, nullptr);
        delete it.value();
    }
}

bool LocalClassServer::start()
{
    if (m_server.isListening())
        return true;
    if (!m_server.listen(QHostAddress::LocalHost, 0)) {
        qWarning().noquote() << "class server: cannot listen:" << m_server.errorString();
        return false;
    }
    LocalClassAccess::grant(QUrl(baseUrl()), m_key);
    m_api.setBaseUrl(baseUrl());
    m_api.setMaterialFolder(m_material.root());
    qInfo().noquote() << "class server at" << baseUrl() << "serving" << m_material.root();
    return true;
}

QString LocalClassServer::baseUrl() const
{
    if (!m_server.isListening())
        return QString();
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void LocalClassServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        makeRoomToWait();
        auto *connection = new Connection;
        connection->waited.start();
        m_connections.insert(socket, connection);
        m_waiting.append(socket);
        connection->request.setHeadCheck(
            [this, socket, connection](LocalHttpRequest &) { checkHead(socket, connection); });
        // A connection that never completes its head, or whose body stops coming, is not
        // kept; once the answer goes out the reader takes the time it needs (a player
        // reads as it plays).
        connection->timer = new QTimer(socket);
        connection->timer->setSingleShot(true);
        connect(connection->timer, &QTimer::timeout, socket, &QTcpSocket::abort);
        connection->timer->start(kHeadMs);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { onGone(socket); });
    }
}

void LocalClassServer::makeRoomToWait()
{
    while (!m_waiting.isEmpty()) {
        QTcpSocket *oldest = m_waiting.first();
        const bool full = m_waiting.size() >= kMaxWaitingConnections;
        const bool idle = m_waiting.size() >= kMaxIdleWaitingConnections
            && m_connections.value(oldest)->waited.hasExpired(kWaitingGraceMs);
        if (!full && !idle)
            return;
        // New connections are taken before the bytes of those that came earlier are read:
        // read what has come now.  A head among it takes its connection out of the waiting
        // ones (its request goes on); the peer's end closes it.
        oldest->waitForReadyRead(0);
        if (m_waiting.isEmpty() || m_waiting.first() != oldest)
            continue;
        m_waiting.removeFirst();
        // Told once and then every hundredth time: a flood of them floods no log.
        if (m_closedWaiting++ % 100 == 0)
            qWarning().noquote() << "class server: too many connections without a request,"
                                 << "the oldest closed (" << m_closedWaiting << "so far)";
        oldest->abort();
    }
}

void LocalClassServer::onGone(QTcpSocket *socket)
{
    Connection *connection = m_connections.take(socket);
    m_waiting.removeOne(socket);
    if (connection) {
        if (connection->own)
            --m_ownConnections;
        if (connection->member)
            --m_memberConnections;
        if (connection->picture)
            --m_pictureConnections;
        if (connection->reserved > 0 && !connection->kept) {
            --m_uploads;
            m_uploadBytes -= connection->reserved;
        }
        delete connection; // an upload's body file that was not kept goes with it
    }
    socket->deleteLater();
}

QString LocalClassServer::refusalOf(const LocalHttpRequest &request, Caller *caller) const
{
    *caller = Caller::Stranger;
    const QByteArray self = "127.0.0.1:" + QByteArray::number(m_server.serverPort());
    if (request.header("host").toLower() != self)
        return QStringLiteral("foreign host");
    const QByteArray sent = request.header(LocalClassAccess::kHeader);
    const bool own = LocalClassAccess::sameKey(sent, m_key);
    const bool member = !own && LocalClassAccess::sameKey(sent, m_memberKey);
    // A local page's origin is "null"; so is any sandboxed or redirected one's, but only the
    // program adds a key, and only to what its own pages ask.
    const QByteArray origin = request.header("origin").toLower();
    if (!origin.isEmpty() && origin != "http://" + self && !(origin == "null" && (own || member)))
        return QStringLiteral("foreign origin");
    if (own) {
        *caller = Caller::Own;
        return QString();
    }
    if (member) {
        if (!opensToMembers(request, m_api.answers(request.path())))
            return QStringLiteral("the member key does not open %1 %2")
                .arg(QString::fromLatin1(request.method()), request.path());
        *caller = Caller::Member;
        return QString();
    }
    // A picture's name is made here and known only to whom it was handed.
    if (request.method() == "POST" || !request.path().startsWith(QLatin1String(kUploadsPrefix)))
        return QStringLiteral("no key of this run");
    *caller = Caller::Picture;
    return QString();
}

void LocalClassServer::checkHead(QTcpSocket *socket, Connection *connection)
{
    m_waiting.removeOne(socket);
    LocalHttpRequest &request = connection->request;
    Caller caller = Caller::Stranger;
    const QString refusal = refusalOf(request, &caller);
    if (!refusal.isEmpty()) {
        request.refuse(403, refusal);
        return;
    }
    if (caller == Caller::Picture) {
        // A picture (it has no body): it keeps the time its head had, more bytes or not.
        if (m_pictureConnections >= kMaxPictureConnections) {
            request.refuse(503,
                           QStringLiteral("more than %1 picture connections without the key")
                               .arg(kMaxPictureConnections));
            return;
        }
        connection->picture = true;
        ++m_pictureConnections;
        return;
    }
    if (caller == Caller::Member) {
        if (m_memberConnections >= kMaxMemberConnections) {
            request.refuse(503,
                           QStringLiteral("more than %1 connections of the class's members")
                               .arg(kMaxMemberConnections));
            return;
        }
        connection->member = true;
        ++m_memberConnections;
    } else {
        if (m_ownConnections >= kMaxConnections) {
            request.refuse(503, QStringLiteral("more than %1 connections").arg(kMaxConnections));
            return;
        }
        connection->own = true;
        ++m_ownConnections;
    }
    // Only an upload brings a large body; any other is refused before it comes in.
    if (request.limitBody(LocalClassApi::maxBodyBytes(request.path()))
        == LocalHttpRequest::State::Bad)
        return;
    if (request.method() == "POST" && m_api.answers(request.path())
        && request.path().startsWith(QLatin1String(kUploadPrefix)) && request.bodyLength() > 0)
        takeUpload(connection);
    connection->timer->start(connection->member ? kMemberBodyMs : kBodyStallMs);
}

void LocalClassServer::takeUpload(Connection *connection)
{
    LocalHttpRequest &request = connection->request;
    if (m_uploadFolder.isEmpty()) {
        request.discardBody(); // answered with the refusal of a server that keeps none
        return;
    }
    if (m_uploads >= kMaxUploads || m_uploadBytes + request.bodyLength() > kMaxUploadBytes) {
        request.refuse(507, QStringLiteral("the uploads of this run are at their bound"));
        return;
    }
    // A file of the folder's disk that has no name until it is kept (where the system allows
    // it): nothing is left behind by a failed upload, nor by a program that ends.
    QDir().mkpath(m_uploadFolder);
    connection->body
        = std::make_unique<QTemporaryFile>(m_uploadFolder + QStringLiteral("/incoming-XXXXXX"));
    if (!connection->body->open()) {
        request.refuse(
            507, QStringLiteral("no file for the upload: ") + connection->body->errorString());
        connection->body.reset();
        return;
    }
    ++m_uploads;
    connection->reserved = request.bodyLength();
    m_uploadBytes += connection->reserved;
    request.setBodyFile(connection->body.get());
}

void LocalClassServer::onReadyRead(QTcpSocket *socket)
{
    Connection *connection = m_connections.value(socket);
    if (!connection || connection->request.state() != LocalHttpRequest::State::Incomplete) {
        socket->readAll(); // the answer is on its way; more bytes change nothing
        return;
    }
    LocalHttpRequest &request = connection->request;
    const LocalHttpRequest::State state = request.feed(socket->readAll());
    if (state == LocalHttpRequest::State::Incomplete) {
        if (connection->own)
            connection->timer->start(kBodyStallMs); // the body still comes
        return;
    }
    LocalHttpReply reply;
    if (state == LocalHttpRequest::State::Bad) {
        qWarning().noquote() << "class server: request refused:" << request.badStatus()
                             << request.badReason();
        reply = LocalHttpReply::status(request.badStatus());
    } else {
        reply = answer(request);
        // An upload whose file was stored stays counted; one refused frees its place.
        connection->kept = connection->body && !connection->body->autoRemove();
        // A page's look for a file it may do without (an icon) is no fault.
        if (reply.statusCode == 404) {
            qInfo().noquote() << "class server:" << request.method() << request.target()
                              << "-> 404";
        } else if (reply.statusCode >= 400) {
            qWarning().noquote() << "class server:" << request.method() << request.target() << "->"
                                 << reply.statusCode;
        }
    }
    connection->body.reset(); // removed unless the upload was kept
    // The program's own reader takes the time it needs (a player reads as it plays); any
    // other that takes nothing of the answer for the stall time is closed.
    if (connection->own) {
        delete connection->timer;
        connection->timer = nullptr;
    } else {
        connection->timer->start(kBodyStallMs);
    }
    const bool headOnly = request.method() == "HEAD";
    if (reply.file && !headOnly) {
        connection->file = reply.file;
        connection->toSend = reply.fileLength;
    }
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { onBytesWritten(socket); });
    socket->write(reply.toBytes(headOnly));
    sendMore(socket, connection);
}

void LocalClassServer::onBytesWritten(QTcpSocket *socket)
{
    Connection *connection = m_connections.value(socket);
    if (!connection)
        return;
    if (connection->timer)
        connection->timer->start(kBodyStallMs); // the reader takes the answer
    sendMore(socket, connection);
}

void LocalClassServer::sendMore(QTcpSocket *socket, Connection *connection)
{
    static constexpr qint64 kReadBytes = 64 * 1024;
    while (connection->toSend > 0 && socket->bytesToWrite() < kMaxHeldReplyBytes) {
        const QByteArray part = connection->file->read(qMin(connection->toSend, kReadBytes));
        if (part.isEmpty()) {
            qWarning().noquote() << "class server: the file being sent ends early:"
                                 << connection->file->errorString();
            socket->abort(); // a short answer must not look whole
            return;
        }
        connection->toSend -= part.size();
        socket->write(part);
    }
    if (connection->toSend == 0)
        socket->disconnectFromHost(); // once the rest is written; the connection may go now
}

LocalHttpReply LocalClassServer::answer(const LocalHttpRequest &request)
{
    const QString path = request.path();
    if (m_api.answers(path))
        return m_api.answer(request);
    const bool material = path.startsWith(QLatin1String(kMaterialPrefix));
    const bool upload = path.startsWith(QLatin1String(kUploadsPrefix));
    if (!material && !upload)
        return LocalHttpReply::status(404);
    if (request.method() == "POST")
        return LocalHttpReply::status(405);
    if (material)
        return serveFile(request, m_material, path.mid(int(qstrlen(kMaterialPrefix))));
    return serveFile(request, LocalMaterialFolder(m_api.uploadedPicturesFolder()),
                     path.mid(int(qstrlen(kUploadsPrefix))));
}

LocalHttpReply LocalClassServer::serveFile(const LocalHttpRequest &request,
                                           const LocalMaterialFolder &folder,
                                           const QString &relative)
{
    QString reason;
    const QString filePath = folder.filePath(relative, &reason);
    if (filePath.isEmpty())
        return LocalHttpReply::status(404, reason.toUtf8());
    auto file = std::make_shared<QFile>(filePath);
    if (!file->open(QIODevice::ReadOnly))
        return LocalHttpReply::status(403, file->errorString().toUtf8());
    LocalHttpReply reply;
    reply.contentType = LocalMaterialFolder::contentType(filePath);
    reply.addHeader("Accept-Ranges", "bytes");
    const qint64 size = file->size();
    qint64 first = 0;
    qint64 last = size - 1;
    bool valid = true;
    if (readRange(request.header("range"), size, &first, &last, &valid)) {
        if (!valid) {
            LocalHttpReply refused = LocalHttpReply::status(416);
            refused.addHeader("Content-Range", "bytes */" + QByteArray::number(size));
            return refused;
        }
        if (!file->seek(first))
            return LocalHttpReply::status(403, file->errorString().toUtf8());
        reply.statusCode = 206;
        reply.file = file;
        reply.fileLength = last - first + 1;
        reply.addHeader("Content-Range",
                        "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
                            + QByteArray::number(size));
        return reply;
    }
    // The digest of the whole file, which a download checks before it keeps the file.
    QCryptographicHash md5(QCryptographicHash::Md5);
    if (!md5.addData(file.get()) || !file->seek(0))
        return LocalHttpReply::status(403, file->errorString().toUtf8());
    reply.addHeader("Content-MD5", md5.result().toBase64());
    reply.file = file;
    reply.fileLength = size;
    return reply;
}
