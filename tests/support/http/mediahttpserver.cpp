/*
 * Answers requests on connections that stay open, cutting byte ranges out of the stored bodies.
 * Incoming bytes collect in a property on the socket; each complete request is taken off the
 * front, recorded, announced by the signal and then answered, in the order of arrival. Routes
 * match the whole request path, query included.
 */
#include "mediahttpserver.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>

MediaHttpServer::MediaHttpServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool MediaHttpServer::start()
{
    // The system picks a free port, which url() reads back, so start() comes first.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString MediaHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void MediaHttpServer::serve(const QString &path, const QByteArray &body,
                            const QByteArray &contentType, int status)
{
    m_routes.insert(path, Route { body, contentType, status });
}

QList<MediaHttpServer::Request> MediaHttpServer::requests(const QString &pathPrefix) const
{
    QList<Request> found;
    for (const Request &request : m_requests) {
        if (request.path.startsWith(pathPrefix))
            found.append(request);
    }
    return found;
}

void MediaHttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    // Several requests may come one after another on a kept-alive connection.
    for (;;) {
        const int headEnd = buffer.indexOf("\r\n\r\n");
        // An incomplete head stays in the buffer until more bytes arrive.
        if (headEnd < 0)
            break;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        Request request;
        request.method = first.value(0);
        request.path = QString::fromLatin1(first.value(1));
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                       lines.at(i).mid(colon + 1).trimmed());
        }
        // Without the header this is 0, and the request ends with its blank line.
        const int length = request.headers.value("content-length").toInt();
        if (buffer.size() < headEnd + 4 + length)
            break;
        request.body = buffer.mid(headEnd + 4, length);
        // Takes off exactly one request, so that the next one starts at the buffer's front: a head
        // end at 60 and a body of 10 remove 74 bytes.
        buffer.remove(0, headEnd + 4 + length);
        m_requests.append(request);
        // A directly connected slot can still change the route, which answer() looks up
        // afterwards.
        emit sigRequested(request.path);
        answer(socket, request);
    }
    socket->setProperty("buffer", buffer);
}

void MediaHttpServer::answer(QTcpSocket *socket, const Request &request)
{
    const auto route = m_routes.constFind(request.path);
    if (route == m_routes.constEnd()) {
        // The connection stays open, so the client finds the end of the reply by its
        // Content-Length.
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found");
        return;
    }
    const QByteArray &body = route->body;
    qint64 from = 0;
    // The last byte's index, inclusive as in a Range header; -1 for an empty body, which makes the
    // length below 0.
    qint64 to = body.size() - 1;
    int status = route->status;
    QByteArray extra;
    // Takes a single range with a start. Other forms, such as "bytes=-500" or a list of ranges, do
    // not match and get the whole body.
    const QRegularExpressionMatch range
        = QRegularExpression(QStringLiteral("^bytes=(\\d+)-(\\d*)$"))
              .match(QString::fromLatin1(request.headers.value("range")));
    if (status == 200 && range.hasMatch()) {
        from = range.captured(1).toLongLong();
        // For a body of 1000 bytes, "bytes=200-" sends 200 to 999, 800 bytes, and "bytes=900-5000"
        // is cut back to 999, 100 bytes.
        if (!range.captured(2).isEmpty())
            to = qMin(to, range.captured(2).toLongLong());
        // A start at or past the end has no bytes to send; for an empty body that is every
        // matching range.
        if (from >= body.size()) {
            socket->write("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        status = 206;
        extra = "Content-Range: bytes " + QByteArray::number(from) + '-' + QByteArray::number(to)
            + '/' + QByteArray::number(body.size()) + "\r\n";
    }
    // HEAD leaves out the bytes, but Content-Length below still tells their number.
    const QByteArray part = request.method == "HEAD" ? QByteArray() : body.mid(from, to - from + 1);
    socket->write("HTTP/1.1 " + QByteArray::number(status) + (status < 300 ? " OK" : " Error")
                  + "\r\nContent-Type: " + route->contentType + "\r\nAccept-Ranges: bytes\r\n"
                  + extra + "Content-Length: " + QByteArray::number(to - from + 1) + "\r\n\r\n"
                  + part);
}
