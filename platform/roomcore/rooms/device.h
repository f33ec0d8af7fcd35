#pragma once

#include "roomcore/roomcore_global.h"

#include <QMetaType>

// A member's devices: camera 1 on / -1 off; microphone above 0 audible, 0 muted,
// -1 failed; foreground 0 or less means the client is in the background.
class ROOMCORE_EXPORT Device
{
public:
    int camera = -1;
    int microphone = -1;
    int foreground = 1;
    int privateMicrophone = -1; // the tutoring microphone
};

Q_DECLARE_METATYPE(Device)
