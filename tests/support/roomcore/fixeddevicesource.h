#pragma once

#include "roomcore/rtcdevicesource.h"

// Devices a test chooses instead of the machine's: the same answer on every machine.
class FixedDeviceSource : public RtcDeviceSource
{
public:
    // Two of each kind ("Built-in Microphone", "USB Headset Microphone", ...).
    FixedDeviceSource();

    QVector<RtcDeviceInfo> devices(Kind kind) const override { return m_devices[kind]; }
    void setDevices(Kind kind, const QVector<RtcDeviceInfo> &devices) { m_devices[kind] = devices; }

private:
    QVector<RtcDeviceInfo> m_devices[3];
};
