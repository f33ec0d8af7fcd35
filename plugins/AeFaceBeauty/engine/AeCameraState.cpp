/*
 * Keeps the camera id and direction in separate atomics, so a reader on another thread may see a
 * new id with the old direction. The visible side is read from cameraCropScale().
 */
#include "engine/AeCameraState.h"

#include "timeline/AeCameraCropScale.h"

#include <atomic>

namespace AE_TL {

namespace {

std::atomic<int> g_cameraId { 1 };
std::atomic<int> g_cameraDirection { 0 };

} // namespace

int getCameraId()
{
    return g_cameraId.load();
}

int getCameraDirection()
{
    return g_cameraDirection.load();
}

void setCameraId(int id)
{
    g_cameraId.store(id);
}

void setCameraDirection(int direction)
{
    g_cameraDirection.store(direction);
}

float getCameraVisibleSide()
{
    return cameraCropScale().length;
}

} // namespace AE_TL
