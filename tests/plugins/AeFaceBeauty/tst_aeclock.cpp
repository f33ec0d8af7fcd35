// The engine clock starts at 0 on its first call in the process; a face ramps in over its
// first 10 ms.
#include "engine/AeClock.h"
#include "engine/AeFaceRamp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

TEST(AeClock, FirstCallIsZeroThenElapsedMilliseconds)
{
    EXPECT_EQ(AE_TL::getTickCountMs(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int64_t later = AE_TL::getTickCountMs();
    EXPECT_GE(later, 20);
    EXPECT_GE(AE_TL::getTickCountMs(), later);
}

TEST(AeClock, FaceRampComesInOverTenMilliseconds)
{
    const int64_t now = AE_TL::getTickCountMs();
    const struct
    {
        const char *name;
        int64_t firstSeenMs;
        float least;
        float most;
    } rows[] = {
        { "seen long ago", now - 1000, 1.0f, 1.0f },
        { "seen 5 ms ago", now - 5, 0.5f, 1.0f },
        // Ahead of the clock: the unsigned difference is huge, so the ramp is full.
        { "seen in the future", INT64_MAX, 1.0f, 1.0f },
    };
    for (const auto &row : rows) {
        const float ramp = AE_TL::faceRamp(row.firstSeenMs);
        EXPECT_GE(ramp, row.least) << row.name;
        EXPECT_LE(ramp, row.most) << row.name;
    }
}
