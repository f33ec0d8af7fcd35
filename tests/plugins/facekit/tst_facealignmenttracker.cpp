// The landmark stage on frames in memory, with scripted networks: loading, the landmark
// mapping, faces overhanging the frame (AddressSanitizer watches the reads), skipped faces
// and the pose of the frontal fixture.
#include "FaceAlignmentTracker.h"
#include "HeadPoseEstimator.h"
#include "support/facekit/FrontalFaceFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using facekittest::frontalAlignerModel;
using facekittest::frontalFacePoints106;
using facekittest::scriptedAlignerModel;
using qvnntest::QvnnModelBuilder;

// Turns the radians of the pose estimator into degrees. It is spelled out because M_PI is not part
// of standard C++.
constexpr double Pi = 3.14159265358979323846;

// A frame whose planes are separate, exactly sized heap blocks.
struct Frame
{
    // These vectors own the pixels and image only points into them. A copied Frame would still
    // point at the planes of its source, so pass frames by reference and keep them alive while
    // image is in use.
    std::vector<uint8_t> planes[3];
    KitImage image;

    // stride is in bytes. With 0 the rows are packed, and the 0 is passed on in image.strides[0]
    // rather than the computed row length.
    Frame(int format, int width, int height, int stride = 0)
    {
        const int bpp = kitBytesPerPixel(format);
        const int rowBytes = stride > 0 ? stride : width * bpp;
        planes[0].assign(size_t(rowBytes) * size_t(height), 90);
        if (bpp == 1) {
            // Plane 1 has room for the interleaved chroma pairs of NV12 and NV21, two bytes for
            // each 2 x 2 block. I420 uses the same allocation and finds its second chroma plane in
            // plane 2.
            planes[1].assign(size_t(width / 2) * size_t(height / 2) * 2, 128);
            planes[2].assign(size_t(width / 2) * size_t(height / 2), 128);
        }
        // Packed formats leave planes 1 and 2 empty, and these are handed over as null pointers.
        for (int i = 0; i < 3; ++i)
            image.planes[i] = planes[i].empty() ? nullptr : planes[i].data();
        image.width = width;
        image.height = height;
        image.strides[0] = stride;
        image.format = format;
    }
};

// Holds everything alignFace writes, filled beforehand with marker values so that a test can tell
// a skipped face from a written one.
struct Output
{
    // The points are stored as x, y pairs: point i has its x at 2 * i and its y at 2 * i + 1.
    int32_t landmarks[2 * 106];
    int cropWidth = -7;
    int cropHeight = -7;
    uint8_t states[3] = { 9, 9, 9 };

    Output()
    {
        // The array has no initialiser of its own, so without this loop untouched() would read
        // indeterminate values.
        for (int32_t &v : landmarks)
            v = -1;
    }
    // True while each field still holds its marker. These values must stay in step with the
    // initialisers and the constructor; changing one side alone makes the check fail on outputs
    // nobody wrote.
    bool untouched() const
    {
        for (int32_t v : landmarks)
            if (v != -1)
                return false;
        return cropWidth == -7 && cropHeight == -7 && states[0] == 9 && states[1] == 9
            && states[2] == 9;
    }
};

// Returns the status unchecked, so the same helper serves the tests that expect a failure.
int align(FaceAlignmentTracker &tracker, const KitImage &frame, const KitBox &box, Output &out,
          int orientation = 0)
{
    return tracker.alignFace(&frame, orientation, box, out.landmarks, &out.cropWidth,
                             &out.cropHeight, out.states);
}

void loadModel(FaceAlignmentTracker &tracker, const std::vector<uint8_t> &model)
{
    // A failing ASSERT returns from this helper only; the calling test carries on with an unloaded
    // tracker and then fails at its first align.
    ASSERT_EQ(tracker.load(model.data(), unsigned(model.size())), FaceAlignmentTracker::LoadOk);
}

