// Face boxes: priors, decoding, merging and the sharpened region around a face.
#include "FaceGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qv_faceenhance;

// Follows a face through the geometry steps: prior boxes on a grid, scores and offsets decoded
// against them into pixel boxes, overlapping boxes merged, then a region cut around one box and
// sharpening factors chosen. Box corners are inclusive, so 0 to 99 is 100 pixels wide. The state
// carried from one call to the next is the list of remembered boxes that the caller hands to
// mergeBoxes.
TEST(FacePriors, SevenHundredAndEightInStrideOrder)
{
    // buildPriors prints while it runs, so the capture has to start before the call.
    testing::internal::CaptureStdout();
    const std::vector<Prior> priors = buildPriors();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "8\n16\n32\n64\n8\n16\n32\n64\n");
    // Stride 8 alone gives 16 x 12 cells with three sizes, 576 priors. The check is fatal because
    // index 707 is read below.
    ASSERT_EQ(priors.size(), 708u);
    // Stride 8, cell (0, 0), sizes 10, 16, 24.
    EXPECT_FLOAT_EQ(priors[0].cx, 0.5f / 16);
    EXPECT_FLOAT_EQ(priors[0].cy, 0.5f / 12);
    EXPECT_FLOAT_EQ(priors[1].w, 16.0f / 128);
    EXPECT_FLOAT_EQ(priors[2].h, 24.0f / 96);
    // The last stride-64 cell: y = 1 of fh = ceil(1.5) = 2, so cy = 1.5 / 1.5 = 1.
    EXPECT_FLOAT_EQ(priors[707].cx, 1.5f / 2);
    EXPECT_FLOAT_EQ(priors[707].cy, 1.0f);
    EXPECT_FLOAT_EQ(priors[707].w, 1.0f); // 256 / 128, clamped
}

TEST(FaceBoxes, DecodedWithTheVariancesInPixelsOfThePicture)
{
    const std::vector<Prior> priors { { 0.5f, 0.5f, 0.5f, 0.5f },
                                      { 0.2f, 0.2f, 0.1f, 0.1f },
                                      { 0.5f, 0.5f, 0.5f, 0.5f } };
    // Two scores per prior, the second being the face's: 0.9, 0.95 and 0.7.
    const float scores[] = { 0.1f, 0.9f, 0.0f, 0.95f, 0.3f, 0.7f };
    // Four offsets per prior. The centre moves by offset * 0.1 * prior size, so cx = 0.5 + 0.05 =
    // 0.55; the size grows by exp(0.2 * offset), so log(2) / 0.2 doubles the width to 1.
    const float boxes[] = { 1.0f, -1.0f, std::log(2.0f) / 0.2f, 0.0f, 0, 0, 0, 0, 0, 0, 0, 0 };
    const std::vector<FaceBox> decoded = decodeBoxes(scores, boxes, priors, 640, 360);
    // The second prior is too small (0.01 < 0.05), the third not likely enough.
    ASSERT_EQ(decoded.size(), 1u);
    const float cx = 0.5f + 0.1f * 0.5f, cy = 0.5f - 0.1f * 0.5f;
    EXPECT_NEAR(decoded[0].x1, 640 * (cx - 0.5f), 1e-3);
    // 0.55 + 0.5 = 1.05 passes the right edge, so x2 is clamped to 640.
    EXPECT_NEAR(decoded[0].x2, 640 * std::min(cx + 0.5f, 1.0f), 1e-3);
    EXPECT_NEAR(decoded[0].y1, 360 * (cy - 0.25f), 1e-3);
    EXPECT_NEAR(decoded[0].y2, 360 * (cy + 0.25f), 1e-3);
    EXPECT_FLOAT_EQ(decoded[0].score, 0.9f);
}

