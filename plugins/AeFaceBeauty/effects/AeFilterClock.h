// Time sources of the animated filters: the engine clock taken at a filter's first draw,
// and the one noise clock every film-noise filter of the process shares.
#pragma once

#include <cstdint>

namespace AE_TL {

// A time property still at -1 takes the engine clock and keeps it until it is set again.
void takeClockWhenUnset(int64_t &timeMs);

// The noise clock's value for this draw; the clock then moves on by 0.1 and wraps from
// above 0.5 back to -0.5.  It starts at -0.5 and is shared by every caller in the process.
float advanceNoiseClock();

} // namespace AE_TL
