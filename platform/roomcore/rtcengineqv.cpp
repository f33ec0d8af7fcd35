#include "rtcengineqv.h"

RtcEngineQv::RtcEngineQv(RtcEventListener *listener, int stateDelayMs, QObject *parent)
    : LocalRtcEngine(listener, stateDelayMs, parent)
{ }

void RtcEngineQv::StopPreview()
{
    record("StopPreview");
}
