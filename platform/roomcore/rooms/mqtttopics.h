#pragma once

#include "roomcore/isynctransport.h"
#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The broker's topics of one class, as seen by one member.
//   class/<liveId>/from/<userId>/<topic>[/<stateKey>]     what a member sends
//   class/<liveId>/teacher/<userId>/<topic>[/<stateKey>]  what only the teacher may send
//   class/<liveId>/to/<recipientId>/<userId>/<topic>       what a member sends to one other
//                                                         alone (only the recipient reads it)
//   class/<liveId>/private/<userId>/joined                the member's own join marker
//   class/<liveId>/private/<userId>/session               which program holds the member's
//                                                         place (retained, read only by it)
// The broker's access list lets a member write only below its own user id (and only the
// teacher below "teacher"), so the user id in the topic is who sent the frame.
class ROOMCORE_EXPORT MqttTopics
{
public:
    enum class Kind {
        Member, // from a member
        Teacher, // from the teacher, the teacher's way
        Marker, // this member's own join marker
        Session, // this member's session record
        Foreign, // anything else: not for us
    };
    struct Parsed
    {
        Kind kind = Kind::Foreign;
        QString senderId;
        QString topic;
        QString stateKey;
    };

    MqttTopics(const QString &liveId, const QString &userId);

    QByteArray forRoute(const ISyncTransport::Route &route) const;
    QByteArray marker() const;
    QByteArray session() const;
    // What a member subscribes to.
    QList<QByteArray> subscriptions() const;
    Parsed parse(const QByteArray &topic) const;

    // Whether a name can stand as one level of a topic (or, for a key, as levels): not
    // empty, and free of the broker's wildcards and of NUL.
    static bool isUsableName(const QString &name);
    static bool isUsableKey(const QString &key);

private:
    QString m_prefix; // "class/<liveId>"
    QString m_userId;
};
