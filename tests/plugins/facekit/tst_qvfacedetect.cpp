// The face detector: decoding and suppression maths, then whole frames through the fixture
// bundle, whose detector emits scripted maps (frames described in gen_facekit_bundles.py).
#include "FaceBoxDecoding.h"
#include "FaceKitBundle.h"
#include "QvFaceDetect.h"
#include "support/facekit/QvFaceDetectTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using FaceBoxDecoding::Anchor;

// Builds a candidate with inclusive corners, so box(60, 44, 99, 83, ...) is 40 x 40. It carries
// one hit, as a freshly decoded box does.
DetectionBox box(int left, int top, int right, int bottom, float score)
{
    DetectionBox b;
    b.left = left;
    b.top = top;
    b.right = right;
    b.bottom = bottom;
    b.score = score;
    b.hits = 1;
    return b;
}

// --- Decoding -------------------------------------------------------------------------

// A 3 x 2 grid of one stride: two score planes, eight distance planes.
struct Maps
{
    // Each plane holds one value for every cell, 3 x 2 = 6 of them, and the planes follow one
    // another in a single array.
    static constexpr int W = 3, H = 2, Plane = W * H;
    std::vector<float> scores = std::vector<float>(2 * Plane, 0.0f);
    std::vector<float> boxes = std::vector<float>(8 * Plane, 0.0f);

    // Fills one cell of one anchor: its score in the anchor's score plane and its four distances
    // in planes 4 * anchor to 4 * anchor + 3. For anchor 1 and cell (0, 1) the cell index is 3, so
    // the score lands at 6 + 3 = 9 and d2 at 6 * 6 + 3 = 39.
    void set(int anchor, int x, int y, float score, float d0, float d1, float d2, float d3)
    {
        const int at = y * W + x;
        scores[size_t(anchor * Plane + at)] = score;
        const float d[4] = { d0, d1, d2, d3 };
        for (int i = 0; i < 4; ++i)
            boxes[size_t((4 * anchor + i) * Plane + at)] = d[i];
    }
    // Decodes both anchors with the fixed threshold of 0.5. Cells that were never set keep a score
    // of 0 and so yield no box.
    std::vector<DetectionBox> decode(int stride, const Anchor anchors[2]) const
    {
        std::vector<DetectionBox> out;
        FaceBoxDecoding::decodeStride(scores.data(), boxes.data(), W, H, stride, anchors, 0.5f,
                                      out);
        return out;
    }
};

// The corners of both anchors average to (0, 0), so the cell point stays at (x, y) times the
// stride.
const Anchor kSymmetric[2] = { { -5, -5, 5, 5 }, { -9, -9, 9, 9 } };

// A score for a single cell, and whether a box should come of it.
struct ScoreCase
{
    const char *name;
    float score;
    bool decoded;
};

class DecodeScore : public ::testing::TestWithParam<ScoreCase>
{
};

TEST_P(DecodeScore, TheThresholdIsInclusive)
{
    Maps maps;
    // This is the only cell with a score, so the number of boxes directly answers whether it
    // passed.
    maps.set(0, 1, 1, GetParam().score, 1, 1, 1, 1);
    EXPECT_EQ(maps.decode(8, kSymmetric).size(), GetParam().decoded ? 1u : 0u);
}

// nextafter gives the largest float below 0.5, the closest value that must fail. Not-a-number
// compares false with everything, so it has to be dropped and not let through by an inverted test.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeScore,
    ::testing::Values(ScoreCase { "exactlyHalf", 0.5f, true },
                      ScoreCase { "justBelowHalf", std::nextafter(0.5f, 0.0f), false },
                      ScoreCase { "one", 1.0f, true }, ScoreCase { "zero", 0.0f, false },
                      ScoreCase { "notANumber", std::numeric_limits<float>::quiet_NaN(), false }),
    [](const ::testing::TestParamInfo<ScoreCase> &info) { return info.param.name; });

