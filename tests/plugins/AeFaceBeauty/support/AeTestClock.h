// The engine clock of a test program that links AeTestClock.cpp: it reads the time the test
// sets instead of the monotonic clock.  The program's own definition of
// AE_TL::getTickCountMs keeps the engine library's from being linked in.
#pragma once

#include <cstdint>

namespace AeTestClock {

// What every later AE_TL::getTickCountMs call answers (0 until set).
void setNowMs(int64_t nowMs);

} // namespace AeTestClock
