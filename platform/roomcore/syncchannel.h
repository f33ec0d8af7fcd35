#pragma once

#include "roomcore/isynctransport.h"
#include "roomcore/roomcore_global.h"
#include "roomcore/syncfloodwatch.h"
#include "roomcore/syncmessage.h"

#include <QMultiHash>
#include <QObject>
#include <QPointer>
#include <QVector>

#include <functional>
#include <memory>

// The room's one sync channel.  Managers publish what the other members must learn under
// their topic; every member's managers subscribed to that topic receive it, the sender's
// own included (the echo).  The transport behind it is replaceable.
class ROOMCORE_EXPORT SyncChannel : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const SyncMessage &)>;

    // Frames longer than this are refused unread; real messages are a few KiB at most.
    static constexpr int kMaxFrameBytes = 256 * 1024;

    static SyncChannel *instance();

    // Sends to every member of the room; sender and time are stamped here.
    void publish(const QString &topic, const QString &type, const QJsonObject &body = {});

    // The handler runs on the main thread for every message of the topic, until the
    // context object is destroyed.
    void subscribe(const QString &topic, QObject *context, Handler handler);

    // Replaces the transport; null restores the loopback.
    void setTransport(std::unique_ptr<ISyncTransport> transport);

    // A message as if it arrived from the network (tests play the other members with it).
    void receive(const SyncMessage &message);

    // What this member has sent, oldest first (tests read it).
    QVector<SyncMessage> sentMessages() const;
    void clearSentMessages();

signals:
    // A frame that could not be read, with the reason; it is dropped.
    void sigBadFrame(const QString &reason);

private:
    SyncChannel();
    void onFrame(const QByteArray &frame);

    struct Subscriber
    {
        QPointer<QObject> context;
        Handler handler;
    };

    std::unique_ptr<ISyncTransport> m_transport;
    SyncFloodWatch m_floodWatch;
    QMultiHash<QString, Subscriber> m_subscribers;
    QVector<SyncMessage> m_sent;
};
