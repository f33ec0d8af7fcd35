// How far the face warps have come in for a face: they start small on a face's first
// frame and reach their full strength 10 ms later.
#pragma once

#include <cstdint>

namespace AE_TL {

// min(now - firstSeenMs, 10) / 10 on the engine clock, the difference taken unsigned (a
// time ahead of the clock counts as 10 ms ago).  Apart from the clock, so that tests may
// stand in for the clock alone.
float faceRamp(int64_t firstSeenMs);

} // namespace AE_TL