TEST(FaceBoxDecoding, DistancesAreInStridesFromTheCellPoint)
{
    Maps maps;
    // Cell (2, 1) of stride 8: the point (16, 8).
    maps.set(0, 2, 1, 0.75f, 1.0f, 2.0f, 3.0f, 4.5f);
    // Anchor 1 reads the planes 4 to 7.
    maps.set(1, 0, 1, 0.6f, 0.5f, 0.25f, 1.0f, 1.0f);
    // Boxes come out anchor by anchor: anchor 0 is first although its cell (2, 1) lies later in
    // the grid than cell (0, 1) of anchor 1.
    const std::vector<DetectionBox> out = maps.decode(8, kSymmetric);
    ASSERT_EQ(out.size(), 2u);
    // The distances are taken from the point toward left and top and added toward right and
    // bottom: 16 - 1 x 8 = 8, 8 - 2 x 8 = -8, 16 + 3 x 8 = 40 and 8 + 4.5 x 8 = 44. The negative
    // top shows that decoding does not clip to the frame.
    EXPECT_EQ(out[0].left, 8);
    EXPECT_EQ(out[0].top, -8);
    EXPECT_EQ(out[0].right, 40);
    EXPECT_EQ(out[0].bottom, 44);
    EXPECT_FLOAT_EQ(out[0].score, 0.75f);
    EXPECT_EQ(out[0].hits, 1);
    EXPECT_EQ(out[1].left, -4);
    EXPECT_EQ(out[1].top, 6);
    EXPECT_EQ(out[1].right, 8);
    EXPECT_EQ(out[1].bottom, 16);
}

TEST(FaceBoxDecoding, AnOffCentreAnchorMovesTheCellPointAndCoordinatesTruncate)
{
    Maps maps;
    // The corners of the first anchor average to (2, 0), which is the shift added to the cell
    // point.
    const Anchor shifted[2] = { { -4, -2, 8, 2 }, { -9, -9, 9, 9 } };
    maps.set(0, 1, 0, 0.9f, 0.3f, 0.3f, 0.3f, 0.3f);
    const std::vector<DetectionBox> out = maps.decode(16, shifted);
    ASSERT_EQ(out.size(), 1u);
    // Cell point (16 + 2, 0 + 0); 0.3 x 16 = 4.8.
    EXPECT_EQ(out[0].left, 13);
    // 0 - 4.8 is cut toward zero and gives -4, where rounding down would give -5.
    EXPECT_EQ(out[0].top, -4);
    EXPECT_EQ(out[0].right, 22);
    EXPECT_EQ(out[0].bottom, 4);
}

TEST(FaceBoxDecoding, NonsenseDistancesGiveBoundedBoxes)
{
    Maps maps;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Converting a float that is out of range or not a number to int is undefined in C++, so the
    // values must be bounded before the conversion. The cell point is (0, 0), which leaves the
    // sign of each result to the distance alone.
    maps.set(0, 0, 0, 0.9f, 1e30f, -1e30f, nan, std::numeric_limits<float>::infinity());
    const std::vector<DetectionBox> out = maps.decode(32, kSymmetric);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].left, -1024);
    // Top is the point minus the distance, so a huge negative distance ends at the upper bound.
    EXPECT_EQ(out[0].top, 1024);
    EXPECT_EQ(out[0].right, -1024); // not a number: any bound will do, this one is ours
    EXPECT_EQ(out[0].bottom, 1024);
}

// --- Suppression ----------------------------------------------------------------------

TEST(FaceBoxDecoding, OverlapOfExactlyTheThresholdIsSuppressed)
{
    // 40 x 40 and a 32 x 20 box inside it: 640 / 1600 = 0.4.
    std::vector<DetectionBox> boxes { box(60, 44, 99, 83, 0.9f), box(60, 44, 91, 63, 0.8f),
                                      box(60, 44, 91, 62, 0.7f) };
    EXPECT_FLOAT_EQ(FaceBoxDecoding::overlapRatio(boxes[0], boxes[1]), 0.4f);
    // Box 1 goes because its ratio reaches the limit. Box 2 covers 32 x 19 = 608 of 1600, or 0.38,
    // and stays. It overlaps box 1 by 0.95, but a box already removed suppresses nothing.
    FaceBoxDecoding::suppress(boxes, 0.4f);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FLOAT_EQ(boxes[1].score, 0.7f);
}

