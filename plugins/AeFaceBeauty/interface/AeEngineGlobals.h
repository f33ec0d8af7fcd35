// Process-wide values of the engine interface that effects read: the engine's started
// state, the camera values, the face pose matrices (engine/AeFacePose.h) and the callback table.
#pragma once

#include "engine/AeCameraState.h"
#include "effects/AeModelPose.h"
#include "engine/AeFacePose.h"
#include "engine/AeMatrix.h"
#include "interface/AeEngineInterface.h"

namespace AE_TL {

// Whether AE_StartEngine ran since load or since the last AE_TerminateEngine.
bool isEngineStarted();

// The crop scale on each axis (1.0 at load; the visible side is in engine/AeCameraState.h);
// written through AeTimelineInfo::UpdateCameraCrop.
void getCameraCropScale(float &x, float &y);

// kAeTanPiOver8, the 3D model effect's field of view, comes with effects/AeModelPose.h.

// The callback table as AE_RegsiterCallback last filled it.
struct AeCallbackTable
{
    AeDecodeImageCallback decodeImage = nullptr;
    AeCallback2 callback2 = nullptr;
    AeCallback3 callback3 = nullptr;
    AeCallback4 callback4 = nullptr;
    AeCallback5 callback5 = nullptr;
    AeCallback6 callback6 = nullptr;
    AeCallback7 callback7 = nullptr;
    AeHostNameCallback hostName = nullptr;
    AeCallback9 callback9 = nullptr;
};
AeCallbackTable callbackTable();

// Slot 8's default: the executable's file name (after its last "/" or "\") in a new
// buffer of the C heap, and its length plus one.  Nothing is written when the name
// cannot be had.
void defaultHostName(char **text, int *length);
// The file-name part of a path.
const char *fileNameOf(const char *path);

} // namespace AE_TL
