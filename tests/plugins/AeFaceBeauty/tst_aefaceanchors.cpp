// Face anchors, the landmark mirror, the face width and smooth contours.
#include "engine/AeFaceAnchors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace AE_TL;

namespace {

// Raw point k at (k, 1000 - k) and normalised point k at (k / 200, 0.25): an anchor's x
// then names the mean landmark number it was made from.
std::unique_ptr<AeFaceDetectInfo> numberedFace(int faceCount)
{
    std::unique_ptr<AeFaceDetectInfo> info(new AeFaceDetectInfo);
    aeFaceInfoReset(*info);
    info->faceCount = faceCount;
    // The points of the four slots are filled whatever the face count is, so a function that reads
    // past the count gets plausible points and is caught by the number it returns or writes. The
    // slot is added to y: raw point 43 in slot 2 lies at (43, 1000 - 43 + 2 = 959).
    for (int slot = 0; slot < kAeMaxFaces; ++slot) {
        for (int k = 0; k < kAeRawLandmarks; ++k) {
            info->rawLandmarks[slot][k] = { float(k), 1000.0f - k + slot };
            info->landmarks106[slot][k] = { k / 200.0f, 0.25f + slot };
        }
        info->faceRect[slot] = { 100, 50, 300, 250 };
        info->faceAngles[slot][0] = 180.0f; // upright: roll 0
    }
    return info;
}

// The expected position follows from one number, since in numberedFace both x and y are linear in
// the landmark number and the mean of the points is the point of the mean number.
struct AnchorRow
{
    int type;
    float number; // mean landmark number
    float mirroredNumber; // the same with raw points read mirrored
};

// A fraction stands for a sum of landmark numbers over their count. Types that are each other's
// mirror image have swapped columns, such as 0 and 1 or 17 and 18, while those on the middle line
// have equal ones. Type 16 is left out because it also moves its point, and it has a test of its
// own below.
const AnchorRow kAnchorRows[] = {
    { 0, 437.0f / 9, 478.0f / 9 },
    { 1, 478.0f / 9, 437.0f / 9 },
    { 2, 37.5f, 37.5f },
    { 3, 365.0f / 6, 395.0f / 6 },
    { 4, 395.0f / 6, 365.0f / 6 },
    { 5, 43, 43 },
    { 6, 45, 45 },
    { 7, 46, 46 },
    { 8, 45, 45 },
    { 9, 68, 68 },
    { 10, 87, 87 },
    { 11, 90, 90 },
    { 12, 93, 93 },
    { 13, 84, 90 },
    { 14, 90, 84 },
    { 15, 16, 16 },
    { 17, 0, 32 },
    { 18, 32, 0 },
    { 19, 98, 98 },
    { 20, 26.5f, 38.5f },
    { 21, 38.5f, 26.5f },
    { 22, 48, 50 },
    { 23, 50, 48 },
    { 24, 37, 38 },
    { 25, 38, 37 },
};

} // namespace

// Empty, as the tests need no shared state; it exists to give the parameterised tests their row
// type.
class AeFaceAnchorTypes : public ::testing::TestWithParam<AnchorRow>
{
};

TEST_P(AeFaceAnchorTypes, MeanOfItsLandmarksInEverySlot)
{
    const AnchorRow row = GetParam();
    // Three of the four slots count as faces, so the returned 3 is the face count and not the
    // number of slots.
    const auto info = numberedFace(3);
    const struct
    {
        AeFaceMirror mirror;
        AeLandmarkSet set;
        float number;
    } cases[] = {
        { AeFaceMirror::None, AeLandmarkSet::Raw, row.number },
        { AeFaceMirror::Mirrored, AeLandmarkSet::Raw, row.mirroredNumber },
        // Normalised points are already mirrored by the block: the sets apply as listed.
        { AeFaceMirror::None, AeLandmarkSet::Normalised, row.number },
        { AeFaceMirror::Mirrored, AeLandmarkSet::Normalised, row.number },
    };
    // As an example, type 17 read mirrored from the raw points uses landmark 32 in place of 0,
    // which gives (32, 968 + slot). From the normalised points it stays at landmark 0, which gives
    // (0, 0.25 + slot).
    for (const auto &c : cases) {
        AeFacePoint out[kAeMaxFaces] = {};
        ASSERT_EQ(computeFaceAnchor(out, *info, row.type, c.mirror, c.set), 3);
        for (int slot = 0; slot < 3; ++slot) {
            if (c.set == AeLandmarkSet::Raw) {
                EXPECT_NEAR(out[slot].x, c.number, 1e-4) << "slot " << slot;
                // The tolerance is wider than for x because values near 1000 have coarser float
                // steps.
                EXPECT_NEAR(out[slot].y, 1000.0f - c.number + slot, 1e-3) << "slot " << slot;
            } else {
                EXPECT_NEAR(out[slot].x, c.number / 200.0f, 1e-6) << "slot " << slot;
                EXPECT_FLOAT_EQ(out[slot].y, 0.25f + slot);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, AeFaceAnchorTypes, ::testing::ValuesIn(kAnchorRows),
                         [](const ::testing::TestParamInfo<AnchorRow> &info) {
                             return "Type" + std::to_string(info.param.type);
                         });

// The box is 200 wide, so the shift is 0.3 * 200 = 60. It starts from raw point 43 at (43, 957):
// upright it ends at (43, 1017), with an angle of 90 at (-17, 957). The normalised point is
// expected without the shift.
TEST(AeFaceAnchors, ForeheadMovesThreeTenthsOfTheBoxWidthAlongTheFaceUp)
{
    const struct
    {
        const char *name;
        float angle; // faceAngles[0]
        float dx;
        float dy;
    } rows[] = {
        { "upright", 180.0f, 0.0f, 60.0f },
        { "quarter turn", 90.0f, -60.0f, 0.0f },
        { "other quarter", 270.0f, 60.0f, 0.0f },
        { "upside down", 0.0f, 0.0f, -60.0f },
    };
    for (const auto &row : rows) {
        auto info = numberedFace(1);
        info->faceAngles[0][0] = row.angle;
        info->faceRect[0] = { 300, 10, 100, 200 }; // right < left: the width is 200 all the same
        // Landmark 43 is its own mirror image, so both ways of reading give the same point and the
        // same shift.
        for (AeFaceMirror mirror : { AeFaceMirror::None, AeFaceMirror::Mirrored }) {
            AeFacePoint out[1] = {};
            ASSERT_EQ(computeFaceAnchor(out, *info, 16, mirror, AeLandmarkSet::Raw), 1);
            EXPECT_NEAR(out[0].x, 43.0f + row.dx, 1e-3) << row.name;
            EXPECT_NEAR(out[0].y, 1000.0f - 43.0f + row.dy, 1e-3) << row.name;
        }
        AeFacePoint normalised[1] = {};
        computeFaceAnchor(normalised, *info, 16, AeFaceMirror::None, AeLandmarkSet::Normalised);
        EXPECT_FLOAT_EQ(normalised[0].x, 43.0f / 200.0f) << row.name;
        EXPECT_FLOAT_EQ(normalised[0].y, 0.25f) << row.name;
    }
}

// The points start out with a value that the numbered face does not contain, so a written slot can
// be told from one left alone.
TEST(AeFaceAnchors, WritesOnePointPerValidSlotOnly)
{
    const AeFacePoint untouched { -7.0f, -7.0f };
    const struct
    {
        const char *name;
        int faceCount;
        int type;
        int written;
    } rows[] = {
        { "no face", 0, 5, 0 },
        { "two faces", 2, 5, 2 },
        { "count past the slots", 9, 5, 4 },
        { "negative count", -3, 5, 0 },
        { "type past the table", 4, 26, 0 },
        { "negative type", 4, -1, 0 },
    };
    for (const auto &row : rows) {
        const auto info = numberedFace(row.faceCount);
        // One element more than there are face slots, so that a write past the last slot lands in
        // the array and shows up in the loop.
        AeFacePoint out[kAeMaxFaces + 1]
            = { untouched, untouched, untouched, untouched, untouched };
        EXPECT_EQ(computeFaceAnchor(out, *info, row.type, AeFaceMirror::None, AeLandmarkSet::Raw),
                  row.written)
            << row.name;
        for (int i = 0; i <= kAeMaxFaces; ++i) {
            // Both directions are tested at once: slots below the written count must have changed
            // and the rest must not. With two faces, slots 0 and 1 differ and slots 2 to 4 still
            // hold -7.
            EXPECT_EQ(out[i].x == untouched.x, i >= row.written) << row.name << " slot " << i;
        }
    }
}

// The listed pairs pin the actual partners. The loop after them covers the numbers not listed, by
// asking that mirroring twice leads back to the start.
TEST(AeFaceAnchors, MirrorPairsFromEveryRegion)
{
    const int pairs[][2]
        = { { 0, 32 },   { 16, 16 }, { 33, 42 },   { 37, 38 },   { 43, 43 },  { 46, 46 },
            { 47, 51 },  { 49, 49 }, { 52, 61 },   { 55, 58 },   { 56, 63 },  { 57, 62 },
            { 64, 71 },  { 67, 68 }, { 72, 75 },   { 73, 76 },   { 74, 77 },  { 78, 79 },
            { 80, 81 },  { 82, 83 }, { 84, 90 },   { 87, 87 },   { 91, 95 },  { 93, 93 },
            { 96, 100 }, { 98, 98 }, { 101, 103 }, { 102, 102 }, { 104, 105 } };
    for (const auto &p : pairs) {
        EXPECT_EQ(landmarkMirror(p[0]), p[1]) << p[0];
        EXPECT_EQ(landmarkMirror(p[1]), p[0]) << p[1];
    }
    // Counts how often each number is the result. Exactly one hit for each of them means that no
    // landmark is lost or used twice when a face is mirrored.
    std::vector<int> seen(kAeRawLandmarks, 0);
    for (int i = 0; i < kAeRawLandmarks; ++i) {
        EXPECT_EQ(landmarkMirror(landmarkMirror(i)), i) << i;
        ++seen[size_t(landmarkMirror(i))];
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kAeRawLandmarks) << "a permutation";
    // Numbers outside the table come back unchanged, so a caller cannot tell from the result that
    // the number was out of range.
    EXPECT_EQ(landmarkMirror(-1), -1);
    EXPECT_EQ(landmarkMirror(106), 106);
}

// Refused calls must leave the output as it was, which the -1 shows. The slot 4 is refused because
// the slots run from 0 to 3.
TEST(AeFaceAnchors, LandmarkPointRefusesSlotsAndNumbersOutside)
{
    const auto info = numberedFace(1);
    AeFacePoint p { -1.0f, -1.0f };
    EXPECT_FALSE(landmarkPoint(p, 106, *info, 0, AeFaceMirror::None, AeLandmarkSet::Raw));
    EXPECT_FALSE(landmarkPoint(p, -1, *info, 0, AeFaceMirror::None, AeLandmarkSet::Raw));
    EXPECT_FALSE(landmarkPoint(p, 3, *info, 4, AeFaceMirror::None, AeLandmarkSet::Normalised));
    EXPECT_EQ(p.x, -1.0f);
    ASSERT_TRUE(landmarkPoint(p, 3, *info, 0, AeFaceMirror::Mirrored, AeLandmarkSet::Raw));
    // Mirrored, landmark 3 is read from 32 - 3 = 29, and x names the landmark in the numbered
    // face.
    EXPECT_EQ(p.x, 29.0f);
}

// The two ends are 30 apart in x and 40 in y, which makes a distance of 50. Point 16 lies far away
// so that it would spoil the result if it were counted.
TEST(AeFaceAnchors, FaceWidthIsTheJawEndsDistance)
{
    AeFacePoint points[kAeRawLandmarks] = {};
    points[0] = { 100.0f, 200.0f };
    points[32] = { 130.0f, 240.0f };
    points[16] = { 500.0f, 900.0f };
    EXPECT_FLOAT_EQ(faceWidth(points), 50.0f);
}

namespace {

// The corners of a square, (1, 1) (-1, 1) (-1, -1) (1, -1), at even slots of `count`.
std::vector<AeFacePoint> squareContour(int count)
{
    const AeFacePoint corners[4] = { { 1, 1 }, { -1, 1 }, { -1, -1 }, { 1, -1 } };
    // The places between the corners start far off the square. One that smoothContour fails to
    // fill would then be found off its edge.
    std::vector<AeFacePoint> p(size_t(count), AeFacePoint { 99.0f, 99.0f });
    for (int i = 0; i < 4; ++i) {
        // For 8 points the corners go to 0, 2, 4 and 6, for 40 points to 0, 10, 20 and 30. The
        // count has to be a multiple of four for even spacing.
        p[size_t(i * count / 4)] = corners[i];
    }
    return p;
}

// Zero when p lies on the straight line through a and b; otherwise the sign tells the side. It
// says nothing about whether p lies between the two, so the caller has to check the distance along
// the edge as well.
float crossFromSegment(AeFacePoint a, AeFacePoint b, AeFacePoint p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

} // namespace

TEST(AeSmoothContour, WithoutSmoothnessTheEdgesAreStraight)
{
    // The counts leave 1, 3 and 9 points between two corners.
    for (int count : { 8, 16, 40 }) {
        std::vector<AeFacePoint> p = squareContour(count);
        // smoothContour works in place, so the corners are compared with a copy taken beforehand.
        const std::vector<AeFacePoint> before = p;
        smoothContour(p.data(), count, 4, 0.0f);
        for (int i = 0; i < 4; ++i) {
            const int from = i * count / 4;
            const int to = (i + 1) * count / 4;
            const AeFacePoint a = before[size_t(from)];
            // The contour is closed: with 8 points the last edge runs from 6 to 8, and the
            // remainder turns 8 into corner 0.
            const AeFacePoint b = before[size_t(to % count)];
            EXPECT_EQ(p[size_t(from)].x, a.x) << "corner " << i;
            EXPECT_EQ(p[size_t(from)].y, a.y) << "corner " << i;
            float travelled = 0.0f;
            for (int k = from + 1; k < to; ++k) {
                const AeFacePoint q = p[size_t(k)];
                EXPECT_NEAR(crossFromSegment(a, b, q), 0.0f, 1e-5) << count << " point " << k;
                // The distance from the edge's first corner has to grow from point to point and
                // stay below the edge length of 2, so the points are in order, distinct and
                // between the corners.
                const float along = std::hypot(q.x - a.x, q.y - a.y);
                EXPECT_GT(along, travelled) << count << " point " << k;
                EXPECT_LT(along, 2.0f) << count << " point " << k;
                travelled = along;
            }
        }
        if (count == 8) {
            // One point between corners: the middle of the edge.
            EXPECT_NEAR(p[1].x, 0.0f, 1e-6);
            EXPECT_NEAR(p[1].y, 1.0f, 1e-6);
            EXPECT_NEAR(p[7].x, 1.0f, 1e-6);
            EXPECT_NEAR(p[7].y, 0.0f, 1e-6);
        }
    }
}

// The expected middles fit a cubic curve, whose middle is (start + 3 * handle + 3 * handle + end)
// / 8. For the smooth square the handles of the top edge are at height 1.5, which gives (1 + 4.5 +
// 4.5 + 1) / 8 = 1.375; at half smoothness they are at 1.25, which gives 1.1875.
TEST(AeSmoothContour, SmoothnessBulgesTheEdgesOutward)
{
    // Corners (w, h) (-w, h) (-w, -h) (w, -h) at even slots of eight; the middles of the
    // top and the left edge, worked out from the curve's handles by hand.
    const struct
    {
        const char *name;
        float w, h, s;
        float topMiddleY, leftMiddleX;
    } rows[] = {
        { "square, half smooth", 1, 1, 0.5f, 1.1875f, -1.1875f },
        { "square, smooth", 1, 1, 1.0f, 1.375f, -1.375f },
        // Unequal sides: each handle follows the share of its neighbouring side lengths.
        { "wide rectangle, smooth", 2, 1, 1.0f, 1.5f, -2.5f },
    };
    for (const auto &row : rows) {
        // The empty entries are the places to be filled. Both shapes are symmetric about the
        // centre, so the bottom and right middles have to be the negatives of the top and left
        // ones.
        std::vector<AeFacePoint> p = { { row.w, row.h },   {}, { -row.w, row.h }, {},
                                       { -row.w, -row.h }, {}, { row.w, -row.h }, {} };
        smoothContour(p.data(), 8, 4, row.s);
        EXPECT_NEAR(p[1].x, 0.0f, 1e-5) << row.name;
        EXPECT_NEAR(p[1].y, row.topMiddleY, 1e-5) << row.name;
        EXPECT_NEAR(p[3].x, row.leftMiddleX, 1e-5) << row.name;
        EXPECT_NEAR(p[3].y, 0.0f, 1e-5) << row.name;
        EXPECT_NEAR(p[5].y, -row.topMiddleY, 1e-5) << row.name;
        EXPECT_NEAR(p[7].x, -row.leftMiddleX, 1e-5) << row.name;
    }
}

// Ten does not divide by four, so the places are i * 10 / 4 rounded down: 0, 2.5, 5 and 7.5 become
// 0, 2, 5 and 7. The edges then have one or two points between their ends.
TEST(AeSmoothContour, ControlsTakeEvenlySpacedPlaces)
{
    // Ten points from four controls: the controls are points 0, 2, 5 and 7 and stay there.
    std::vector<AeFacePoint> p(10);
    for (int i = 0; i < 10; ++i) {
        // The points lie on a circle, a tenth of a turn apart. A point between two controls is
        // thus off the chord at first and has to be moved to pass the check below.
        p[size_t(i)] = { std::cos(i * 0.6283185f), std::sin(i * 0.6283185f) };
    }
    const std::vector<AeFacePoint> before = p;
    smoothContour(p.data(), 10, 4, 0.0f);
    for (int place : { 0, 2, 5, 7 }) {
        EXPECT_EQ(p[size_t(place)].x, before[size_t(place)].x) << place;
        EXPECT_EQ(p[size_t(place)].y, before[size_t(place)].y) << place;
    }
    EXPECT_NEAR(crossFromSegment(before[5], before[7], p[6]), 0.0f, 1e-6);
    // Points 8 and 9 belong to the closing edge, which runs from control 7 back to point 0.
    EXPECT_NEAR(crossFromSegment(before[7], before[0], p[8]), 0.0f, 1e-6);
    EXPECT_NEAR(crossFromSegment(before[7], before[0], p[9]), 0.0f, 1e-6);
}

// With as many controls as points there is nothing in between to fill; the other two rows give no
// usable spacing. The contour has 8 points in each row, and the smoothness of 0.5 would move some
// of them if the call did anything.
TEST(AeSmoothContour, CountsItCannotUseChangeNothing)
{
    const struct
    {
        const char *name;
        int count;
        int controls;
    } rows[] = {
        { "no controls", 8, 0 },
        { "more controls than points", 4, 8 },
        { "every point a control", 8, 8 },
    };
    for (const auto &row : rows) {
        std::vector<AeFacePoint> p = squareContour(8);
        const std::vector<AeFacePoint> before = p;
        smoothContour(p.data(), row.count, row.controls, 0.5f);
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].x, before[i].x) << row.name << " " << i;
            EXPECT_EQ(p[i].y, before[i].y) << row.name << " " << i;
        }
    }
}
