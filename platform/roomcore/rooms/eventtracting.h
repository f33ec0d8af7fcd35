#pragma once

#include "roomcore/roomcore_global.h"

#include <QMap>
#include <QString>
#include <QVariant>

// Usage events.  Every event is written to the log and told to the installed RoomObserver.
class ROOMCORE_EXPORT EventTracting
{
public:
    // Values of the status arguments of sendEvent.
    enum DeviceStatus { DeviceOff = 0, DeviceOn = 1, DeviceNone = 2 };
    enum StageStatus { StageDown = 0, StageUp = 1, StageNone = 2 };
    enum RosterStatus { RosterClosed = 0, RosterOpen = 1, RosterNone = 2 };

    enum class Kind { ClientCommon, Custom, Member };
    struct Event
    {
        Kind kind = Kind::ClientCommon;
        QString name;
        QString value; // ClientCommon: the value; Member: the text
        QMap<QString, QVariant> fields; // Custom: the map; Member: the statuses and user id
    };

    static void sendClientcommonEvent(const QString &name, const QString &value);
    static void sendCustomEvent(const QString &name, const QMap<QString, QVariant> &fields);
    static void sendEvent(const QString &name, int deviceStatus, const QString &userId,
                          int stageStatus, int rosterStatus, const QString &text);
};
