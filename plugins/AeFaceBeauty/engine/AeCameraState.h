// The camera values the host sets through the engine interface and effects read while
// they draw: which camera feeds the engine (0 is the front one, shown mirrored) and its
// direction.  Process-wide; 1 and 0 at load.
#pragma once

namespace AE_TL {

int getCameraId();
int getCameraDirection();
void setCameraId(int id);
void setCameraDirection(int direction);
// The camera's shorter visible side in pixels (640.0 at load); written through
// AeTimelineInfo::UpdateCameraCrop.
float getCameraVisibleSide();

} // namespace AE_TL
