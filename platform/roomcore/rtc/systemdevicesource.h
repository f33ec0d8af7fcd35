#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtcdevicesource.h"

// The machine's devices as Qt Multimedia lists them.  A kind the machine has none of is
// offered as one synthetic device ("Synthetic camera", "Synthetic microphone",
// "Synthetic speaker"), so a machine without devices (a server, a virtual machine) still
// has something to select, mute and switch on.
class ROOMCORE_EXPORT SystemDeviceSource : public RtcDeviceSource
{
public:
    QVector<RtcDeviceInfo> devices(Kind kind) const override;

    // The stand-in for a kind with no device.
    static RtcDeviceInfo syntheticDevice(Kind kind);
    // A kind's list, or the synthetic device when the list is empty.
    static QVector<RtcDeviceInfo> orSynthetic(Kind kind, const QVector<RtcDeviceInfo> &found);
};