TEST(FaceBoxDecoding, NeighbouringRemovalsAreAllSeen)
{
    // Boxes 1 and 2 both overlap box 0; box 3 is apart.  Removing box 1 moves box 2 into
    // its place, which must still be compared.
    std::vector<DetectionBox> boxes { box(0, 0, 99, 99, 0.9f), box(0, 0, 99, 98, 0.8f),
                                      box(1, 0, 99, 99, 0.7f), box(300, 300, 340, 340, 0.6f) };
    // Both neighbours cover 9900 of the 10000 pixels, a ratio of 0.99. The list is already in
    // order of score, so the earlier box of a pair is the one that survives.
    FaceBoxDecoding::suppress(boxes, 0.4f);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FLOAT_EQ(boxes[0].score, 0.9f);
    EXPECT_FLOAT_EQ(boxes[1].score, 0.6f);
}

TEST(FaceBoxDecoding, SortPutsTheHighestScoreFirst)
{
    // The boxes are identical, so only the score can decide the order.
    std::vector<DetectionBox> boxes { box(0, 0, 1, 1, 0.5f), box(0, 0, 1, 1, 0.95f),
                                      box(0, 0, 1, 1, 0.7f) };
    FaceBoxDecoding::sortByScore(boxes);
    EXPECT_FLOAT_EQ(boxes[0].score, 0.95f);
    EXPECT_FLOAT_EQ(boxes[1].score, 0.7f);
    EXPECT_FLOAT_EQ(boxes[2].score, 0.5f);
}

// --- Whole frames through the fixture -------------------------------------------------

class FixtureDetector : public ::testing::Test
{
protected:
    // Loads the detector from the fixture bundle before each test, so each one starts with a fresh
    // model and an empty history.
    void SetUp() override
    {
        // The directory comes from the environment, with the working directory as the fallback.
        const char *dir = std::getenv("FACEKIT_BUNDLES");
        const std::string path = std::string(dir ? dir : ".") + "/fixture.bundle";
        // A failed ASSERT in SetUp makes the framework skip the test body, so no test runs on a
        // detector that was not loaded.
        ASSERT_EQ(FaceKitBundle::readFile(path.c_str(), &m_bytes), FaceKitBundle::Ok);
        ASSERT_EQ(m_bundle.parse(m_bytes.data(), m_bytes.size()), FaceKitBundle::Ok);
        ASSERT_EQ(detector.load(m_bundle.detectorModel(), m_bundle.detectorSize()),
                  QvFaceDetect::Ok);
    }

    // A grey I420 frame (plane 0 is all the detector reads).
    KitImage frame(int width, int height, int format = KitFormatI420, int bytesPerPixel = 1,
                   int stride = 0)
    {
        // A stride of 0 asks for rows without padding. Any other value is taken as the row length
        // in bytes and may exceed the pixels.
        const int rowBytes = stride ? stride : width * bytesPerPixel;
        m_pixels.assign(size_t(rowBytes) * size_t(height), 128);
        KitImage image;
        // The image only points at m_pixels. Another call to frame() refills that buffer, so an
        // image must not be used after a later one has been made.
        image.planes[0] = m_pixels.data();
        image.width = width;
        image.height = height;
        image.strides[0] = rowBytes;
        image.format = format;
        return image;
    }

    // Runs one frame from memory, with no texture. The result is cleared first, so nothing left
    // from an earlier frame can satisfy a check.
    int detect(const KitImage &image, FaceKitResult *result, int orientation = 0)
    {
        *result = FaceKitResult();
        return detector.detectFaces(&image, nullptr, image.width, image.height, orientation,
                                    result);
    }

    // Loads the same model again. This works at any time because the bundle and its bytes are
    // members that last as long as the fixture.
    int reload() { return detector.load(m_bundle.detectorModel(), m_bundle.detectorSize()); }

    QvFaceDetect detector;

private:
    std::vector<uint8_t> m_bytes;
    FaceKitBundle m_bundle;
    std::vector<uint8_t> m_pixels;
};

void expectBox(const DetectionBox &b, int left, int top, int right, int bottom, float score)
{
    EXPECT_EQ(b.left, left);
    EXPECT_EQ(b.top, top);
    EXPECT_EQ(b.right, right);
    EXPECT_EQ(b.bottom, bottom);
    EXPECT_FLOAT_EQ(b.score, score);
}

