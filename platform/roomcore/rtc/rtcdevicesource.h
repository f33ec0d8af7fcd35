#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtcdeviceinfo.h"

#include <QVector>

// Where an engine finds the machine's cameras, microphones and speakers.
class ROOMCORE_EXPORT RtcDeviceSource
{
public:
    enum Kind { Speaker = 0, Microphone = 1, Camera = 2 }; // as LocalSetting::DeviceKind

    virtual ~RtcDeviceSource();

    // The devices of one kind as they are now, the system's default one first.
    virtual QVector<RtcDeviceInfo> devices(Kind kind) const = 0;
};
