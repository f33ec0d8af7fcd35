// Mapping of boxes, points and head angles between the analysed frame and the caller's
// orientation.
#include "KitOrientationMap.h"

#include <gtest/gtest.h>

namespace {

// Checks the mapping functions against tables of worked results for each orientation code. Each
// row becomes one named test: the body copies the input, maps it in place and compares every
// value. Boxes and points are mapped with the frame size given, while angles need only the code.
// Codes 0 to 5 are covered, and the box table adds code 9 to pin that an unknown code leaves the
// box as it was.
struct BoxCase
{
    const char *name;
    int orientation;
    KitBox in;
    KitBox out;
};

class OrientationBox : public ::testing::TestWithParam<BoxCase>
{
};

// A 640 x 480 frame.
TEST_P(OrientationBox, MapsBothCornersAndKeepsLeftTopSmallest)
{
    const BoxCase &c = GetParam();
    // mapBox overwrites its argument, so the body works on a copy of the const row.
    KitBox box = c.in;
    KitOrientationMap::mapBox(c.orientation, 640, 480, box);
    EXPECT_EQ(box.left, c.out.left);
    EXPECT_EQ(box.top, c.out.top);
    EXPECT_EQ(box.right, c.out.right);
    EXPECT_EQ(box.bottom, c.out.bottom);
}

// Code 3 takes (x, y) to (640 - y, x): the corners (10, 20) and (50, 80) become (620, 10) and
// (560, 50). The x values then trade places so that left stays the smaller, which gives { 560, 10,
// 620, 50 }.
INSTANTIATE_TEST_SUITE_P(
    Table, OrientationBox,
    ::testing::Values(BoxCase { "upright", 0, { 10, 20, 50, 80 }, { 10, 20, 50, 80 } },
                      BoxCase { "turned90", 1, { 10, 20, 50, 80 }, { 20, 430, 80, 470 } },
                      BoxCase { "turned180", 2, { 10, 20, 50, 80 }, { 590, 400, 630, 460 } },
                      BoxCase { "turned270", 3, { 10, 20, 50, 80 }, { 560, 10, 620, 50 } },
                      BoxCase { "mirroredX", 4, { 10, 20, 50, 80 }, { 590, 20, 630, 80 } },
                      BoxCase { "mirroredY", 5, { 10, 20, 50, 80 }, { 10, 400, 50, 460 } },
                      BoxCase { "unknownCode", 9, { 10, 20, 50, 80 }, { 10, 20, 50, 80 } }),
    [](const ::testing::TestParamInfo<BoxCase> &info) { return info.param.name; });

TEST(KitOrientationMap, PointsFollowTheBoxes)
{
    // A landmark maps the way the corner of a box does: (x, y) -> (y, H - x) for code 1.
    int32_t x = 10, y = 20;
    KitOrientationMap::mapPoint(1, 640, 480, x, y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 470);
    x = 10, y = 20;
    // Code 3 subtracts the old y from the width: 640 - 20 = 620, and the old x becomes y.
    KitOrientationMap::mapPoint(3, 640, 480, x, y);
    EXPECT_EQ(x, 620);
    EXPECT_EQ(y, 10);
}

struct AngleCase
{
    const char *name;
    int orientation;
    float out[3];
};

class OrientationAngles : public ::testing::TestWithParam<AngleCase>
{
};

// Yaw 10, roll 20, pitch 30 degrees.
TEST_P(OrientationAngles, ExchangeAndTurnTheAngles)
{
    const AngleCase &c = GetParam();
    float angles[3] = { 10.0f, 20.0f, 30.0f };
    KitOrientationMap::mapAngles(c.orientation, angles);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(angles[i], c.out[i]) << i;
}

// In the rows for codes 1 to 3 the first and third angles trade places and the roll becomes 70,
// which is 90 - 20. The mirrored rows trade the same two angles but keep the size of the roll and
// change only signs.
INSTANTIATE_TEST_SUITE_P(Table, OrientationAngles,
                         ::testing::Values(AngleCase { "upright", 0, { 10, 20, 30 } },
                                           AngleCase { "turned90", 1, { 30, 70, 10 } },
                                           AngleCase { "turned180", 2, { 30, 70, -10 } },
                                           AngleCase { "turned270", 3, { 30, 70, 10 } },
                                           AngleCase { "mirroredX", 4, { -30, 20, 10 } },
                                           AngleCase { "mirroredY", 5, { 30, -20, -10 } }),
                         [](const ::testing::TestParamInfo<AngleCase> &info) {
                             return info.param.name;
                         });

} // namespace
