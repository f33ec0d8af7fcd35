#pragma once

#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// One message on the room's sync channel: what a manager tells the other members.
// On the wire it is one compact JSON object
//   {"topic":"stage","type":"stageUp","sender":"u1","time":1700000000000,"body":{...},
//    "session":"5f0c...","seq":17}
// session and seq name the message among all its sender's: a run of the sender's
// program and a number counting up within it (absent: the message has no name and is
// never taken for a repeat).
class ROOMCORE_EXPORT SyncMessage
{
public:
    QString topic; // the manager that speaks, e.g. "stage"
    QString type; // what happened, e.g. "stageUp"
    QString senderId; // user id of the member who sent it
    qint64 timeMs = 0; // server time of sending
    QJsonObject body;
    QString session; // the sender's run; empty for a message without a name
    qint64 seq = 0; // counts up from 1 within the session

    QByteArray toBytes() const;
    // The one place where incoming frames are read; false with a reason for anything
    // that is not a well-formed message.
    static bool fromBytes(const QByteArray &bytes, SyncMessage *message, QString *error);
};
