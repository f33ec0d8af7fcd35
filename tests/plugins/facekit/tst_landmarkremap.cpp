// The landmark network's 98 points in the kit's 106-point layout, and the open states.
#include "LandmarkRemap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Network point i at (i, 2 i): every kit point tells where it came from.
std::vector<float> numberedNetworkPoints()
{
    // Points are stored as x, y pairs, so point i occupies the elements 2 i and 2 i + 1.
    std::vector<float> s(2 * LandmarkRemap::NetworkPointCount);
    for (int i = 0; i < LandmarkRemap::NetworkPointCount; ++i) {
        s[size_t(2 * i)] = float(i);
        s[size_t(2 * i + 1)] = float(2 * i);
    }
    return s;
}

// One kit point and the coordinates expected there. For a plain copy, x is the number of the
// network point it came from and y is twice that.
struct RemapCase
{
    const char *name;
    int point;
    float x, y;
};

class LandmarkRemapTable : public ::testing::TestWithParam<RemapCase>
{
};

TEST_P(LandmarkRemapTable, PointComesFromItsSource)
{
    const RemapCase &c = GetParam();
    const std::vector<float> s = numberedNetworkPoints();
    // No network coordinate is negative, so -1 left in the output marks a point that was not
    // written.
    std::vector<float> p(2 * LandmarkRemap::PointCount, -1.0f);
    LandmarkRemap::toKitLayout(s.data(), p.data());
    // The blended points are not exact in binary, 51.6 for one, so the comparison allows a few
    // units in the last place.
    EXPECT_FLOAT_EQ(p[size_t(2 * c.point)], c.x);
    EXPECT_FLOAT_EQ(p[size_t(2 * c.point + 1)], c.y);
}

// Where a run of copied points changes its source, the rows take points on both sides: kit point
// 37 comes from network point 37, but 38 comes from 42. The noseOuter rows use different factors
// for x and y, so there y is no longer twice x: 55.5 - 2.5 = 53.0 and 111 - 5.2 = 105.8.
INSTANTIATE_TEST_SUITE_P(
    Points, LandmarkRemapTable,
    ::testing::Values(
        RemapCase { "contourFirst", 0, 0, 0 }, RemapCase { "contourLast", 32, 32, 64 },
        RemapCase { "browEnd", 37, 37, 74 }, RemapCase { "secondBrow", 38, 42, 84 },
        RemapCase { "secondBrowEnd", 42, 46, 92 }, RemapCase { "noseTop", 43, 51, 102 },
        RemapCase { "eyeCorner", 53, 61, 122 }, RemapCase { "eyeLid", 54, 63, 126 },
        RemapCase { "eyeLidEnd", 56, 65, 130 }, RemapCase { "eyeLower", 57, 67, 134 },
        RemapCase { "eye2Lid", 60, 71, 142 }, RemapCase { "eye2Lower", 63, 75, 150 },
        RemapCase { "browLower1", 64, 41, 82 }, RemapCase { "browLower4", 67, 38, 76 },
        RemapCase { "brow2Lower1", 68, 50, 100 }, RemapCase { "brow2Lower4", 71, 47, 94 },
        RemapCase { "p72", 72, 62, 124 }, RemapCase { "p73", 73, 66, 132 },
        RemapCase { "pupil1", 74, 96, 192 }, RemapCase { "p75", 75, 70, 140 },
        RemapCase { "p76", 76, 74, 148 }, RemapCase { "pupil2", 77, 97, 194 },
        // Halfway between S64 / S68 and S51.
        RemapCase { "noseWing1", 78, 57.5f, 115 }, RemapCase { "noseWing2", 79, 59.5f, 119 },
        // P45..P51 are S53..S59: (53.5, 107) -/+ 0.95 (2, 4).
        RemapCase { "noseSide1", 80, 51.6f, 103.2f }, RemapCase { "noseSide2", 81, 55.4f, 110.8f },
        // (55.5, 111) -/+ (1.25 x 2, 1.3 x 4).
        RemapCase { "noseOuter1", 82, 53.0f, 105.8f },
        RemapCase { "noseOuter2", 83, 58.0f, 116.2f }, RemapCase { "mouthFirst", 84, 76, 152 },
        RemapCase { "mouthLast", 103, 95, 190 },
        // Means of S60, 62, 64, 66 and of S68, 70, 72, 74.
        RemapCase { "eyeCentre1", 104, 63, 126 }, RemapCase { "eyeCentre2", 105, 71, 142 }),
    [](const ::testing::TestParamInfo<RemapCase> &info) { return std::string(info.param.name); });

