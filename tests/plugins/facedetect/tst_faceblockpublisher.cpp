// The face block's building and publication rules, the frame descriptions of the face
// interface's pixel formats and the expression measures, without loading the plug-in.
#include "FaceAttributes.h"
#include "FaceBlockPublisher.h"
#include "FaceFrameBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A kit result of count faces, face i with box (100 i, 10, 100 i + 50, 60) and every
// landmark at (100 i + 20 + p % 10, 30 + p % 7).
FaceKitResult kitResult(int count)
{
    // Coordinates are stored as x, y pairs. The yaw grows with the face index, so a test can tell
    // the faces' angles apart.
    FaceKitResult r;
    r.faceCount = count;
    for (int i = 0; i < count; ++i) {
        r.boxes[i] = { 100 * i, 10, 100 * i + 50, 60 };
        for (int p = 0; p < 106; ++p) {
            r.landmarks[i][2 * p] = 100 * i + 20 + p % 10;
            r.landmarks[i][2 * p + 1] = 30 + p % 7;
        }
        r.angles[i][0] = 5.0f + float(i); // yaw
        r.angles[i][1] = 10.0f; // roll
        r.angles[i][2] = -3.0f; // pitch
    }
    return r;
}

// Converts with a limit of 4 faces, a 640 x 480 frame and no mirroring; the expected values below
// rest on these settings.
AeFaceDetectInfo blockOf(int count)
{
    AeFaceDetectInfo block;
    FaceBlockPublisher::fromKitResult(kitResult(count), 4, 640, 480, false, 0, &block);
    return block;
}

TEST(FaceBlockPublisher, TheKitResultBecomesTheBlock)
{
    AeFaceDetectInfo block;
    FaceBlockPublisher::fromKitResult(kitResult(2), 4, 640, 480, false, 0, &block);
    ASSERT_EQ(block.faceCount, 2);
    EXPECT_EQ(block.faceRect[1].left, 100);
    EXPECT_EQ(block.faceRect[1].bottom, 60);
    // Face 1 has yaw 5 + 1 = 6, roll 10 and pitch -3; the block orders them roll, yaw, pitch.
    EXPECT_FLOAT_EQ(block.faceAngles[1][0], 190.0f); // roll + 180
    EXPECT_FLOAT_EQ(block.faceAngles[1][1], -6.0f); // minus yaw
    EXPECT_FLOAT_EQ(block.faceAngles[1][2], -3.0f);
    // The conversion assigns no identity: the id is -1 and the tag 0.
    EXPECT_EQ(block.faceId[0], -1);
    EXPECT_EQ(block.faceTag[0], 0);
    // Point 3 of face 1 lies at x = 100 + 20 + 3 = 123, y = 30 + 3 = 33.
    EXPECT_FLOAT_EQ(block.rawLandmarks[1][3].x, 123.0f);
    // The normalised points swap the axes: x is the raw y over the height, y the raw x over the
    // width.
    EXPECT_FLOAT_EQ(block.landmarks106[1][3].x, 33.0f / 480.0f);
    EXPECT_FLOAT_EQ(block.landmarks106[1][3].y, 123.0f / 640.0f);

    FaceBlockPublisher::fromKitResult(kitResult(2), 4, 640, 480, true, 0, &block);
    EXPECT_FLOAT_EQ(block.faceAngles[1][0], -10.0f); // mirrored: minus roll
    // When mirrored, the normalised x comes from the raw x over the width, taken from one.
    EXPECT_FLOAT_EQ(block.landmarks106[1][3].x, 1.0f - 123.0f / 640.0f);
}

TEST(FaceBlockPublisher, TheMaximumFaceCountLimitsTheBlock)
{
    const struct
    {
        // A limit of 0 still lets one face through, a limit above the number found changes
        // nothing, and no faces stay no faces.
        int kitFaces, maxFaces, published;
    } cases[] = { { 3, 4, 3 }, { 3, 2, 2 }, { 3, 0, 1 }, { 4, 9, 4 }, { 0, 4, 0 } };
    for (const auto &c : cases) {
        AeFaceDetectInfo block;
        FaceBlockPublisher::fromKitResult(kitResult(c.kitFaces), c.maxFaces, 640, 480, false, 0,
                                          &block);
        EXPECT_EQ(block.faceCount, c.published) << c.kitFaces << " " << c.maxFaces;
    }
}

TEST(FaceBlockPublisher, FacesAfterNoFacesAreSeenNow)
{
    AeFaceDetectInfo published;
    // Publishing depends on what the block held before, so it must start out reset with no faces.
    aeFaceInfoReset(published);
    FaceBlockPublisher::publish(&published, blockOf(2), 1000);
    EXPECT_EQ(published.faceCount, 2);
    // Both filled slots take the publishing time, while slot 2, past the count, keeps its zero.
    EXPECT_EQ(published.firstSeenMs[0], 1000);
    EXPECT_EQ(published.firstSeenMs[1], 1000);
    EXPECT_EQ(published.firstSeenMs[2], 0);
}

