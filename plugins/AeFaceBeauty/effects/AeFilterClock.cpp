#include "effects/AeFilterClock.h"

#include "engine/AeClock.h"

#include <mutex>

namespace AE_TL {

namespace {

std::mutex &noiseClockMutex()
{
    static std::mutex mutex;
    return mutex;
}

float g_noiseClock = -0.5f;

} // namespace

void takeClockWhenUnset(int64_t &timeMs)
{
    if (timeMs == -1) {
        timeMs = getTickCountMs();
    }
}

float advanceNoiseClock()
{
    // Effects of several engine handles may draw on different GL threads.
    std::lock_guard<std::mutex> guard(noiseClockMutex());
    const float value = g_noiseClock;
    g_noiseClock += 0.1f;
    if (g_noiseClock > 0.5f) {
        g_noiseClock = -0.5f;
    }
    return value;
}

} // namespace AE_TL
