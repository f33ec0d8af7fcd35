/*
 * Answers the engine's tick count from one atomic value, so time moves only when setNowMs is
 * called.
 */
#include "AeTestClock.h"

#include "engine/AeClock.h"

#include <atomic>

namespace {

std::atomic<int64_t> g_nowMs { 0 };

} // namespace

namespace AeTestClock {

void setNowMs(int64_t nowMs)
{
    g_nowMs.store(nowMs);
}

} // namespace AeTestClock

namespace AE_TL {

int64_t getTickCountMs()
{
    return g_nowMs.load();
}

} // namespace AE_TL
