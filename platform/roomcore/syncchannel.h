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

    // Hands a message to the subscribers of its topic, as if it had arrived from the
    // network.
    void receive(const SyncMessage &message);

    // Keeping a copy of every message this member sends; off by default, and while off
    // nothing is kept.  Turning it off keeps what was kept so far.
    void setRecording(bool on);
    bool isRecording() const { return m_recording; }
    // What this member has sent while recording, oldest first.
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
    bool m_recording = false;
    QVector<SyncMessage> m_sent;
};