// The output is computed from a constant alone and no tensor is marked as input, so there is
// nowhere to feed the picture. The blob is otherwise built in the same way as a usable one.
std::vector<uint8_t> noInputModel()
{
    QvnnModelBuilder b(qvnntest::Float32);
    const uint16_t points = b.constant("points", 1, 1, 1, 196, std::vector<float>(196, 0.5f));
    const uint16_t out = b.tensor("output", qvnntest::Output, 1, 1, 1, 1);
    b.op(qvnntest::Fixture, { points }, out);
    return b.blob();
}

// A network fixed to one-channel 4 x 4 input: it cannot take a 112 x 112 picture.
std::vector<uint8_t> fixedInputModel()
{
    QvnnModelBuilder b(qvnntest::Float32);
    const uint16_t in = b.tensor("input", qvnntest::Input, 1, 1, 4, 4);
    const uint16_t w = b.constant("w", 1, 1, 1, 1, { 1.0f });
    const uint16_t out = b.tensor("output", qvnntest::Output, 1, 1, 1, 1);
    b.op(qvnntest::Conv2d, { in, w }, out, { 0, 0 });
    return b.blob();
}

TEST(FaceAlignmentLoad, RefusedModels)
{
    const std::vector<uint8_t> garbage(64, 0x5a);
    const std::vector<uint8_t> noInput = noInputModel();
    const std::vector<uint8_t> fixedInput = fixedInputModel();
    struct Case
    {
        const char *name;
        // Points at the vectors declared above, which must outlive the table.
        const std::vector<uint8_t> *bytes;
        int expected;
    } cases[] = {
        { "garbage", &garbage, FaceAlignmentTracker::LoadRejected },
        { "noInput", &noInput, FaceAlignmentTracker::LoadRejected },
        { "cannotTake112", &fixedInput, FaceAlignmentTracker::LoadRejected },
    };
    for (const Case &c : cases) {
        // A new tracker for each case keeps one refused model from influencing the next.
        FaceAlignmentTracker tracker;
        EXPECT_EQ(tracker.load(c.bytes->data(), unsigned(c.bytes->size())), c.expected) << c.name;
        EXPECT_FALSE(tracker.isLoaded()) << c.name;
    }
    FaceAlignmentTracker tracker;
    // A null pointer with size 0 gets the same status as unusable bytes.
    EXPECT_EQ(tracker.load(nullptr, 0), FaceAlignmentTracker::LoadRejected);
}

TEST(FaceAlignmentLoad, SecondLoadKeepsTheFirstModel)
{
    FaceAlignmentTracker tracker;
    loadModel(tracker, scriptedAlignerModel(std::vector<float>(196, 0.25f)));
    const std::vector<uint8_t> other = scriptedAlignerModel(std::vector<float>(196, 0.75f));
    // Loading over a loaded model reports success but changes nothing. The landmark below tells
    // the models apart: on a box 40 px wide at x 0, the first gives 0.25 * 40 = 10 and the second
    // would give 30.
    EXPECT_EQ(tracker.load(other.data(), unsigned(other.size())), FaceAlignmentTracker::LoadOk);
    Frame frame(KitFormatRGBA, 64, 64);
    Output out;
    ASSERT_EQ(align(tracker, frame.image, { 0, 0, 40, 40 }, out), FaceAlignmentTracker::AlignOk);
    EXPECT_EQ(out.landmarks[0], 10);
}

TEST(FaceAlignmentTracker, UnloadedStageWritesNothing)
{
    FaceAlignmentTracker tracker;
    Frame frame(KitFormatRGBA, 64, 64);
    Output out;
    EXPECT_EQ(align(tracker, frame.image, { 0, 0, 40, 40 }, out),
              FaceAlignmentTracker::AlignNotLoaded);
    // The status is returned before any output is written, so a caller's earlier values survive.
    EXPECT_TRUE(out.untouched());
}

