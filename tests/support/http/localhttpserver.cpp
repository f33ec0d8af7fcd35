#include "localhttpserver.h"

#include <QHostAddress>
#include <QTcpSocket>

LocalHttpServer::LocalHttpServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            ++m_open;
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                --m_open;
                socket->deleteLater();
            });
        }
    });
}

bool LocalHttpServer::start()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString LocalHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void LocalHttpServer::serve(const QString &path, const QByteArray &body, int status)
{
    Route route;
    route.body = body;
    route.status = status;
    m_routes.insert(path, route);
}

void LocalHttpServer::holdAfter(const QString &path, qint64 bytes)
{
    m_routes[path].holdAfter = bytes;
}

void LocalHttpServer::neverAnswer(const QString &path)
{
    m_routes[path].silent = true;
}

void LocalHttpServer::release()
{
    const QList<Held> held = m_held;
    m_held.clear();
    for (const Held &h : held) {
        if (!h.socket)
            continue;
        h.socket->write(h.rest);
        h.socket->disconnectFromHost();
    }
}

void LocalHttpServer::closeAll()
{
    m_held.clear();
    for (QTcpSocket *socket : findChildren<QTcpSocket *>())
        socket->disconnectFromHost();
}

void LocalHttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    const int headEnd = request.indexOf("\r\n\r\n");
    if (headEnd < 0 || socket->property("answered").toBool())
        return;
    Request received;
    const QList<QByteArray> headLines = request.left(headEnd).split('\n');
    for (int i = 1; i < headLines.size(); ++i) {
        const QByteArray header = headLines.at(i).trimmed();
        const int colon = header.indexOf(':');
        if (colon > 0)
            received.headers.insert(header.left(colon).trimmed().toLower(),
                                    header.mid(colon + 1).trimmed());
    }
    // A request with a body is answered once the body is whole.
    const int length = received.headers.value("content-length").toInt();
    if (request.size() - (headEnd + 4) < length)
        return;
    socket->setProperty("answered", true);
    received.body = request.mid(headEnd + 4, length);
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = line.size() > 1 ? QString::fromLatin1(line.at(1)) : QString();
    received.method = line.value(0);
    received.path = path;
    m_received.append(received);
    m_requests[path] += 1;
    emit sigRequested(path);

    const auto it = m_routes.constFind(path);
    if (it != m_routes.constEnd() && it->silent)
        return;
    const int status = it == m_routes.constEnd() ? 404 : it->status;
    const QByteArray body = it == m_routes.constEnd() ? QByteArray("not found") : it->body;
    QByteArray head = "HTTP/1.0 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error")
        + "\r\n" + "Content-Type: application/octet-stream\r\n" + "Content-Length: "
        + QByteArray::number(body.size()) + "\r\n" + "Connection: close\r\n\r\n";
    if (it != m_routes.constEnd() && it->holdAfter >= 0 && it->holdAfter < body.size()) {
        socket->write(head + body.left(it->holdAfter));
        m_held.append(Held { socket, body.mid(it->holdAfter) });
        return;
    }
    socket->write(head + body);
    socket->disconnectFromHost();
}
