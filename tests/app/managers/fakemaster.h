/*
 * Listens on a local port, takes one client and keeps every byte it sends. Call waitConnected()
 * with success before send(), which uses the peer unchecked. The bytes are never cleared, so
 * received() and receivedBytes() return everything since the connection.
 */
#pragma once

// The controlling program's side of the socket for in-process tests: it accepts the
// client, sends raw bytes and splits what the client sent into compact messages.

#include "app/managers/mastermessagereader.h"

#include <QJsonDocument>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

class FakeMaster
{
public:
    // With no port given, the system picks a free one, which port() then reports.
    FakeMaster() { m_server.listen(QHostAddress::LocalHost); }
    int port() const { return m_server.serverPort(); }

    bool waitConnected(int timeoutMs = 5000)
    {
        return QTest::qWaitFor(
            [this] {
                if (!m_peer && m_server.hasPendingConnections())
                    m_peer = m_server.nextPendingConnection();
                return m_peer != nullptr;
            },
            timeoutMs);
    }

    void send(const QByteArray &bytes)
    {
        m_peer->write(bytes);
        m_peer->flush();
    }

    QStringList received()
    {
        if (m_peer)
            m_bytes += m_peer->readAll();
        QStringList messages;
        // A new reader goes through all bytes from the start, so a message cut off in one call is
        // complete in a later one.
        MasterMessageReader reader;
        for (const QJsonObject &message : reader.feed(m_bytes))
            messages.append(
                QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
        return messages;
    }

    QByteArray receivedBytes()
    {
        if (m_peer)
            m_bytes += m_peer->readAll();
        return m_bytes;
    }

    // The count is the total since connecting, not the number of new messages.
    bool waitReceived(int count, int timeoutMs = 3000)
    {
        return QTest::qWaitFor([&] { return received().size() >= count; }, timeoutMs);
    }

private:
    QTcpServer m_server;
    // Owned by m_server, so it is not deleted here.
    QTcpSocket *m_peer = nullptr;
    QByteArray m_bytes;
};