TEST(FaceAlignmentTracker, CentreOfTheCropLandsInTheBox)
{
    // A 100 x 120 box at (200, 150) of a four-byte frame: network point (0.5, 0.5) becomes
    // the landmark (250, 210), and the crop size given back is the box's.
    FaceAlignmentTracker tracker;
    loadModel(tracker, scriptedAlignerModel(std::vector<float>(196, 0.5f)));
    Frame frame(KitFormatRGBA, 640, 480);
    Output out;
    ASSERT_EQ(align(tracker, frame.image, { 200, 150, 300, 270 }, out),
              FaceAlignmentTracker::AlignOk);
    // The network gives 196 values, which are 98 x, y pairs, yet all 106 landmarks must be filled
    // from them.
    for (int i = 0; i < 106; ++i) {
        EXPECT_EQ(out.landmarks[2 * i], 250) << "point " << i;
        EXPECT_EQ(out.landmarks[2 * i + 1], 210) << "point " << i;
    }
    EXPECT_EQ(out.cropWidth, 100);
    EXPECT_EQ(out.cropHeight, 120);
}

TEST(FaceAlignmentTracker, EveryOrientationScalesByTheBox)
{
    // The crop's centre is the box's centre whichever way the frame is turned or mirrored.
    FaceAlignmentTracker tracker;
    loadModel(tracker, scriptedAlignerModel(std::vector<float>(196, 0.5f)));
    Frame frame(KitFormatRGBA, 640, 480);
    // The box is in the same coordinates for each code, and the crop size comes back as 100 x 120
    // even for a quarter turn: width and height are not swapped.
    for (int orientation = 0; orientation <= 5; ++orientation) {
        // A new Output for each pass keeps the results of one orientation from satisfying the
        // checks of the next.
        Output out;
        ASSERT_EQ(align(tracker, frame.image, { 200, 150, 300, 270 }, out, orientation),
                  FaceAlignmentTracker::AlignOk)
            << orientation;
        EXPECT_EQ(out.cropWidth, 100) << orientation;
        EXPECT_EQ(out.cropHeight, 120) << orientation;
        EXPECT_EQ(out.landmarks[0], 250) << orientation;
        EXPECT_EQ(out.landmarks[1], 210) << orientation;
    }
}

struct OverhangCase
{
    const char *name;
    int format;
    // Bytes per row, or 0 for packed rows.
    int stride;
    // In frame pixels; negative edges and edges past the frame size are part of the point of these
    // cases.
    KitBox box;
};

class FaceAlignmentOverhang : public ::testing::TestWithParam<OverhangCase>
{
};

// Faces partly outside the frame still get their landmarks, mapped as for any box.
TEST_P(FaceAlignmentOverhang, LandmarksFollowTheBox)
{
    const OverhangCase &c = GetParam();
    FaceAlignmentTracker tracker;
    loadModel(tracker, frontalAlignerModel());
    Frame frame(c.format, 160, 120, c.stride);
    Output out;
    ASSERT_EQ(align(tracker, frame.image, c.box, out), FaceAlignmentTracker::AlignOk);
    // The size comes from the whole box, not from the part that lies inside the frame. Clipping
    // the box first would shift and squeeze the landmarks.
    const int w = c.box.right - c.box.left, h = c.box.bottom - c.box.top;
    EXPECT_EQ(out.cropWidth, w);
    EXPECT_EQ(out.cropHeight, h);
    const std::vector<float> p = frontalFacePoints106();
    // Compares the landmarks that the pose estimator uses, looked up through its own table so that
    // the test follows any change to it.
    for (int k = 0; k < HeadPoseEstimator::ModelPointCount; ++k) {
        const int i = HeadPoseEstimator::landmarkOfModelPoint(k);
        // The offset is added before the cast, and the cast drops the fraction toward zero. For
        // rgbaLeft, a point at 0.305 gives 30.5 - 40 = -9.5 and so -9; casting first would give 30
        // - 40 = -10. The arithmetic is in float so that rounding agrees with the tracker.
        EXPECT_EQ(out.landmarks[2 * i], int32_t(p[size_t(2 * i)] * float(w) + float(c.box.left)))
            << "point " << i;
        EXPECT_EQ(out.landmarks[2 * i + 1],
                  int32_t(p[size_t(2 * i + 1)] * float(h) + float(c.box.top)))
            << "point " << i;
    }
}