// The boxes handed to the caller keep their scores in a separate array, so this form has none to
// compare.
void expectBox(const KitBox &b, int left, int top, int right, int bottom)
{
    EXPECT_EQ(b.left, left);
    EXPECT_EQ(b.top, top);
    EXPECT_EQ(b.right, right);
    EXPECT_EQ(b.bottom, bottom);
}

TEST_F(FixtureDetector, A1280x720FrameFitsTo256AndScalesTheBoxesBackByFive)
{
    FaceKitResult result;
    // The longer side sets the scale, 1280 / 256 = 5, and 720 / 5 = 144 gives the input height.
    // The tensor is larger because its height goes up to the next multiple of 32, which is 160.
    ASSERT_EQ(detect(frame(1280, 720), &result), QvFaceDetect::Ok);
    EXPECT_EQ(QvFaceDetectTestAccess::inputWidth(detector), 256);
    EXPECT_EQ(QvFaceDetectTestAccess::inputHeight(detector), 144);
    EXPECT_EQ(QvFaceDetectTestAccess::tensorWidth(detector), 256);
    EXPECT_EQ(QvFaceDetectTestAccess::tensorHeight(detector), 160);
    EXPECT_FLOAT_EQ(QvFaceDetectTestAccess::scale(detector), 5.0f);
    EXPECT_FLOAT_EQ(QvFaceDetectTestAccess::rotation(detector), 0.0f);
    EXPECT_EQ(QvFaceDetectTestAccess::minFaceSize(detector), 80);

    // Highest score first; the box overlapping A by exactly 0.4 is gone, the one at
    // exactly 0.5 stays, the one just below 0.5 never came.
    const std::vector<DetectionBox> &c = QvFaceDetectTestAccess::candidates(detector);
    // The box c[2] lies inside c[1] and survives suppression: 156 x 91 pixels of 196 x 196 make a
    // ratio of about 0.37, under the limit of 0.4.
    ASSERT_EQ(c.size(), 5u);
    expectBox(c[0], 800, 320, 1120, 640, 0.95f);
    expectBox(c[1], 300, 220, 495, 415, 0.9f);
    expectBox(c[2], 300, 220, 455, 310, 0.7f);
    expectBox(c[3], 40, 400, 440, 680, 0.6f);
    expectBox(c[4], 950, 430, 1050, 530, 0.5f);

    // A new face needs 0.7: three are published, widened.
    ASSERT_EQ(result.faceCount, 3);
    EXPECT_FLOAT_EQ(result.scores[0], 0.95f);
    EXPECT_FLOAT_EQ(result.scores[1], 0.9f);
    EXPECT_FLOAT_EQ(result.scores[2], 0.7f);
    // The numbers fit a tenth of the width added on each side and 0.08 of the height added below,
    // rounded to the nearest pixel, with the top unchanged. For the first box: 800 - 32 = 768,
    // 1120 + 32 = 1152, and 640 + 25.6 gives 666.
    expectBox(result.boxes[0], 768, 320, 1152, 666);
    expectBox(result.boxes[1], 281, 220, 515, 431);
    expectBox(result.boxes[2], 285, 220, 471, 317);
}

