/*
 * Carries events between the client and the controlling program over one local socket. connectTo()
 * makes the socket, send() writes to it, and onReadyRead() passes incoming bytes to the reader and
 * emits each complete message up to a quit. Socket and reader belong together, so close() discards
 * both.
 */
#include "app/managers/masterconnection.h"

#include "app/Util/commonhelper.h"

#include <QTcpSocket>

#include <glog/logging.h>

namespace {

constexpr int kLoggedBytes = 1024;

} // namespace

MasterConnection::MasterConnection(QObject *parent)
    : QObject(parent)
{ }

void MasterConnection::connectTo(int port)
{
    // Port 0 returns without a log line. Both early returns come before close(), so an existing
    // socket stays as it is.
    if (port == 0)
        return;
    if (port < 1 || port > 65535) {
        LOG(ERROR) << "client socket not made: port out of range " << port;
        return;
    }
    close();
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &MasterConnection::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &MasterConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &MasterConnection::onError);
    m_socket->connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port),
                            QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void MasterConnection::close()
{
    delete m_socket;
    // A fresh reader keeps half a message from the old socket from being joined to the first bytes
    // of the next one.
    m_reader = MasterMessageReader();
}

void MasterConnection::send(const QString &event, const QVariantMap &data)
{
    if (!m_socket)
        return;
    const QVariantMap message { { QStringLiteral("event"), event },
                                { QStringLiteral("data"), data } };
    m_socket->write(jsonToStringExact(message).toUtf8());
    m_socket->flush();
}

void MasterConnection::onConnected()
{
    LOG(INFO) << "client socket connected to master port";
}

// An error is only logged; hasSocket() stays true until close() is called or connectTo() replaces
// the socket.
void MasterConnection::onError(QAbstractSocket::SocketError error)
{
    LOG(ERROR) << "client socket error: " << static_cast<int>(error);
}

void MasterConnection::onReadyRead()
{
    LOG(INFO) << "client socket ready read";
    const QByteArray bytes = m_socket->readAll();
    LOG(INFO) << "client socket data:" << bytes.left(kLoggedBytes).toStdString()
              << (bytes.size() > kLoggedBytes ? "..." : "");
    // One read may hold several messages or only part of one; the reader keeps an unfinished part
    // for the next call.
    const QVector<QJsonObject> messages = m_reader.feed(bytes);
    for (int i = 0; i < messages.size(); ++i) {
        const QString event = messages.at(i).value(QStringLiteral("event")).toString();
        emit sigMessage(event, messages.at(i).value(QStringLiteral("data")).toObject());
        // The client is on its way out: nothing that came with the quit is acted on.
        if (event == QLatin1String("quit")) {
            if (i + 1 < messages.size())
                LOG(WARNING) << "client socket: " << messages.size() - i - 1
                             << " messages after quit ignored";
            // A message cut off by the end of this read still sits in the reader. Dropping it
            // makes the reader skip the remaining bytes when they arrive.
            m_reader.dropPending(QStringLiteral("a message begun after quit"));
            break;
        }
    }
}
