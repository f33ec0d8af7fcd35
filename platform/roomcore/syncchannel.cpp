/*
 * Carries messages between the room's members in both directions. Outgoing ones are stamped by
 * publish and go to the transport as bytes; incoming frames pass through onFrame, which checks
 * size and form, and then receive, which calls the topic's subscribers. No lock guards the
 * subscribers or the recorded messages, so calls belong on the main thread, where the channel
 * places itself when it is built.
 */
#include "syncchannel.h"

#include "loopbacktransport.h"
#include "servertime.h"
#include "usermanager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

SyncChannel *SyncChannel::instance()
{
    static SyncChannel channel;
    return &channel;
}

SyncChannel::SyncChannel()
{
    // The first call of instance may come from another thread. The move comes before setTransport,
    // which gives the loopback the channel's own thread.
    if (QCoreApplication::instance() && thread() != QCoreApplication::instance()->thread())
        moveToThread(QCoreApplication::instance()->thread());
    // Null installs the loopback, so publish finds a transport from the start.
    setTransport(nullptr);
}

void SyncChannel::setTransport(std::unique_ptr<ISyncTransport> transport)
{
    if (!transport) {
        auto loopback = std::make_unique<LoopbackTransport>();
        // A QObject can only be moved away by the thread it lives in, so this happens here, right
        // after creation on the calling thread.
        if (thread() != loopback->thread())
            loopback->moveToThread(thread());
        transport = std::move(loopback);
    }
    m_transport = std::move(transport);
    m_transport->setReceiver([this](const QByteArray &frame) { onFrame(frame); });
}

void SyncChannel::publish(const QString &topic, const QString &type, const QJsonObject &body)
{
    SyncMessage message;
    message.topic = topic;
    message.type = type;
    message.senderId = UserManager::instance()->userId();
    message.timeMs = ServerTime::instance()->getNowTime();
    message.body = body;
    if (m_recording)
        m_sent.append(message);
    m_transport->send(message.toBytes());
}

void SyncChannel::subscribe(const QString &topic, QObject *context, Handler handler)
{
    if (!context || !handler)
        return;
    // Entries add up: subscribing the same handler twice to a topic gets it called twice for each
    // message.
    m_subscribers.insert(topic, Subscriber { context, std::move(handler) });
}

void SyncChannel::onFrame(const QByteArray &frame)
{
    SyncMessage message;
    QString error;
    bool readable = false;
    // Checked before parsing, so an oversized frame costs no JSON work: 262144 bytes still pass,
    // 262145 are refused.
    if (frame.size() > kMaxFrameBytes)
        error = QStringLiteral("frame of %1 bytes, over the limit of %2")
                    .arg(frame.size())
                    .arg(kMaxFrameBytes);
    else
        readable = SyncMessage::fromBytes(frame, &message, &error);
    if (!readable) {
        qWarning().noquote() << "sync frame dropped:" << error;
        emit sigBadFrame(error);
        return;
    }
    if (m_floodWatch.count(message.senderId))
        qWarning().noquote() << "sync member" << message.senderId << "sends more than"
                             << m_floodWatch.maxPerSecond()
                             << "messages a second; they are still delivered";
    receive(message);
}

void SyncChannel::receive(const SyncMessage &message)
{
    // Copy first: a handler may subscribe or destroy subscribers.
    const QList<Subscriber> subscribers = m_subscribers.values(message.topic);
    // QMultiHash hands back the latest insertion first; deliver in subscription order.
    for (auto it = subscribers.crbegin(); it != subscribers.crend(); ++it) {
        // The pointer turns null when its context is destroyed, so a subscriber ended by an
        // earlier handler in this same loop is skipped although the copy still lists it.
        if (it->context)
            it->handler(message);
    }
    // Forget subscribers whose context is gone.
    for (auto it = m_subscribers.begin(); it != m_subscribers.end();) {
        if (it->context.isNull())
            it = m_subscribers.erase(it);
        else
            ++it;
    }
}

void SyncChannel::setRecording(bool on)
{
    m_recording = on;
}

QVector<SyncMessage> SyncChannel::sentMessages() const
{
    return m_sent;
}

void SyncChannel::clearSentMessages()
{
    m_sent.clear();
}