TEST_F(FixtureDetector, OneMovingFaceIsPredictedOnEverySecondFrame)
{
    FaceKitResult result;
    // The same grey picture serves for every frame. The faces change because the fixture's model
    // steps through its script on each run, not because of the pixels.
    const KitImage image = frame(1280, 720);
    ASSERT_EQ(detect(image, &result), 0); // fixture frame 0: three faces
    ASSERT_EQ(result.faceCount, 3);
    ASSERT_EQ(detect(image, &result), 0); // frame 1: one face
    ASSERT_EQ(result.faceCount, 1);
    // Counter 2: one previous box, but only one box in the history: the network runs.
    ASSERT_EQ(detect(image, &result), 0); // frame 2
    ASSERT_EQ(result.faceCount, 1);
    ASSERT_EQ(detect(image, &result), 0); // frame 3
    ASSERT_EQ(result.faceCount, 1);
    const std::vector<DetectionBox> lastRun = QvFaceDetectTestAccess::candidates(detector);
    ASSERT_EQ(lastRun.size(), 1u);
    expectBox(lastRun[0], 580, 200, 830, 450, 0.9f);
    // Kept for comparison with the predicted frame, because the next call overwrites the result.
    const int32_t leftBefore = result.boxes[0].left;

    // Counter 4: predicted half a step on (the raw boxes moved 40 pixels a frame), the
    // network does not run.
    ASSERT_EQ(detect(image, &result), 0);
    ASSERT_EQ(result.faceCount, 1);
    EXPECT_GT(result.boxes[0].left, leftBefore);
    ASSERT_EQ(QvFaceDetectTestAccess::previousBoxes(detector).size(), 1u);
    // Half a step is 40 / 2 = 20 pixels, so the predicted left edge lies after 580 and no further
    // than 600. The prediction is also what the detector keeps as the previous box.
    EXPECT_GT(QvFaceDetectTestAccess::previousBoxes(detector)[0].left, 580);
    EXPECT_LE(QvFaceDetectTestAccess::previousBoxes(detector)[0].left, 600);
    // So the next run is the fixture's frame 4, which holds no face.
    ASSERT_EQ(detect(image, &result), 0);
    EXPECT_EQ(result.faceCount, 0);
    EXPECT_TRUE(QvFaceDetectTestAccess::candidates(detector).empty());
    // Predicted frames count too: six calls were made, although the network ran only five times.
    EXPECT_EQ(QvFaceDetectTestAccess::frameCounter(detector), 6u);
}

// A frame size and orientation with the geometry the detector should derive from them. The input
// size is the picture after scaling and turning, and the tensor size is what the network receives.
struct FitCase
{
    const char *name;
    int width, height, orientation;
    int inputWidth, inputHeight, tensorWidth, tensorHeight;
    float scale, rotation;
    int minFaceSize;
};

// WithParamInterface adds the parameter to an existing fixture. Deriving from TestWithParam as
// well would bring in a second Test base.
class FixtureFit : public FixtureDetector, public ::testing::WithParamInterface<FitCase>
{
};

TEST_P(FixtureFit, TheLongerSideBecomes256)
{
    const FitCase &c = GetParam();
    FaceKitResult result;
    // The frame has to be processed first, since the values read below are the ones the detector
    // worked out for it.
    ASSERT_EQ(detect(frame(c.width, c.height), &result, c.orientation), 0);
    EXPECT_EQ(QvFaceDetectTestAccess::inputWidth(detector), c.inputWidth);
    EXPECT_EQ(QvFaceDetectTestAccess::inputHeight(detector), c.inputHeight);
    EXPECT_EQ(QvFaceDetectTestAccess::tensorWidth(detector), c.tensorWidth);
    EXPECT_EQ(QvFaceDetectTestAccess::tensorHeight(detector), c.tensorHeight);
    EXPECT_FLOAT_EQ(QvFaceDetectTestAccess::scale(detector), c.scale);
    EXPECT_FLOAT_EQ(QvFaceDetectTestAccess::rotation(detector), c.rotation);
    EXPECT_EQ(QvFaceDetectTestAccess::minFaceSize(detector), c.minFaceSize);
}

// A quarter turn swaps the input sides, so 256 x 144 becomes 144 x 256, while the scale stays at
// 5. The last row enlarges: 100 / 256 = 0.390625, and 60 / 0.390625 = 153.6 is cut to 153. The
// smallest face is a fifth of the shorter side in the last two rows, 240 / 5 = 48 and 60 / 5 = 12,
// and 80 for the larger frames.
INSTANTIATE_TEST_SUITE_P(
    Table, FixtureFit,
    ::testing::Values(FitCase { "hd", 1280, 720, 0, 256, 144, 256, 160, 5.0f, 0.0f, 80 },
                      FitCase { "squareTurned90", 640, 640, 1, 256, 256, 256, 256, 2.5f, 90.0f,
                                80 },
                      FitCase { "hdTurned90", 1280, 720, 1, 144, 256, 160, 256, 5.0f, 90.0f, 80 },
                      FitCase { "hdTurned180", 1280, 720, 2, 256, 144, 256, 160, 5.0f, 180.0f, 80 },
                      FitCase { "hdTurned270", 1280, 720, 3, 144, 256, 160, 256, 5.0f, 270.0f, 80 },
                      FitCase { "qvga", 320, 240, 0, 256, 192, 256, 192, 1.25f, 0.0f, 48 },
                      FitCase { "small", 100, 60, 0, 256, 153, 256, 160, 0.390625f, 0.0f, 12 }),
    [](const ::testing::TestParamInfo<FitCase> &info) { return info.param.name; });

