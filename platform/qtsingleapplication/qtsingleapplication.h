#pragma once

#include "qtsingleapplication/instancelock.h"

#include <QApplication>
#include <QLocalServer>
#include <QString>

#include <memory>

// A QApplication that owns an instance id.  The first process of an id takes a lock file
// and listens on a local socket named after the id; a later process of the same id finds
// the lock taken (isRunning) and may send the first one a text message.  A lock left by
// a crashed process is stale and taken over, so a crash never blocks the next start
// (InstanceLock).
// Locks and sockets live in a folder only the user can write (InstanceFolder).
class QtSingleApplication : public QApplication
{
    Q_OBJECT

public:
    QtSingleApplication(const QString &id, int &argc, char **argv);
    ~QtSingleApplication() override;

    QString id() const { return m_id; }

    // True when another process holds this id.
    bool isRunning() const { return !m_isPrimary; }

    // Delivers a message to the running instance; false when none answers in time.
    bool sendMessage(const QString &message, int timeoutMs = 5000);

signals:
    void messageReceived(const QString &message);

private:
    void onNewConnection();

    QString m_id;
    QString m_key; // the lock's and the socket's path, without an extension
    bool m_isPrimary = false;
    std::unique_ptr<InstanceLock> m_lock;
    QLocalServer *m_server = nullptr;
};