TEST(FaceBlockPublisher, FacesAfterFacesKeepTheirFirstSeenTime)
{
    AeFaceDetectInfo published;
    aeFaceInfoReset(published);
    FaceBlockPublisher::publish(&published, blockOf(1), 1000);
    AeFaceDetectInfo later = blockOf(3);
    // A changed edge shows that the rectangle is replaced although the first seen time is not.
    later.faceRect[0].left = 77;
    FaceBlockPublisher::publish(&published, later, 2000);
    EXPECT_EQ(published.faceCount, 3);
    EXPECT_EQ(published.faceRect[0].left, 77);
    // Going from one face to three is not a new appearance, because the previous count was not
    // zero.
    EXPECT_EQ(published.firstSeenMs[0], 1000);
    // Slots that were not published before keep their old time as well.
    EXPECT_EQ(published.firstSeenMs[2], 0);
}

TEST(FaceBlockPublisher, NoFaceOnlyDropsTheCount)
{
    AeFaceDetectInfo published;
    aeFaceInfoReset(published);
    FaceBlockPublisher::publish(&published, blockOf(2), 1000);
    FaceBlockPublisher::publish(&published, blockOf(0), 2000);
    EXPECT_EQ(published.faceCount, 0);
    // The old rectangles and times stay in place behind a count of zero, so readers must go by the
    // count.
    EXPECT_EQ(published.faceRect[1].left, 100);
    EXPECT_EQ(published.firstSeenMs[1], 1000);
    FaceBlockPublisher::publish(&published, blockOf(1), 3000);
    // The count was zero in between, so the face counts as new and 3000 replaces the kept 1000.
    EXPECT_EQ(published.firstSeenMs[0], 3000);
}

TEST(FaceBlockPublisher, ACallersBlockIsRenormalisedAndItsCountLimited)
{
    AeFaceDetectInfo caller = blockOf(2);
    // Spoils the normalised points, so that the expected values can only come from the raw ones.
    for (AeFacePoint &p : caller.landmarks106[0])
        p = { -5.0f, -5.0f };
    AeFaceDetectInfo published;
    FaceBlockPublisher::replace(&published, caller, 320, 240, false);
    EXPECT_EQ(published.faceCount, 2);
    // Raw point 3 of face 0 is (23, 33), now divided by the new 320 x 240 frame with the axes
    // swapped.
    EXPECT_FLOAT_EQ(published.landmarks106[0][3].x, 33.0f / 240.0f);
    EXPECT_FLOAT_EQ(published.landmarks106[0][3].y, 23.0f / 320.0f);

    // The caller's count is not taken as it stands: 1000 becomes the block's four faces and a
    // negative count becomes none.
    caller.faceCount = 1000;
    FaceBlockPublisher::replace(&published, caller, 320, 240, false);
    EXPECT_EQ(published.faceCount, 4);
    caller.faceCount = -3;
    FaceBlockPublisher::replace(&published, caller, 320, 240, false);
    EXPECT_EQ(published.faceCount, 0);
}

// One input format and stride with the description expected for it. A given stride of 0 asks for
// the stride to be derived from the width.
struct FrameCase
{
    int format;
    int stride; // given
    int kitFormat;
    int stride0;
    long plane1, plane2; // offsets from plane 0, -1 for none
    int stride1;
};

TEST(FaceFrameBuilder, EachFormatDescribesItsPlanes)
{
    // A 64 x 20 frame.
    const FrameCase cases[] = {
        { 0, 0, KitFormatBGRA, 256, -1, -1, 0 },
        { 1, 0, KitFormatBGRA, 256, -1, -1, 0 },
        { 2, 0, KitFormatRGBA, 256, -1, -1, 0 },
        { 3, 300, KitFormatBGRA, 300, -1, -1, 0 },
        { 4, 0, KitFormatNV21, 64, 1281, 1280, 64 },
        { 5, 0, KitFormatNV12, 64, 1280, 1281, 64 },
        { 6, 0, KitFormatI420, 64, 1280, 1280 + 320, 32 },
        { 6, 80, KitFormatI420, 80, 1600, 1600 + 400, 40 },
    };
    // Serves only as a base address: the expectations compare plane pointers with it and read no
    // pixels.
    static unsigned char pixels[4];
    for (const FrameCase &c : cases) {
        KitImage image;
        ASSERT_TRUE(FaceFrameBuilder::build(pixels, 64, 20, c.stride, c.format, true, &image))
            << c.format;
        EXPECT_EQ(image.format, c.kitFormat) << c.format;
        EXPECT_EQ(image.strides[0], c.stride0) << c.format;
        EXPECT_EQ(image.planes[1] ? image.planes[1] - pixels : -1, c.plane1) << c.format;
        EXPECT_EQ(image.planes[2] ? image.planes[2] - pixels : -1, c.plane2) << c.format;
        EXPECT_EQ(image.strides[1], c.stride1) << c.format;
    }
}

TEST(FaceFrameBuilder, UnknownFormatsAreRefusedAndAZeroStrideCanStay)
{
    static unsigned char pixels[4];
    KitImage image;
    // A marker value: a refused format must leave the caller's image untouched.
    image.width = 9;
    EXPECT_FALSE(FaceFrameBuilder::build(pixels, 64, 20, 0, 7, true, &image));
    EXPECT_FALSE(FaceFrameBuilder::build(pixels, 64, 20, 0, -1, true, &image));
    EXPECT_EQ(image.width, 9);
    // With the last flag false, a stride of 0 is passed on instead of becoming 256.
    ASSERT_TRUE(FaceFrameBuilder::build(pixels, 64, 20, 0, 0, false, &image));
    EXPECT_EQ(image.strides[0], 0);
}

// A face whose measures are known: mouth reference |P97 - P99| = 10, opening
// |P97 - P103| given; eyes with reference 10 and lid gap given.
AeFaceDetectInfo faceWith(float mouthOpening, float eyeGap)
{
    AeFaceDetectInfo block;
    aeFaceInfoReset(block);
    block.faceCount = 1;
    AeFacePoint *p = block.rawLandmarks[0];
    for (int k = 0; k < 106; ++k)
        p[k] = { 0.0f, 0.0f };
    p[97] = { 100.0f, 100.0f };
    p[99] = { 110.0f, 100.0f };
    p[103] = { 100.0f, 100.0f + mouthOpening };
    // Points 53, 54 and 57 form one eye and 59, 60 and 63 the other, with equal sizes, so both eye
    // measures must agree.
    p[53] = { 50.0f, 50.0f };
    p[54] = { 60.0f, 50.0f };
    p[57] = { 50.0f, 50.0f + eyeGap };
    p[59] = { 80.0f, 50.0f };
    p[60] = { 90.0f, 50.0f };
    p[63] = { 80.0f, 50.0f + eyeGap };
    // A head facing forward, so no correction for turning enters the ratios.
    block.faceAngles[0][1] = 0.0f;
    block.faceAngles[0][2] = 0.0f;
    return block;
}

TEST(FaceAttributes, MouthAndEyesFollowTheirRatios)
{
    const struct
    {
        // An opening of 7 over the reference 10 is a ratio of 0.7 and must give 0.5. The eye
        // measure is inverted: a gap of 0 means fully closed, 1.
        float opening, eyeGap, mouth, eyeClosed;
    } cases[] = {
        { 7.0f, 5.0f, 0.5f, 0.5f },
        { 0.0f, 0.0f, 0.0f, 1.0f },
        { 30.0f, 20.0f, 1.0f, 0.0f }, // clamped
    };
    for (const auto &c : cases) {
        const AeFaceDetectInfo block = faceWith(c.opening, c.eyeGap);
        float out[FaceAttributes::PerFace];
        FaceAttributes::measure(block, 0, out);
        EXPECT_NEAR(out[0], c.mouth, 1e-5) << c.opening;
        EXPECT_NEAR(out[3], c.eyeClosed, 1e-5) << c.eyeGap;
        EXPECT_NEAR(out[4], c.eyeClosed, 1e-5) << c.eyeGap;
        for (float v : out) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
    }
}

TEST(FaceAttributes, ATurnedHeadCountsTheShortenedDistanceAsLonger)
{
    AeFaceDetectInfo block = faceWith(3.5f, 5.0f);
    // The opening of 3.5 counts as 3.5 / 0.5 = 7, which gives the same 0.5 as an opening of 7 seen
    // from the front.
    block.faceAngles[0][1] = 60.0f; // cos 60 = 0.5
    float out[FaceAttributes::PerFace];
    FaceAttributes::measure(block, 0, out);
    EXPECT_NEAR(out[0], 0.5f, 1e-4);
}

TEST(FaceAttributes, DegenerateReferencesGiveZero)
{
    AeFaceDetectInfo block;
    aeFaceInfoReset(block);
    block.faceCount = 1;
    float out[FaceAttributes::PerFace];
    FaceAttributes::measure(block, 0, out);
    // A reference distance of zero must yield a ratio of 0, not a division by zero; measures that
    // invert their ratio then end at 1.
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(out[3], 1.0f); // a ratio of 0: fully closed
    EXPECT_EQ(out[5], 0.0f);
    EXPECT_EQ(out[6], 1.0f);
}

} // namespace
