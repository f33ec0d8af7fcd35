#pragma once

#include "roomcore/localrtcengine.h"
#include "roomcore/roomcore_global.h"

// The engine of type 1 (the parent company's SDK).  Here it is our local engine with
// the one operation only that SDK has; callers tell it apart by a cast.
class ROOMCORE_EXPORT RtcEngineQv : public LocalRtcEngine
{
    Q_OBJECT
public:
    RtcEngineQv(RtcEventListener *listener, int stateDelayMs,
                std::shared_ptr<const RtcDeviceSource> devices, QObject *parent = nullptr);

    void StopPreview();
};
