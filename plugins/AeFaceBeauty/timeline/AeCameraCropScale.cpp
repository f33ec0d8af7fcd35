/*
 * Keeps one shared crop scale behind a mutex and copies it whole, so a reader never gets fields
 * from two different writes.
 */
#include "timeline/AeCameraCropScale.h"

#include <mutex>

namespace AE_TL {

namespace {

std::mutex g_cropMutex;
AeCameraCropScale g_cropScale;

} // namespace

void setCameraCropScale(const AeCameraCropScale &scale)
{
    std::lock_guard<std::mutex> lock(g_cropMutex);
    g_cropScale = scale;
}

AeCameraCropScale cameraCropScale()
{
    std::lock_guard<std::mutex> lock(g_cropMutex);
    return g_cropScale;
}

} // namespace AE_TL
