// Landmark smoothing: group starts, the adaptive gain, jumps and group restarts, slot matching.
#include "LandmarkSmoother.h"
#include "support/facekit/LandmarkSmootherTestAccess.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Exercises landmark smoothing over sequences of frames. A synthetic face supplies the measured
// points, smooth() overwrites them with the filtered ones, and the tests compare the two and look
// at the filters and group flags through the access class. Since the smoother keeps its state
// between calls, a first call to start the groups comes before any test of motion. Further tests
// drive a single point filter with extreme coordinates, and match boxes against the one stored in
// the smoother, which reset() clears.
std::vector<int32_t> face(int dx = 0, int dy = 0)
{
    std::vector<int32_t> points(2 * LandmarkSmoother::PointCount);
    for (int i = 0; i < LandmarkSmoother::PointCount; ++i) {
        points[size_t(2 * i)] = 200 + 3 * i + dx;
        points[size_t(2 * i + 1)] = 300 + (i % 17) * 5 + dy;
    }
    return points;
}

TEST(LandmarkSmoother, EveryLandmarkBelongsToExactlyOneGroup)
{
    // Counts the landmarks of each group. The expected sizes add up to 20 + 18 + 20 + 15 + 17 + 16
    // = 106, so a landmark moved to another group changes two of them.
    std::vector<int> perGroup(LandmarkSmoother::GroupCount, 0);
    for (int i = 0; i < LandmarkSmoother::PointCount; ++i) {
        const int g = LandmarkSmoother::groupOf(i);
        ASSERT_GE(g, 0) << "landmark " << i;
        ++perGroup[size_t(g)];
    }
    EXPECT_EQ(perGroup, (std::vector<int> { 20, 18, 20, 15, 17, 16 }));
}

TEST(LandmarkSmoother, FirstFrameStartsAllGroupsAndLeavesPointsUnchanged)
{
    LandmarkSmoother smoother;
    std::vector<int32_t> points = face();
    // With no earlier estimate to pull toward, the first frame only starts the filters at the
    // measured positions.
    smoother.smooth(points.data());
    EXPECT_EQ(points, face());
    for (int g = 0; g < LandmarkSmoother::GroupCount; ++g)
        EXPECT_TRUE(LandmarkSmootherTestAccess::groupStarted(smoother, g));
}

TEST(LandmarkSmoother, SmallMovePullsTowardTheEstimate)
{
    LandmarkSmoother smoother;
    std::vector<int32_t> points = face();
    smoother.smooth(points.data());
    // Every landmark moves by the same 2 pixels, so one expected offset covers the whole face.
    points = face(2, 0);
    smoother.smooth(points.data());
    // d = 2: a = 0.04, Q = 0.29, S = 1.09, K = 1.09 / 1.84; 2 x 0.5924 truncates to 1.
    EXPECT_NEAR(LandmarkSmootherTestAccess::filter(smoother, 0).gain, 0.5924f, 1e-4f);
    EXPECT_EQ(points, face(1, 0));
}

TEST(LandmarkSmoother, SteadyFaceStaysPut)
{
    LandmarkSmoother smoother;
    std::vector<int32_t> points;
    for (int frame = 0; frame < 20; ++frame) {
        // smooth() writes its result into the array, so the measurement is rebuilt each time.
        // Otherwise the filter would be fed its own output.
        points = face();
        smoother.smooth(points.data());
        EXPECT_EQ(points, face()) << "frame " << frame;
    }
    // With no motion the covariance settles and the gain shrinks below its first value.
    EXPECT_LT(LandmarkSmootherTestAccess::filter(smoother, 50).gain, 0.5f);
}

TEST(LandmarkSmoother, SlowDriftIsFollowed)
{
    LandmarkSmoother smoother;
    std::vector<int32_t> points = face();
    smoother.smooth(points.data());
    // The measured x of landmark 0 grows by 3 a frame, from 200 to 290 after 30 frames.
    for (int frame = 1; frame <= 30; ++frame) {
        points = face(frame * 3, 0);
        smoother.smooth(points.data());
    }
    // Lags behind the measurement but never overshoots it, and never falls far behind.
    EXPECT_LE(points[0], 200 + 90);
    // A lag of 6 pixels is two frames of this drift.
    EXPECT_GE(points[0], 200 + 90 - 6);
}

