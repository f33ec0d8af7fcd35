#include "engine/AeClock.h"

#include <atomic>
#include <ctime>

namespace AE_TL {

namespace {

std::atomic<int64_t> g_startMs { 0 };

int64_t monotonicMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

int64_t getTickCountMs()
{
    const int64_t nowMs = monotonicMs();
    int64_t expected = 0;
    // The particle worker reads the clock too: the start time is set exactly once.
    g_startMs.compare_exchange_strong(expected, nowMs);
    return nowMs - g_startMs.load();
}

} // namespace AE_TL
