#pragma once

#include "app/managers/mastermessagereader.h"

#include <QAbstractSocket>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <QTcpSocket>

// The local TCP connection to the controlling program that started the client.  Messages
// both ways are single compact JSON objects {"data": {...}, "event": name}; the client is
// the connecting side and never reconnects.  Without a port there is no socket and
// nothing is sent.
class MasterConnection : public QObject
{
    Q_OBJECT
public:
    explicit MasterConnection(QObject *parent = nullptr);

    // Connects to 127.0.0.1 at the port; a port outside 1..65535 makes no socket.
    void connectTo(int port);
    bool hasSocket() const { return m_socket != nullptr; }
    // One message, written at once and flushed; nothing without a socket.  Integers in
    // data are written exactly (live ids are 64-bit).
    void send(const QString &event, const QVariantMap &data);
    // Drops the socket and any unfinished message.
    void close();

signals:
    // A well-formed message; event is empty when it has no string "event".  A "quit" is
    // the last one of its read: what came after it in the same read is dropped.
    void sigMessage(const QString &event, const QJsonObject &data);

private:
    void onConnected();
    void onReadyRead();
    void onError(QAbstractSocket::SocketError error);

    QPointer<QTcpSocket> m_socket;
    MasterMessageReader m_reader;
};
