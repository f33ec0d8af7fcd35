#pragma once

#include "roomcore/isynctransport.h"

#include <QJsonObject>
#include <QString>

// Plays a broker for the sync channel: frames of other members arrive with the sender and
// topic it vouches for (as its access list does); what this member sends is dropped.
class VouchedTransport : public ISyncTransport
{
public:
    void send(const QByteArray &) override { }
    bool isNetworked() const override { return true; }

    // A message of the sender, numbered in a session of its own.
    void arrive(const QString &senderId, const QString &topic, const QString &type,
                const QJsonObject &body = {}, bool teacherWay = false);
    // A frame as it stands, for the given topic.
    void arriveFrame(const QString &senderId, const QString &topic, const QByteArray &frame,
                     const QString &stateKey = QString(), bool teacherWay = false);

private:
    qint64 m_seq = 0;
};
