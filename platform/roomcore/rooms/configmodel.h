#pragma once

#include "roomcore/roomcore_global.h"

#include <QString>

// Where the class server and the controlling program are.  Start-up fills these six
// members in a copy and assigns the group as a whole, e.g.
//   ConfigServerGroup group; group.host = ...; static_cast<ConfigServerGroup &>(*model) = group;
class ROOMCORE_EXPORT ConfigServerGroup
{
public:
    // The built-in address of the in-house real-time service's server.
    static QString defaultRtcServerAddress();

    QString host; // empty or "local": the embedded local room, no server
    QString env; // "prod", "review" or "dev"
    QString cookies;
    int masterPort = 0;
    QString firstServerAddress = defaultRtcServerAddress();
    QString secondServerAddress = defaultRtcServerAddress();
};

// What the run is for, by the devices option of the command line (ConfigModel::devices);
// a value above DeviceModeClass is a run for the device check.
enum DeviceMode {
    DeviceModeClass = 0, // the class
    DeviceModeCheckWhenNeeded = 1, // the device check when the devices need it
    DeviceModeCheckAlways = 2, // the device check always
};

class ROOMCORE_EXPORT ConfigModel : public ConfigServerGroup
{
public:
    int devices = DeviceModeClass; // a DeviceMode, as the command line gave it
    QString opengl;
    bool debug = false;
    int heartbeatIntervalSec = 60;
    int reconnectIntervalSec = 10;
    int reconnectRetries = 5;
    int requestTimeoutSec = 90;
};