// The frame is 160 x 120. In bgraPadded a row has 640 bytes of pixels and 64 of padding, in
// nv12Padded 160 and 32. The "Every" boxes stick out on all four sides: rgbaEvery is 220 x 180.
INSTANTIATE_TEST_SUITE_P(
    Edges, FaceAlignmentOverhang,
    ::testing::Values(OverhangCase { "rgbaLeft", KitFormatRGBA, 0, { -40, 20, 60, 100 } },
                      OverhangCase { "rgbaTop", KitFormatRGBA, 0, { 30, -50, 110, 50 } },
                      OverhangCase { "rgbaRight", KitFormatRGBA, 0, { 100, 10, 200, 110 } },
                      OverhangCase { "rgbaBottom", KitFormatRGBA, 0, { 40, 60, 140, 180 } },
                      OverhangCase { "rgbaEvery", KitFormatRGBA, 0, { -30, -30, 190, 150 } },
                      OverhangCase { "bgraPadded", KitFormatBGRA, 704, { 90, 70, 190, 170 } },
                      OverhangCase { "bgrEvery", KitFormatBGR, 0, { -10, -20, 170, 140 } },
                      OverhangCase { "rgbRight", KitFormatRGB, 0, { 120, 0, 220, 100 } },
                      OverhangCase { "i420Every", KitFormatI420, 0, { -20, -20, 180, 140 } },
                      OverhangCase { "i420BottomRight", KitFormatI420, 0, { 100, 80, 200, 180 } },
                      OverhangCase { "nv12Padded", KitFormatNV12, 192, { 80, 60, 200, 160 } },
                      OverhangCase { "nv21TopLeft", KitFormatNV21, 0, { -60, -60, 60, 60 } }),
    [](const ::testing::TestParamInfo<OverhangCase> &info) {
        return std::string(info.param.name);
    });

TEST(FaceAlignmentTracker, BoxOfNoSizeSkipsTheFace)
{
    FaceAlignmentTracker tracker;
    loadModel(tracker, frontalAlignerModel());
    Frame frame(KitFormatI420, 160, 120);
    // Zero width, zero height, and both edges reversed, which makes both sizes negative.
    const KitBox boxes[] = { { 50, 50, 50, 90 }, { 50, 50, 90, 50 }, { 90, 90, 50, 50 } };
    for (const KitBox &box : boxes) {
        Output out;
        EXPECT_EQ(align(tracker, frame.image, box, out), FaceAlignmentTracker::AlignNoCrop);
        // A skipped face must leave the crop size and the states alone too, not just the
        // landmarks.
        EXPECT_TRUE(out.untouched());
    }
    // The stage goes on with the next face.
    Output out;
    EXPECT_EQ(align(tracker, frame.image, { 40, 20, 120, 100 }, out),
              FaceAlignmentTracker::AlignOk);
}

TEST(FaceAlignmentTracker, NetworkWithoutEnoughPointsFailsTheFace)
{
    FaceAlignmentTracker tracker;
    // 100 values are too few for the landmark mapping, which other tests feed with 196. The model
    // itself loads; the shortage is reported per face, when its output is used.
    loadModel(tracker, scriptedAlignerModel(std::vector<float>(100, 0.5f)));
    Frame frame(KitFormatRGBA, 64, 64);
    Output out;
    EXPECT_EQ(align(tracker, frame.image, { 0, 0, 40, 40 }, out),
              FaceAlignmentTracker::AlignNetworkFailed);
    EXPECT_TRUE(out.untouched());
}

