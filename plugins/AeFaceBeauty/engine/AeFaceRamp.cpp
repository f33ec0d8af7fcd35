/*
 * Turns elapsed milliseconds into a strength from 0 to 1: 4 ms gives 0.4, 10 or more give 1.
 */
#include "engine/AeFaceRamp.h"

#include "engine/AeClock.h"

#include <algorithm>

namespace AE_TL {

float faceRamp(int64_t firstSeenMs)
{
    const uint64_t since
        = static_cast<uint64_t>(getTickCountMs()) - static_cast<uint64_t>(firstSeenMs);
    return static_cast<float>(std::min<uint64_t>(since, 10)) / 10.0f;
}

} // namespace AE_TL
