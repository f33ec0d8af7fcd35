/*
 * Turns a message or a ready frame into an incoming delivery, paired with the origin the broker
 * vouches for.
 */
#include "vouchedtransport.h"

#include "roomcore/syncmessage.h"

void VouchedTransport::arrive(const QString &senderId, const QString &topic, const QString &type,
                              const QJsonObject &body, bool teacherWay)
{
    SyncMessage message;
    message.topic = topic;
    message.type = type;
    message.senderId = senderId;
    message.body = body;
    message.session = QStringLiteral("session-") + senderId;
    // One counter serves all senders, so a session's numbers rise but may skip: senders A, B, A
    // get 1, 2, 3.
    message.seq = ++m_seq;
    arriveFrame(senderId, topic, message.toBytes(), QString(), teacherWay);
}

void VouchedTransport::arriveFrame(const QString &senderId, const QString &topic,
                                   const QByteArray &frame, const QString &stateKey,
                                   bool teacherWay)
{
    deliver(Incoming { frame, Origin { senderId, topic, stateKey, teacherWay } });
}