TEST_F(FixtureDetector, RowsWiderThanTheirPixelsAreRead)
{
    // A four-byte frame whose rows carry 64 bytes of padding.
    FaceKitResult result;
    EXPECT_EQ(detect(frame(320, 180, KitFormatRGBA, 4, 320 * 4 + 64), &result), 0);
    // 320 / 256 = 1.25 and 180 / 1.25 = 144, the same input size as for the 1280 x 720 frame.
    EXPECT_EQ(QvFaceDetectTestAccess::inputWidth(detector), 256);
    EXPECT_EQ(QvFaceDetectTestAccess::inputHeight(detector), 144);
    EXPECT_EQ(QvFaceDetectTestAccess::candidates(detector).size(), 5u);
}

TEST_F(FixtureDetector, AFormatChangeBetweenFramesReadsOnlyTheNewPlane)
{
    // Four bytes a pixel first, then a luma plane of one byte a pixel, held in a block of
    // exactly its size: a converter kept from the first frame would read four times past.
    FaceKitResult result;
    ASSERT_EQ(detect(frame(320, 180, KitFormatRGBA, 4), &result), 0);
    std::vector<uint8_t> luma(320 * 180, 90);
    KitImage image;
    image.planes[0] = luma.data();
    // Size and orientation match the first frame, so the format and the row length are the only
    // signs that the converter must change.
    image.width = 320;
    image.height = 180;
    image.strides[0] = 320;
    image.format = KitFormatNV12;
    EXPECT_EQ(detect(image, &result), 0);
    EXPECT_EQ(QvFaceDetectTestAccess::inputWidth(detector), 256);
}

TEST_F(FixtureDetector, RowsNarrowerThanTheirPixelsAreRefused)
{
    FaceKitResult result;
    KitImage image = frame(320, 180, KitFormatRGBA, 4);
    // One pixel short of a full row: 1276 bytes where 320 pixels of four bytes need 1280.
    image.strides[0] = 320 * 4 - 4;
    // The refusal is reported as 1, and neither faces nor candidates come out of the frame.
    EXPECT_EQ(detect(image, &result), 1);
    EXPECT_EQ(result.faceCount, 0);
    EXPECT_TRUE(QvFaceDetectTestAccess::candidates(detector).empty());
}

TEST_F(FixtureDetector, AReleasedDetectorLoadsAfreshWithNothingKept)
{
    FaceKitResult result;
    const KitImage image = frame(1280, 720);
    // Two frames are run so that the counter, the previous boxes and the model's script have all
    // moved on. Otherwise the checks after the reload would prove nothing.
    ASSERT_EQ(detect(image, &result), 0);
    ASSERT_EQ(detect(image, &result), 0);
    ASSERT_EQ(result.faceCount, 1);
    detector.release();
    EXPECT_FALSE(detector.isLoaded());
    // Releasing drops the model, so frames are turned away until load() is called again.
    EXPECT_EQ(detect(image, &result), QvFaceDetect::NoModel);
    ASSERT_EQ(reload(), QvFaceDetect::Ok);
    EXPECT_EQ(QvFaceDetectTestAccess::frameCounter(detector), 0u);
    EXPECT_TRUE(QvFaceDetectTestAccess::previousBoxes(detector).empty());
    // A fresh model starts its script again: frame 0's three faces.
    ASSERT_EQ(detect(image, &result), 0);
    EXPECT_EQ(result.faceCount, 3);
}

