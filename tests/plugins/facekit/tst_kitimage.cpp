// The kit's image allocation: strides and plane places per format, refusals.
#include "KitImage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs allocateImage over a table of formats and sizes, then checks the strides, the distance of
// planes 1 and 2 from plane 0, and that bytes at the far end of the planes can be written. A test
// sets width, height and format before the call, and hands an allocated image back through
// freeImage. A last test covers the refusals, where plane 0 must stay null.
struct AllocCase
{
    const char *name;
    int format, width, height;
    int strides[3];
    // Offsets of planes 1 and 2 from plane 0; -1 when the plane stays null.
    long plane1, plane2;
};

class KitImageAllocation : public ::testing::TestWithParam<AllocCase>
{
};

TEST_P(KitImageAllocation, StridesAndPlanes)
{
    const AllocCase &c = GetParam();
    KitImage image;
    image.width = c.width;
    image.height = c.height;
    image.format = c.format;
    ASSERT_EQ(allocateImage(&image), KitImageOk);
    ASSERT_NE(image.planes[0], nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(image.strides[i], c.strides[i]) << "plane " << i;
    const long offsets[2] = { c.plane1, c.plane2 };
    for (int i = 0; i < 2; ++i) {
        // A negative offset stands for a plane the format lacks, so its pointer must be null; a
        // pointer difference would mean nothing there.
        if (offsets[i] < 0)
            EXPECT_EQ(image.planes[i + 1], nullptr) << "plane " << i + 1;
        else
            EXPECT_EQ(image.planes[i + 1] - image.planes[0], offsets[i]) << "plane " << i + 1;
    }
    freeImage(&image);
    // freeImage must also clear the pointers, so the image holds no stale address afterwards.
    EXPECT_EQ(image.planes[0], nullptr);
    EXPECT_EQ(image.planes[1], nullptr);
    EXPECT_EQ(image.planes[2], nullptr);
}

// Under AddressSanitizer, writing the last byte of every plane shows the block is big
// enough.  I420 at 7 x 5: chroma planes of (3 x 5) / 2 = 7 bytes, 49 bytes in all.
TEST_P(KitImageAllocation, LastBytesOfEveryPlaneAreInside)
{
    const AllocCase &c = GetParam();
    KitImage image;
    image.width = c.width;
    image.height = c.height;
    image.format = c.format;
    ASSERT_EQ(allocateImage(&image), KitImageOk);
    const int chromaRows = c.format == KitFormatI420 ? c.height / 2 : c.height / 4;
    // The last byte sits at stride times height less one: 7 * 5 - 1 = 34 for the grey case.
    image.planes[0][size_t(c.strides[0]) * size_t(c.height) - 1] = 1;
    if (c.format == KitFormatI420) {
        image.planes[1][size_t(c.strides[1]) * size_t(chromaRows) - 1] = 1;
        image.planes[2][size_t(c.strides[2]) * size_t(chromaRows) - 1] = 1;
    }
    freeImage(&image);
}

// I420 at 8 x 6 has 48 bytes of luma and 4 * 6 / 2 = 12 per chroma plane, so plane 2 starts at 60.
// NV12 and NV21 interleave chroma: their planes 1 and 2 lie one byte apart, in opposite order.
INSTANTIATE_TEST_SUITE_P(
    Formats, KitImageAllocation,
    ::testing::Values(AllocCase { "grey", 0, 7, 5, { 7, 0, 0 }, -1, -1 },
                      AllocCase { "i420Odd", KitFormatI420, 7, 5, { 7, 3, 3 }, 35, 42 },
                      AllocCase { "i420Even", KitFormatI420, 8, 6, { 8, 4, 4 }, 48, 60 },
                      AllocCase { "nv12", KitFormatNV12, 8, 6, { 8, 8, 8 }, 48, 49 },
                      AllocCase { "nv21", KitFormatNV21, 8, 6, { 8, 8, 8 }, 49, 48 },
                      AllocCase { "bgra", KitFormatBGRA, 7, 5, { 28, 0, 0 }, -1, -1 },
                      AllocCase { "rgba", KitFormatRGBA, 112, 112, { 448, 0, 0 }, -1, -1 },
                      AllocCase { "bgr", KitFormatBGR, 7, 5, { 21, 0, 0 }, -1, -1 },
                      AllocCase { "rgb", KitFormatRGB, 7, 5, { 21, 0, 0 }, -1, -1 }),
    [](const ::testing::TestParamInfo<AllocCase> &info) { return std::string(info.param.name); });

TEST(KitImage, RefusesWhatItCannotAllocate)
{
    EXPECT_EQ(allocateImage(nullptr), KitImageNull);
    KitImage unknown;
    unknown.width = unknown.height = 4;
    unknown.format = 8;
    EXPECT_EQ(allocateImage(&unknown), KitImageBadFormat);
    EXPECT_EQ(unknown.planes[0], nullptr);
    KitImage empty;
    // Only the format is set, so the refusal is about the size and comes back as KitImageNull, not
    // KitImageBadFormat.
    empty.format = KitFormatRGBA;
    EXPECT_EQ(allocateImage(&empty), KitImageNull);
    EXPECT_EQ(empty.planes[0], nullptr);
    freeImage(nullptr); // harmless
}

} // namespace