TEST(LandmarkSmoother, JumpKeepsTheMeasuredPoint)
{
    LandmarkSmoother smoother;
    std::vector<int32_t> points = face();
    smoother.smooth(points.data());
    points = face();
    points[2 * 8] += 30; // one contour point jumps 30 px
    smoother.smooth(points.data());
    // The point is taken as measured, 224 + 30 = 254, with no pull back toward the old estimate.
    EXPECT_EQ(points[2 * 8], face()[2 * 8] + 30);
    // A single jumping point is not enough to restart a group.
    EXPECT_TRUE(LandmarkSmootherTestAccess::groupStarted(smoother, 4));
    // The filter now follows from the jumped position.
    std::vector<int32_t> next = points;
    // Feeding the same positions again is a move of zero for the jumped point, so it has to stay
    // where it is.
    smoother.smooth(next.data());
    EXPECT_EQ(next[2 * 8], points[2 * 8]);
}

// Points far apart anywhere in int32 (the aligner clamps them to 2^30): the distance
// must not wrap, so the move is a jump and the point is kept as measured.
struct FarMoveCase
{
    const char *name;
    int32_t fromX, fromY, toX, toY;
};

class PointFilterFarMove : public ::testing::TestWithParam<FarMoveCase>
{
};

TEST_P(PointFilterFarMove, IsAJump)
{
    const FarMoveCase &c = GetParam();
    PointFilter filter;
    // The filter is started directly, without a smoother, so that the extreme coordinates reach
    // step() unchanged.
    filter.start(c.fromX, c.fromY, 0.25f, 0.75f, 25.0f);
    int32_t x = c.toX, y = c.toY;
    // A result of -1 reports a jump. step() then leaves x and y as measured and moves the filter's
    // own position there, which the checks below confirm.
    EXPECT_EQ(filter.step(x, y), -1);
    EXPECT_EQ(x, c.toX);
    EXPECT_EQ(y, c.toY);
    EXPECT_EQ(filter.x, c.toX);
    EXPECT_EQ(filter.y, c.toY);
}

// 2^30 still fits in int32, but the distance from -Far to Far is 2^31, one more than int32 can
// hold.
constexpr int32_t Far = int32_t(1) << 30;

// Each row breaks a narrower calculation. 65536 squared is 2^32, which is 0 in 32 bits and would
// look like no move at all. From corner to corner both differences are 2^31, and their squares add
// up to 2^63, just past int64. In the last row the difference itself is 2^31 + 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointFilterFarMove,
    ::testing::Values(FarMoveCase { "squareWrapsToZero", 0, 0, 65536, 0 },
                      FarMoveCase { "toTheClampedCorner", 0, 0, Far, Far },
                      FarMoveCase { "acrossTheWholeRange", -Far, -Far, Far, Far },
                      FarMoveCase { "differenceBeyondInt32", -Far - 5, 0, Far + 5, 0 }),
    [](const ::testing::TestParamInfo<FarMoveCase> &info) { return std::string(info.param.name); });

// How many points of the eye group jump, and whether that restarts the group.
struct RestartCase
{
    const char *name;
    int jumpingEyePoints;
    bool restarted;
};

class SmootherRestart : public ::testing::TestWithParam<RestartCase>
{
};

