// The engine clock starts at 0 on its first call in the process.
#include "engine/AeClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(AeClock, FirstCallIsZeroThenElapsedMilliseconds)
{
    EXPECT_EQ(AE_TL::getTickCountMs(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int64_t later = AE_TL::getTickCountMs();
    EXPECT_GE(later, 20);
    EXPECT_GE(AE_TL::getTickCountMs(), later);
}
