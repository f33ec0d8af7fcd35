#include "qtsingleapplication.h"

#include "qtsingleapplication/instancefolder.h"

#include <QDataStream>
#include <QDir>
#include <QLocalSocket>
#include <QRegularExpression>

#include <unistd.h>

namespace {

// One name per id and user, restricted to characters that are safe in a file name, in the
// user's own folder (the shared temporary folder only when the user has none).
QString keyFor(const QString &id)
{
    QString safe = id;
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    QString folder = InstanceFolder::path();
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("qtsingleapp-%1-%2").arg(safe).arg(::getuid()));
}

} // namespace

QtSingleApplication::QtSingleApplication(const QString &id, int &argc, char **argv)
    : QApplication(argc, argv)
    , m_id(id)
{
    m_key = keyFor(id);
    m_lock = std::make_unique<InstanceLock>(m_key + QStringLiteral(".lock"));
    m_isPrimary = m_lock->tryLock();
    if (!m_isPrimary)
        return;

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left behind belongs to a dead instance.
    QLocalServer::removeServer(m_key);
    if (m_server->listen(m_key))
        connect(m_server, &QLocalServer::newConnection, this,
                &QtSingleApplication::onNewConnection);
}

QtSingleApplication::~QtSingleApplication()
{
    if (m_server)
        m_server->close();
    if (m_lock && m_isPrimary)
        m_lock->unlock();
}

bool QtSingleApplication::sendMessage(const QString &message, int timeoutMs)
{
    if (m_isPrimary)
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << message;
    socket.write(payload);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

void QtSingleApplication::onNewConnection()
{
    QLocalSocket *socket = m_server->nextPendingConnection();
    if (!socket)
        return;
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
        QDataStream in(socket);
        in.startTransaction();
        QString message;
        in >> message;
        if (!in.commitTransaction())
            return; // wait for the rest
        emit messageReceived(message);
    });
}