TEST_P(SmootherRestart, EyeGroupRestartsWhenTenPointsJump)
{
    // The 20 landmarks of group 0, matching the first count in the group test above. The loop
    // below moves the first so many of them, so no other group sees a jump.
    static const int eyes[]
        = { 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 72, 73, 74, 75, 76, 77, 104, 105 };
    LandmarkSmoother smoother;
    std::vector<int32_t> points = face();
    smoother.smooth(points.data());
    points = face();
    for (int i = 0; i < GetParam().jumpingEyePoints; ++i)
        points[size_t(2 * eyes[i])] += 30;
    smoother.smooth(points.data());
    // A restart clears the flag in the very frame of the jumps. The group is started again only by
    // the next call to smooth().
    EXPECT_EQ(LandmarkSmootherTestAccess::groupStarted(smoother, 0), !GetParam().restarted);
    for (int g = 1; g < LandmarkSmoother::GroupCount; ++g)
        EXPECT_TRUE(LandmarkSmootherTestAccess::groupStarted(smoother, g));

    // Next frame: a restarted group takes the measured points unchanged.
    std::vector<int32_t> shifted = face(4, 0);
    smoother.smooth(shifted.data());
    EXPECT_TRUE(LandmarkSmootherTestAccess::groupStarted(smoother, 0));
    // Only a restarted group promises the raw measurement here. With nine jumps the filters carry
    // on, and their result is not pinned.
    if (GetParam().restarted) {
        EXPECT_EQ(shifted[2 * 52], face(4, 0)[2 * 52]);
    }
}

// Ten of the 20 points are half the group: nine jumps leave it running and ten restart it.
INSTANTIATE_TEST_SUITE_P(Cases, SmootherRestart,
                         ::testing::Values(RestartCase { "nine", 9, false },
                                           RestartCase { "ten", 10, true },
                                           RestartCase { "all", 20, true }),
                         [](const ::testing::TestParamInfo<RestartCase> &info) {
                             return std::string(info.param.name);
                         });

// A box to compare with the stored 100 x 100 one, and whether it counts as the same face.
struct MatchCase
{
    const char *name;
    KitBox box;
    bool matches;
};

class SmootherMatch : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P(SmootherMatch, MatchesOnlyAboveSixTenths)
{
    LandmarkSmoother smoother;
    smoother.setBox(KitBox { 0, 0, 99, 99 });
    EXPECT_EQ(smoother.matches(GetParam().box), GetParam().matches);
}

// Corners are inclusive, so 0 to 99 is 100 pixels. The second box covers 100 x 60 of the 100 x
// 100, exactly 0.6, which is not enough, while one more row gives 0.61 and matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmootherMatch,
    ::testing::Values(MatchCase { "same", { 0, 0, 99, 99 }, true },
                      MatchCase { "exactlySixTenths", { 0, 0, 99, 59 }, false },
                      MatchCase { "sixtyOnePercent", { 0, 0, 99, 60 }, true },
                      MatchCase { "disjoint", { 200, 200, 299, 299 }, false }),
    [](const ::testing::TestParamInfo<MatchCase> &info) { return std::string(info.param.name); });

// Boxes whose areas pass the range of int: the overlap is still the true ratio.
TEST_P(SmootherMatch, HoldsForBoxesOfHugeArea)
{
    const KitBox small = GetParam().box;
    // Adding 999 to the right and bottom keeps the inclusive sizes exact multiples: 0 to 59
    // becomes 0 to 59999, or 60000 pixels. The ratios therefore stay the same while the full area
    // grows to 10^10, beyond a 32-bit int.
    const auto scaled = [](const KitBox &b) {
        return KitBox { b.left * 1000, b.top * 1000, b.right * 1000 + 999, b.bottom * 1000 + 999 };
    };
    LandmarkSmoother smoother;
    smoother.setBox(scaled(KitBox { 0, 0, 99, 99 }));
    EXPECT_EQ(smoother.matches(scaled(small)), GetParam().matches);
}

TEST(LandmarkSmoother, ResetFreesTheSlotAndRestartsGroups)
{
    LandmarkSmoother smoother;
    smoother.setBox(KitBox { 0, 0, 99, 99 });
    std::vector<int32_t> points = face();
    smoother.smooth(points.data());
    // After this call even the identical box no longer matches, and every group waits for a new
    // first frame.
    smoother.reset();
    EXPECT_FALSE(smoother.matches(KitBox { 0, 0, 99, 99 }));
    for (int g = 0; g < LandmarkSmoother::GroupCount; ++g)
        EXPECT_FALSE(LandmarkSmootherTestAccess::groupStarted(smoother, g));
    // The face has moved by 7 pixels both ways. Getting it back unchanged shows that no estimate
    // from before the reset takes part.
    points = face(7, 7);
    smoother.smooth(points.data());
    EXPECT_EQ(points, face(7, 7));
}

} // namespace
