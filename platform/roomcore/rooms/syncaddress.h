#pragma once

#include "roomcore/roomcore_global.h"

#include <QString>

// Where a class's sync channel lives: the "sync" address of the room description,
//   mqtt://host[:port]            plain MQTT (port 1883 by default)
//   mqtts://host[:port][?cafile=/path/ca.pem]
//                                 MQTT over TLS (port 8883 by default), the broker's
//                                 certificate checked against the CA file, or against
//                                 the system's CA folder when none is named.
// The one place where that text is read: anything else is refused with a reason.
// Credentials never belong in the address; a member signs in with its user id.
class ROOMCORE_EXPORT SyncAddress
{
public:
    enum class Scheme { Mqtt, Mqtts };

    Scheme scheme = Scheme::Mqtt;
    QString host;
    int port = 0;
    QString caFile; // mqtts only; empty: the system's CA folder

    bool isTls() const { return scheme == Scheme::Mqtts; }
    // The address as written, for logs (it holds no secret).
    QString toString() const;

    static bool parse(const QString &text, SyncAddress *address, QString *error);
};