TEST(LandmarkRemap, EveryKitPointIsWritten)
{
    const std::vector<float> s = numberedNetworkPoints();
    std::vector<float> p(2 * LandmarkRemap::PointCount, -1.0f);
    LandmarkRemap::toKitLayout(s.data(), p.data());
    // The x value alone shows whether a point was written, since network x values run from 0
    // upward and the blends expected in the table above are positive too.
    for (int i = 0; i < LandmarkRemap::PointCount; ++i)
        EXPECT_NE(p[size_t(2 * i)], -1.0f) << "point " << i;
}

// Points for the states: a feature with corners `width` apart and two lid pairs `gap`
// apart, on integer coordinates so that the ratios are exact.
void putFeature(std::vector<float> &p, int cornerA, int cornerB, int top1, int bottom1, int top2,
                int bottom2, float x0, float width, float gap)
{
    // Writes one landmark into the interleaved array, as x at 2 i and y at 2 i + 1.
    auto put = [&](int i, float x, float y) {
        p[size_t(2 * i)] = x;
        p[size_t(2 * i + 1)] = y;
    };
    put(cornerA, x0, 100);
    put(cornerB, x0 + width, 100);
    // The two points of a lid pair share their x, so their distance is purely vertical and equals
    // the gap. A gap of 9 puts them at 95.5 and 104.5, which a float holds exactly.
    put(top1, x0 + width / 3, 100 - gap / 2);
    put(bottom1, x0 + width / 3, 100 + gap / 2);
    put(top2, x0 + 2 * width / 3, 100 - gap / 2);
    put(bottom2, x0 + 2 * width / 3, 100 + gap / 2);
}

// One set of lid gaps and the three states expected from them. With corners 50 apart the ratio is
// gap / 50, so a gap of 10 means 0.2.
struct StateCase
{
    const char *name;
    float mouthGap, eye1Gap, eye2Gap; // over corners 50 apart
    uint8_t mouth, eye1, eye2;
};

class OpenStates : public ::testing::TestWithParam<StateCase>
{
};

TEST_P(OpenStates, RatioStrictlyAboveTheThreshold)
{
    const StateCase &c = GetParam();
    std::vector<float> p(2 * LandmarkRemap::PointCount, 0.0f);
    // The three features use separate landmarks, so each gap can influence only its own state. The
    // starts at x = 0, 200 and 400 merely keep them apart.
    putFeature(p, 96, 100, 97, 103, 99, 101, 0, 50, c.mouthGap);
    putFeature(p, 52, 55, 53, 57, 54, 56, 200, 50, c.eye1Gap);
    putFeature(p, 58, 61, 59, 63, 60, 62, 400, 50, c.eye2Gap);
    // 7 is neither open nor closed, so a state that openStates fails to write cannot pass by
    // chance.
    uint8_t states[3] = { 7, 7, 7 };
    LandmarkRemap::openStates(p.data(), states);
    EXPECT_EQ(states[0], c.mouth);
    EXPECT_EQ(states[1], c.eye1);
    EXPECT_EQ(states[2], c.eye2);
}

// The mouth opens above 0.18 and the eyes above 0.12, so 9 / 50 and 6 / 50 sit exactly on the
// limits and must read as closed. A gap of 8 gives 0.16, which opens an eye. Opening one eye at a
// time shows that the two states are not swapped.
INSTANTIATE_TEST_SUITE_P(
    Ratios, OpenStates,
    ::testing::Values(StateCase { "mouthWideOpen", 25, 0, 0, 1, 0, 0 }, // ratio 0.5
                      StateCase { "mouthAtThreshold", 9, 0, 0, 0, 0, 0 }, // exactly 0.18
                      StateCase { "mouthJustAbove", 10, 0, 0, 1, 0, 0 }, // 0.2
                      StateCase { "eyesAtThreshold", 0, 6, 6, 0, 0, 0 }, // exactly 0.12
                      StateCase { "firstEyeOpen", 0, 8, 6, 0, 1, 0 },
                      StateCase { "secondEyeOpen", 0, 6, 8, 0, 0, 1 },
                      StateCase { "allOpen", 20, 10, 10, 1, 1, 1 }),
    [](const ::testing::TestParamInfo<StateCase> &info) { return std::string(info.param.name); });

TEST(OpenStates, CollapsedFeatureIsClosed)
{
    // Every point on one spot: 0 / 0 is no opening.
    const std::vector<float> p(2 * LandmarkRemap::PointCount, 0.5f);
    // Starting from 7 proves that the zeros below were written and not merely left over.
    uint8_t states[3] = { 7, 7, 7 };
    LandmarkRemap::openStates(p.data(), states);
    EXPECT_EQ(states[0], 0);
    EXPECT_EQ(states[1], 0);
    EXPECT_EQ(states[2], 0);
}

} // namespace