// Stands in for the off-screen read-back: grey pixels, the sizes it was asked for.
class GreyReader : public KitTextureReader
{
public:
    // The detector takes ownership of the reader, so the sizes are written to integers that belong
    // to the test. Those must outlive every read. The answer is what read() returns, with 0 for
    // success.
    GreyReader(int *width, int *height, int answer = 0)
        : m_width(width)
        , m_height(height)
        , m_answer(answer)
    { }
    int read(const KitTexture &, int width, int height, uint8_t *rgba) override
    {
        *m_width = width;
        *m_height = height;
        // The buffer passed in has to hold four bytes for each pixel of the size requested.
        std::fill_n(rgba, size_t(width) * size_t(height) * 4, uint8_t(128));
        return m_answer;
    }

private:
    int *m_width;
    int *m_height;
    int m_answer;
};

TEST_F(FixtureDetector, ATextureIsReadBackAtTheNetworkSizeAndScaledBack)
{
    int width = 0, height = 0;
    // The reader has to be set before the frame, because the detector uses it to get at the pixels
    // of a texture.
    detector.setTextureReader(std::make_unique<GreyReader>(&width, &height));
    const KitTexture texture { 1280, 720, 7, 1 };
    FaceKitResult result;
    ASSERT_EQ(detector.detectFaces(nullptr, &texture, 1280, 720, 0, &result), 0);
    // The reader is asked for 256 x 144 and not for the full 1280 x 720, so the shrinking happens
    // in the read-back.
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 144);
    EXPECT_EQ(QvFaceDetectTestAccess::inputWidth(detector), 256);
    EXPECT_EQ(QvFaceDetectTestAccess::inputHeight(detector), 144);
    // The scale still relates to the full texture, 1280 / 256, so the boxes come back in its
    // coordinates and equal those of the frame from memory.
    EXPECT_FLOAT_EQ(QvFaceDetectTestAccess::scale(detector), 5.0f);
    ASSERT_EQ(QvFaceDetectTestAccess::candidates(detector).size(), 5u);
    expectBox(QvFaceDetectTestAccess::candidates(detector)[0], 800, 320, 1120, 640, 0.95f);
    EXPECT_EQ(result.faceCount, 3);
}

TEST_F(FixtureDetector, ATextureThatCannotBeReadFindsNothing)
{
    int width = 0, height = 0;
    // The third argument makes every read answer 3, which is a failure.
    detector.setTextureReader(std::make_unique<GreyReader>(&width, &height, 3));
    const KitTexture texture { 640, 480, 7, 1 };
    FaceKitResult result;
    // A failed read still answers 0: the caller sees a valid frame with no faces, unlike the 1 for
    // a missing input.
    EXPECT_EQ(detector.detectFaces(nullptr, &texture, 640, 480, 0, &result), 0);
    EXPECT_EQ(width, 256);
    // The size was worked out before the read failed: 640 / 256 = 2.5 and 480 / 2.5 = 192.
    EXPECT_EQ(height, 192);
    EXPECT_EQ(result.faceCount, 0);
    EXPECT_TRUE(QvFaceDetectTestAccess::candidates(detector).empty());
}

TEST_F(FixtureDetector, AFrameWithoutInputAnswersOne)
{
    FaceKitResult result;
    // With neither an image nor a texture there is nothing to analyse, and the answer is 1 even
    // though a model is loaded.
    EXPECT_EQ(detector.detectFaces(nullptr, nullptr, 640, 480, 0, &result), 1);
    EXPECT_EQ(result.faceCount, 0);
}

TEST(QvFaceDetect, WithoutAModelAFrameAnswersFiveAndLeavesTheResult)
{
    QvFaceDetect detector;
    std::vector<uint8_t> pixels(64 * 48, 0);
    KitImage image;
    image.planes[0] = pixels.data();
    image.width = 64;
    image.height = 48;
    FaceKitResult result;
    // An arbitrary count that no run on this frame would produce, so finding it again shows that
    // the result was left alone.
    result.faceCount = 7;
    EXPECT_EQ(detector.detectFaces(&image, nullptr, 64, 48, 0, &result), QvFaceDetect::NoModel);
    EXPECT_EQ(result.faceCount, 7);
    // A frame turned away for want of a model is not counted, so the first real frame still starts
    // at 0.
    EXPECT_EQ(QvFaceDetectTestAccess::frameCounter(detector), 0u);
}

} // namespace
