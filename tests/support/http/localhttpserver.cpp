/*
 * Accepts loopback connections, gathers each request from as many reads as it takes, records it
 * and answers from a table of routes. Each connection carries one answer: the server hangs up
 * after it, unless the route holds the reply back or stays silent. What has been read so far, and
 * whether a request was taken, live as properties on the socket. start() must succeed before url()
 * gives a usable port.
 */
#include "localhttpserver.h"

#include <QHostAddress>
#include <QTcpSocket>

LocalHttpServer::LocalHttpServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is drained.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // closeAll() finds the sockets as children of this object.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            ++m_open;
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                --m_open;
                // The socket is still emitting its signal here, so its deletion waits for the
                // event loop.
                socket->deleteLater();
            });
        }
    });
}

bool LocalHttpServer::start()
{
    // Port 0 lets the system pick a free port, so servers running side by side do not collide.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString LocalHttpServer::url(const QString &path) const
{
    // The path is filled in last, so a percent escape in it, such as %20, is not taken for a place
    // marker.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void LocalHttpServer::serve(const QString &path, const QByteArray &body, int status,
                            const QByteArray &contentType)
{
    Route route;
    route.body = body;
    route.status = status;
    route.contentType = contentType;
    // Replaces the whole route, with its extra headers, hold and silence; set those after serve().
    m_routes.insert(path, route);
}

void LocalHttpServer::addHeader(const QString &path, const QByteArray &name,
                                const QByteArray &value)
{
    m_routes[path].extraHeaders += name + ": " + value + "\r\n";
}

void LocalHttpServer::holdAfter(const QString &path, qint64 bytes)
{
    m_routes[path].holdAfter = bytes;
}

void LocalHttpServer::neverAnswer(const QString &path)
{
    // Creates the route when there is none, so no serve() is needed before it.
    m_routes[path].silent = true;
}

void LocalHttpServer::release()
{
    // The list is emptied before anything is written, so a second release() sends nothing twice.
    const QList<Held> held = m_held;
    m_held.clear();
    for (const Held &h : held) {
        // The client may have hung up meanwhile; the guarded pointer is null once the socket is
        // deleted.
        if (!h.socket)
            continue;
        h.socket->write(h.rest);
        // Closes only after the bytes just written have gone out.
        h.socket->disconnectFromHost();
    }
}

void LocalHttpServer::closeAll()
{
    m_held.clear();
    for (QTcpSocket *socket : findChildren<QTcpSocket *>())
        socket->disconnectFromHost();
}

QList<LocalHttpServer::Request> LocalHttpServer::received(const QString &path) const
{
    QList<Request> out;
    for (const Request &request : m_received) {
        if (request.path == path)
            out.append(request);
    }
    return out;
}

void LocalHttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    const int headEnd = request.indexOf("\r\n\r\n");
    // Once a request has been taken, further bytes on the connection get no second answer.
    if (headEnd < 0 || socket->property("answered").toBool())
        return;
    const QByteArray head = request.left(headEnd);
    qint64 contentLength = 0;
    QByteArray contentType;
    QHash<QByteArray, QByteArray> headers;
    for (const QByteArray &line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        headers.insert(name, line.mid(colon + 1).trimmed());
        if (name == "content-length")
            contentLength = line.mid(colon + 1).trimmed().toLongLong();
        else if (name == "content-type")
            contentType = line.mid(colon + 1).trimmed();
    }
    const QByteArray body = request.mid(headEnd + 4);
    if (body.size() < contentLength)
        return; // the rest of the body is still on its way
    socket->setProperty("answered", true);

    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    const QString target = line.size() > 1 ? QString::fromLatin1(line.at(1)) : QString();
    const int queryAt = target.indexOf(QLatin1Char('?'));
    const QString path = queryAt >= 0 ? target.left(queryAt) : target;
    m_received.append(Request { line.value(0), target, path,
                                queryAt >= 0 ? target.mid(queryAt + 1).toLatin1() : QByteArray(),
                                body.left(contentLength), contentType, headers });
    // A request for "/p?a=1" counts under both "/p?a=1" and "/p"; one without a query counts once.
    m_requests[target] += 1;
    if (path != target)
        m_requests[path] += 1;
    // Comes before the route is looked up, so a directly connected slot can still set the answer
    // to this very request.
    emit sigRequested(target);

    auto it = m_routes.constFind(target);
    if (it == m_routes.constEnd())
        it = m_routes.constFind(path);
    // The request is already recorded and counted; the connection stays open.
    if (it != m_routes.constEnd() && it->silent)
        return;
    const int status = it == m_routes.constEnd() ? 404 : it->status;
    const QByteArray answer = it == m_routes.constEnd() ? QByteArray("not found") : it->body;
    QByteArray reply = "HTTP/1.0 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error")
        + "\r\n" + "Content-Type: "
        + (it == m_routes.constEnd() ? QByteArray("text/plain") : it->contentType) + "\r\n"
        + "Content-Length: " + QByteArray::number(answer.size()) + "\r\n"
        + (it == m_routes.constEnd() ? QByteArray() : it->extraHeaders)
        + "Connection: close\r\n\r\n";
    // With a body of 10 bytes and a hold after 4, the client gets 4 and a Content-Length of 10,
    // and the other 6 wait in m_held. A hold of 0 sends the headers alone; the default of -1, or a
    // hold at or past the body's end, sends everything at once.
    if (it != m_routes.constEnd() && it->holdAfter >= 0 && it->holdAfter < answer.size()) {
        socket->write(reply + answer.left(it->holdAfter));
        m_held.append(Held { socket, answer.mid(it->holdAfter) });
        return;
    }
    socket->write(reply + answer);
    socket->disconnectFromHost();
}