TEST(FaceBoxes, OverlappingBoxesMergeByTheirScoreWeights)
{
    std::vector<FaceBox> remembered;
    const std::vector<FaceBox> merged = mergeBoxes(
        { { 0, 0, 99, 99, 0.9f }, { 10, 0, 109, 99, 0.85f }, { 300, 300, 399, 399, 0.99f } },
        &remembered);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_FLOAT_EQ(merged[0].x1, 300); // highest score first
    // Weights are exp(score) over the group's sum, here about 0.512 and 0.488, which puts the
    // merged x1 near 4.88.
    const float w0 = std::exp(0.9f) / (std::exp(0.9f) + std::exp(0.85f));
    EXPECT_NEAR(merged[1].x1, w0 * 0 + (1 - w0) * 10, 1e-4);
    EXPECT_NEAR(merged[1].score, w0 * 0.9f + (1 - w0) * 0.85f, 1e-5);
    ASSERT_EQ(remembered.size(), 2u);

    // Next frame: a box moved by one pixel leans on the remembered one.
    std::vector<FaceBox> previous { { 0, 0, 99, 99, 0.9f } };
    const std::vector<FaceBox> steady = mergeBoxes({ { 1, 0, 100, 99, 0.9f } }, &previous);
    // The boxes share 99 of 101 columns; that overlap is the weight of the remembered box, so x1
    // moves only to about 0.02.
    const float f = 99.0f / 101.0f;
    EXPECT_NEAR(steady[0].x1, f * 0 + (1 - f) * 1, 1e-4);
    // With a gap on both axes the raw extents are -10 and -10, whose product is a positive 100;
    // the result must still be 0.
    EXPECT_EQ(overlap({ 0, 0, 9, 9, 0 }, { 20, 20, 29, 29, 0 }), 0.0f);
}

struct RegionCase
{
    const char *label;
    FaceBox box;
    int width, height;
    bool valid;
    // Compared only when valid is true.
    int left, top, w, h;
};

class FaceRegions : public testing::TestWithParam<RegionCase>
{
};

TEST_P(FaceRegions, FitThePictureAndTheWorkPlanes)
{
    const RegionCase &c = GetParam();
    const FaceRegion r = regionFor(c.box, c.width, c.height);
    EXPECT_EQ(r.valid, c.valid);
    if (!c.valid)
        return;
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
    EXPECT_EQ(r.width, c.w);
    EXPECT_EQ(r.height, c.h);
    EXPECT_LE(r.left + r.width, c.width);
    EXPECT_LE(r.top + r.height, c.height);
}

// Heights follow the same rule as widths: 8 * floor(360 / 16) = 176, centred on the box, so
// "narrow" starts at 125 - 88 = 37. "wholeFace" is larger than that minimum and keeps its own size
// in steps of 8, hence 296. The labels become test names, so they hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Boxes, FaceRegions,
    testing::Values(
        // A narrow box still gets 8 * floor(width / 16) columns: 8 * 40 = 320.
        RegionCase { "narrow", { 300, 100, 340, 150, 1 }, 640, 360, true, 160, 37, 320, 176 },
        // Near the right edge the region ends exactly at the picture's edge.
        RegionCase { "rightEdge", { 600, 100, 639, 200, 1 }, 640, 360, true, 320, 62, 320, 176 },
        RegionCase { "leftTop", { 0, 0, 20, 20, 1 }, 640, 360, true, 0, 0, 320, 176 },
        RegionCase { "wholeFace", { 100, 50, 500, 350, 1 }, 640, 360, true, 100, 52, 400, 296 },
        // 1080p: a face over most of the frame needs more than the work planes hold.
        RegionCase { "hugeFace1080p", { 0, 0, 1919, 1079, 1 }, 1920, 1080, false, 0, 0, 0, 0 },
        RegionCase {
            "corner1080p", { 1500, 800, 1919, 1079, 1 }, 1920, 1080, true, 960, 544, 960, 536 },
        RegionCase { "tinyPicture", { 0, 0, 8, 8, 1 }, 16, 16, false, 0, 0, 0, 0 }),
    [](const testing::TestParamInfo<RegionCase> &info) { return std::string(info.param.label); });

TEST(FaceSharpenMode, FollowsTheFrameSize)
{
    EXPECT_EQ(sharpenMode(640 * 360, 320 * 176), 0);
    EXPECT_FLOAT_EQ(sharpenPair(0).a, 1.5f);
    EXPECT_FLOAT_EQ(sharpenPair(0).b, 0.5f);
    EXPECT_EQ(sharpenMode(1280 * 720, 1000), 4);
    EXPECT_FLOAT_EQ(sharpenPair(4).a, 2.2f);
    // At 640 x 480 the region's area decides too: a region as large as the frame gives mode 2, a
    // small one mode 3.
    EXPECT_EQ(sharpenMode(640 * 480, 640 * 480), 2);
    EXPECT_FLOAT_EQ(sharpenPair(2).b, 0.6f);
    EXPECT_EQ(sharpenMode(640 * 480, 1000), 3);
    EXPECT_FLOAT_EQ(sharpenPair(3).a, 1.8f);
    EXPECT_EQ(sharpenMode(1366 * 768, 1000), 5);
    EXPECT_FLOAT_EQ(sharpenPair(5).a, 1.5f);
}
