/*
 * Checks the two steps by which CPUMonitor gets a load figure: parseStat() turns the text of the
 * system's CPU counters into a Sample of busy and total time, and usagePercent() compares an
 * earlier Sample with a later one.
 */
#include "roomcore/cpumonitor.h"

#include <gtest/gtest.h>

TEST(CpuMonitor, ParsesTheCpuLine)
{
    CPUMonitor::Sample sample;
    // The total is 100 + 0 + 50 + 800 + 50 = 1000. Busy is 100 + 0 + 50 = 150, so the fourth and
    // fifth numbers count as not busy, and the cpu0 line adds nothing.
    ASSERT_TRUE(CPUMonitor::parseStat("cpu  100 0 50 800 50 0 0 0 0 0\ncpu0 1 2 3 4\n", &sample));
    EXPECT_EQ(sample.total, 1000u);
    EXPECT_EQ(sample.busy, 150u);
}

TEST(CpuMonitor, RefusesOtherText)
{
    CPUMonitor::Sample sample;
    for (const char *text : { "", "intr 1 2 3", "cpu0 1 2 3 4 5", "cpu 1 two 3 4", "cpu 1 2" })
        EXPECT_FALSE(CPUMonitor::parseStat(text, &sample)) << text;
}

struct UsageCase
{
    const char *name;
    CPUMonitor::Sample previous;
    CPUMonitor::Sample current;
    int percent;
};

class CpuUsage : public testing::TestWithParam<UsageCase>
{
};

TEST_P(CpuUsage, Percent)
{
    EXPECT_EQ(CPUMonitor::usagePercent(GetParam().previous, GetParam().current),
              GetParam().percent);
}

// Samples are written busy first, then total. For "half" that is (600 - 100) / (2000 - 1000) = 50
// percent; 2 of 3 rounds up to 67.
INSTANTIATE_TEST_SUITE_P(Table, CpuUsage,
                         testing::Values(UsageCase { "idle", { 0, 1000 }, { 0, 2000 }, 0 },
                                         UsageCase { "half", { 100, 1000 }, { 600, 2000 }, 50 },
                                         UsageCase { "full", { 0, 0 }, { 400, 400 }, 100 },
                                         UsageCase { "rounds", { 0, 0 }, { 2, 3 }, 67 },
                                         UsageCase { "no time passed", { 5, 10 }, { 5, 10 }, 0 },
                                         UsageCase {
                                             "counter went back", { 50, 100 }, { 10, 200 }, 0 }),
                         [](const testing::TestParamInfo<UsageCase> &info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so spaces are replaced.
                             std::string name = info.param.name;
                             for (char &c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });
