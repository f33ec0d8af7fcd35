#include "rtcengineqv.h"

RtcEngineQv::RtcEngineQv(RtcEventListener *listener, int stateDelayMs,
                         std::shared_ptr<const RtcDeviceSource> devices, QObject *parent)
    : LocalRtcEngine(listener, stateDelayMs, std::move(devices), parent)
{ }

void RtcEngineQv::StopPreview()
{
    record("StopPreview");
}