TEST(FaceAlignmentTracker, EachPixelFormatGetsItsOwnConverter)
{
    // A four-byte face first, then a luma crop larger than the starting buffer: read as
    // four bytes a pixel it would run past the crop.
    FaceAlignmentTracker tracker;
    loadModel(tracker, frontalAlignerModel());
    Frame rgba(KitFormatRGBA, 64, 64);
    Frame i420(KitFormatI420, 1200, 1000);
    Output out;
    ASSERT_EQ(align(tracker, rgba.image, { 0, 0, 40, 40 }, out), FaceAlignmentTracker::AlignOk);
    // The crop holds 1100 x 1000 = 1,100,000 bytes at one byte a pixel. Treated as RGBA it would
    // take 4,400,000, so a converter left over from the first face would overrun the buffer.
    ASSERT_EQ(align(tracker, i420.image, { 0, 0, 1100, 1000 }, out), FaceAlignmentTracker::AlignOk);
    // Going back to four bytes a pixel checks the switch in the other direction.
    ASSERT_EQ(align(tracker, rgba.image, { 10, 10, 50, 50 }, out), FaceAlignmentTracker::AlignOk);
}

TEST(FaceAlignmentTracker, FrontalFixtureFacesTheCamera)
{
    FaceAlignmentTracker tracker;
    loadModel(tracker, frontalAlignerModel());
    Frame frame(KitFormatI420, 640, 480);
    // A square box, 400 x 400, so the mapping scales x and y alike and keeps the proportions of
    // the face.
    const KitBox box { 120, 40, 520, 440 };
    Output out;
    ASSERT_EQ(align(tracker, frame.image, box, out), FaceAlignmentTracker::AlignOk);
    EXPECT_EQ(out.states[0], 0); // mouth closed
    EXPECT_EQ(out.states[1], 1); // eyes open
    EXPECT_EQ(out.states[2], 1);
    // The landmarks back in the crop, as the engine hands them to the pose fit.
    std::vector<float> normalised(2 * 106);
    // Undoes the mapping from crop to frame: a landmark at x 320 becomes (320 - 120) / 400 = 0.5.
    // Landmarks are whole pixels, so each coordinate can be off by up to 1/400 of the crop, which
    // is why the angles below get a tolerance of half a degree.
    for (int i = 0; i < 106; ++i) {
        normalised[size_t(2 * i)]
            = float(double(out.landmarks[2 * i] - box.left) / double(out.cropWidth));
        normalised[size_t(2 * i + 1)]
            = float(double(out.landmarks[2 * i + 1] - box.top) / double(out.cropHeight));
    }
    HeadPoseEstimator pose;
    // The angles are read only after a successful fit, hence the ASSERT.
    ASSERT_EQ(pose.solve(normalised.data(), 112, 112), 0);
    EXPECT_NEAR(-double(pose.yaw()) * 180 / Pi, 0.0, 0.5);
    EXPECT_NEAR(double(pose.roll()) * 180 / Pi, 0.0, 0.5);
    EXPECT_NEAR(double(pose.pitch()) * 180 / Pi, 0.0, 0.5);
}

TEST(FaceAlignmentTracker, ReleasedStageIsUnloaded)
{
    FaceAlignmentTracker tracker;
    loadModel(tracker, frontalAlignerModel());
    // Release returns the tracker to the state before any load: align reports AlignNotLoaded, and
    // a later load is accepted.
    tracker.release();
    EXPECT_FALSE(tracker.isLoaded());
    Frame frame(KitFormatRGBA, 64, 64);
    Output out;
    EXPECT_EQ(align(tracker, frame.image, { 0, 0, 40, 40 }, out),
              FaceAlignmentTracker::AlignNotLoaded);
    loadModel(tracker, frontalAlignerModel()); // and can be loaded again
    EXPECT_EQ(align(tracker, frame.image, { 0, 0, 40, 40 }, out), FaceAlignmentTracker::AlignOk);
}

} // namespace
