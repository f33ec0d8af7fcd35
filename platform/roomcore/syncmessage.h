#pragma once

#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// One message on the room's sync channel: what a manager tells the other members.
// On the wire it is one compact JSON object
//   {"topic":"stage","type":"stageUp","sender":"u1","time":1700000000000,"body":{...}}
class ROOMCORE_EXPORT SyncMessage
{
public:
    QString topic; // the manager that speaks, e.g. "stage"
    QString type; // what happened, e.g. "stageUp"
    QString senderId; // user id of the member who sent it
    qint64 timeMs = 0; // server time of sending
    QJsonObject body;

    QByteArray toBytes() const;
    // The one place where incoming frames are read; false with a reason for anything
    // that is not a well-formed message.
    static bool fromBytes(const QByteArray &bytes, SyncMessage *message, QString *error);
};
