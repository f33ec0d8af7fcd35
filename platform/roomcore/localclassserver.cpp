#include "localclassserver.h"

#include "localhttpreply.h"
#include "localhttprequest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QTcpSocket>
#include <QTimer>
#include <QtDebug>

namespace {

const char kMaterialPrefix[] = "/classmaterial/";
const char kUploadsPrefix[] = "/uploads/";
constexpr int kIdleConnectionMs = 60000;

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

LocalClassServer::LocalClassServer(const QString &materialFolder, QObject *parent)
    : QObject(parent)
    , m_server(this) // its connections are in this object's tree
    , m_material(materialFolder)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LocalClassServer::onNewConnection);
}

LocalClassServer::~LocalClassServer()
{
    // The connections go with the listening socket, after this object's own members:
    // they must not call back into it then.
    for (auto it = m_requests.cbegin(); it != m_requests.cend(); ++it) {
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
        if (m_requests.size() >= kMaxConnections) {
            qWarning().noquote() << "class server: more than" << kMaxConnections
                                 << "connections, one closed";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_requests.insert(socket, new LocalHttpRequest);
        // A connection that never completes its request is not kept for good; once the
        // answer goes out the reader takes the time it needs (a player reads as it plays).
        auto *idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, &QTcpSocket::abort);
        idle->start(kIdleConnectionMs);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            delete m_requests.take(socket);
            socket->deleteLater();
        });
    }
}

void LocalClassServer::onReadyRead(QTcpSocket *socket)
{
    LocalHttpRequest *request = m_requests.value(socket);
    if (!request || request->state() != LocalHttpRequest::State::Incomplete) {
        socket->readAll(); // the answer is on its way; more bytes change nothing
        return;
    }
    request->feed(socket->readAll());
    // Only an upload brings a large body; any other is refused before it comes in.
    const LocalHttpRequest::State state
        = request->limitBody(LocalClassApi::maxBodyBytes(request->path()));
    if (state == LocalHttpRequest::State::Incomplete)
        return;
    LocalHttpReply reply;
    if (state == LocalHttpRequest::State::Bad) {
        qWarning().noquote() << "class server: request refused:" << request->badStatus()
                             << request->badReason();
        reply = LocalHttpReply::status(request->badStatus());
    } else {
        reply = answer(*request);
        // A page's look for a file it may do without (an icon) is no fault.
        if (reply.statusCode == 404) {
            qInfo().noquote() << "class server:" << request->method() << request->target()
                              << "-> 404";
        } else if (reply.statusCode >= 400) {
            qWarning().noquote() << "class server:" << request->method() << request->target()
                                 << "->" << reply.statusCode;
        }
    }
    delete socket->findChild<QTimer *>();
    socket->write(reply.toBytes(request->method() == "HEAD"));
    socket->disconnectFromHost();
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
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return LocalHttpReply::status(403, file.errorString().toUtf8());
    LocalHttpReply reply;
    reply.contentType = LocalMaterialFolder::contentType(filePath);
    reply.addHeader("Accept-Ranges", "bytes");
    const qint64 size = file.size();
    qint64 first = 0;
    qint64 last = size - 1;
    bool valid = true;
    if (readRange(request.header("range"), size, &first, &last, &valid)) {
        if (!valid) {
            LocalHttpReply refused = LocalHttpReply::status(416);
            refused.addHeader("Content-Range", "bytes */" + QByteArray::number(size));
            return refused;
        }
        file.seek(first);
        reply.statusCode = 206;
        reply.body = file.read(last - first + 1);
        reply.addHeader("Content-Range",
                        "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
                            + QByteArray::number(size));
        return reply;
    }
    reply.body = file.readAll();
    // The digest of the whole file, which a download checks before it keeps the file.
    reply.addHeader("Content-MD5",
                    QCryptographicHash::hash(reply.body, QCryptographicHash::Md5).toBase64());
    return reply;
}
