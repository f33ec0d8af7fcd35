// The pixel crop of a face box: box-sized, rows at the plane's stride, the luma plane for
// planar frames, black outside the frame, and never a read outside it (the frames here are
// heap blocks of exactly their size, so AddressSanitizer sees any overrun).
#include "FaceCrop.h"
#include "support/facekit/FaceCropTestAccess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint8_t Padding = 0xEE; // stride bytes past a row: never part of a crop

// A step of one pixel, row or channel changes the value by 1, 3 or 5 before the wrap at 200, so a
// crop that is shifted or has its channels swapped shows up. Results lie in 1 to 200, which leaves
// 0 to mean black outside the frame.
uint8_t pixelValue(int x, int y, int channel)
{
    return uint8_t((x + 3 * y + 5 * channel) % 200 + 1); // never 0, never Padding
}

// A frame whose plane 0 is its own exactly sized block; chroma planes separate blocks.
struct Frame
{
    std::vector<uint8_t> plane0;
    std::vector<uint8_t> chroma;
    KitImage image;

    Frame(int format, int width, int height, int stride)
    {
        const int bpp = kitBytesPerPixel(format);
        const int rowBytes = stride > 0 ? stride : width * bpp;
        // The whole block starts as padding and the loops below overwrite only real pixels. With a
        // stride of 128 and 30 BGRA pixels, 8 bytes at the end of each row keep the marker.
        plane0.assign(size_t(rowBytes) * size_t(height), Padding);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < bpp; ++c)
                    plane0[size_t(y * rowBytes + x * bpp + c)] = pixelValue(x, y, c);
        image.planes[0] = plane0.data();
        if (bpp == 1) {
            // One block serves both chroma layouts: NV12 and NV21 read it whole from plane 1, and
            // I420 finds its second plane halfway in. For 30 x 24 that is 360 bytes, with plane 2
            // at 180.
            chroma.assign(size_t(width) * size_t(height) / 2, 128);
            image.planes[1] = chroma.data();
            image.planes[2] = chroma.data() + chroma.size() / 2;
        }
        image.width = width;
        image.height = height;
        image.strides[0] = stride;
        image.format = format;
    }
};

struct CropCase
{
    const char *name;
    int format, width, height, stride;
    // Right and bottom are exclusive, so { 10, 5, 30, 25 } is 20 x 20 pixels.
    KitBox box;
};

class FaceCropTable : public ::testing::TestWithParam<CropCase>
{
};

TEST_P(FaceCropTable, KeepsTheBoxAndBlacksOutTheOutside)
{
    const CropCase &c = GetParam();
    Frame frame(c.format, c.width, c.height, c.stride);
    FaceCrop crop;
    ASSERT_TRUE(crop.cut(frame.image, c.box));
    // 1 for the planar formats, so for those the comparison covers the luma plane alone.
    const int bpp = kitBytesPerPixel(c.format);
    ASSERT_EQ(crop.width(), c.box.right - c.box.left);
    ASSERT_EQ(crop.height(), c.box.bottom - c.box.top);
    ASSERT_EQ(crop.bytesPerPixel(), bpp);
    int wrong = 0;
    for (int r = 0; r < crop.height(); ++r)
        for (int col = 0; col < crop.width(); ++col)
            for (int ch = 0; ch < bpp; ++ch) {
                const int x = c.box.left + col, y = c.box.top + r;
                // Must be tested before pixelValue is called, since a negative coordinate would
                // give a meaningless expected value.
                const bool inside = x >= 0 && y >= 0 && x < c.width && y < c.height;
                const uint8_t expected = inside ? pixelValue(x, y, ch) : 0;
                // Crop rows are packed: the index uses the crop's own width and leaves out any
                // stride of the frame.
                const uint8_t got = crop.pixels()[size_t((r * crop.width() + col) * bpp + ch)];
                // Each mismatch is counted, but only the first five are printed, so a badly wrong
                // crop does not flood the log.
                if (got != expected && wrong++ < 5)
                    ADD_FAILURE() << "crop (" << col << ", " << r << ") channel " << ch << ": "
                                  << int(got) << " instead of " << int(expected);
            }
    EXPECT_EQ(wrong, 0);
}

// A box that misses the frame entirely, as in rgbaOutside, still succeeds and comes out black.
// twiceTheLongerSide is 128 x 128, exactly twice the 64 px side and the largest size accepted for
// that frame.
INSTANTIATE_TEST_SUITE_P(
    Boxes, FaceCropTable,
    ::testing::Values(
        CropCase { "rgbaInside", KitFormatRGBA, 64, 48, 0, { 10, 5, 30, 25 } },
        CropCase { "rgbaOverLeft", KitFormatRGBA, 64, 48, 0, { -8, 4, 12, 20 } },
        CropCase { "rgbaOverTop", KitFormatRGBA, 64, 48, 0, { 4, -6, 20, 10 } },
        CropCase { "rgbaOverRight", KitFormatRGBA, 64, 48, 0, { 50, 4, 70, 20 } },
        CropCase { "rgbaOverBottom", KitFormatRGBA, 64, 48, 0, { 4, 40, 20, 56 } },
        CropCase { "rgbaOverEveryEdge", KitFormatRGBA, 64, 48, 0, { -5, -5, 69, 53 } },
        CropCase { "rgbaOutside", KitFormatRGBA, 64, 48, 0, { 100, 100, 120, 120 } },
        CropCase { "bgraPaddedRows", KitFormatBGRA, 30, 20, 128, { 20, 10, 40, 30 } },
        CropCase { "rgbPaddedRows", KitFormatRGB, 30, 20, 96, { -4, 12, 10, 26 } },
        CropCase { "bgrOverEveryEdge", KitFormatBGR, 31, 17, 0, { -3, -2, 35, 20 } },
        CropCase { "i420Inside", KitFormatI420, 40, 30, 0, { 8, 6, 24, 22 } },
        CropCase { "i420StrideOverRight", KitFormatI420, 30, 24, 32, { 20, 18, 40, 34 } },
        CropCase { "nv12OverEveryEdge", KitFormatNV12, 30, 24, 32, { -6, -6, 36, 30 } },
        CropCase { "nv21OverLeftTop", KitFormatNV21, 30, 24, 0, { -10, -10, 10, 10 } },
        CropCase { "twiceTheLongerSide", KitFormatRGBA, 64, 48, 0, { -32, -40, 96, 88 } }),
    [](const ::testing::TestParamInfo<CropCase> &info) { return std::string(info.param.name); });

TEST(FaceCrop, FourBytesAPixelBoxKeepsItsRowLength)
{
    // A 100 x 120 box at (200, 150) of a four-byte frame: 400 bytes a row, 120 rows.
    Frame frame(KitFormatRGBA, 320, 280, 0);
    FaceCrop crop;
    ASSERT_TRUE(crop.cut(frame.image, { 200, 150, 300, 270 }));
    EXPECT_EQ(crop.width() * crop.bytesPerPixel(), 400);
    EXPECT_EQ(crop.height(), 120);
    // Row 1 starts with the frame's pixel (200, 151).
    EXPECT_EQ(crop.pixels()[400], pixelValue(200, 151, 0));
}

struct RefusedCase
{
    const char *name;
    int format;
    KitBox box;
    bool withPixels;
};

class FaceCropRefusal : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(FaceCropRefusal, GivesNoCrop)
{
    const RefusedCase &c = GetParam();
    Frame frame(KitFormatRGBA, 16, 16, 0);
    // The format is replaced only after the frame is built, so even the unknown format 9 comes
    // with a valid block of 16 x 16 RGBA pixels.
    frame.image.format = c.format;
    if (!c.withPixels)
        frame.image.planes[0] = nullptr;
    FaceCrop crop;
    EXPECT_FALSE(crop.cut(frame.image, c.box));
    // After a refusal the size reads as 0 x 0, so a caller that loops over the crop does nothing.
    EXPECT_EQ(crop.width(), 0);
    EXPECT_EQ(crop.height(), 0);
}

// For a 16 x 16 frame the limit is 32 px a side, and the two "Twice" cases exceed it by one: -1 to
// 32 and -20 to 13 are both 33. The box in "huge" would need 60000 x 60000 x 4 bytes, more than a
// 32-bit int can hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, FaceCropRefusal,
    ::testing::Values(
        RefusedCase { "zeroWidth", KitFormatRGBA, { 4, 4, 4, 10 }, true },
        RefusedCase { "zeroHeight", KitFormatRGBA, { 4, 4, 10, 4 }, true },
        RefusedCase { "upsideDown", KitFormatRGBA, { 10, 10, 4, 4 }, true },
        RefusedCase { "huge", KitFormatRGBA, { -30000, -30000, 30000, 30000 }, true },
        // Under the byte limit, yet far larger than any face of a 16 x 16 frame.
        RefusedCase { "farBeyondTheFrame", KitFormatRGBA, { 0, 0, 8000, 8000 }, true },
        RefusedCase { "widerThanTwiceTheFrame", KitFormatRGBA, { -1, 0, 32, 8 }, true },
        RefusedCase { "tallerThanTwiceTheFrame", KitFormatRGBA, { 0, -20, 8, 13 }, true },
        RefusedCase { "unknownFormat", 9, { 0, 0, 8, 8 }, true },
        RefusedCase { "noPixels", KitFormatRGBA, { 0, 0, 8, 8 }, false }),
    [](const ::testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

TEST(FaceCrop, GrowsToTheExactSizeAndNeverShrinks)
{
    Frame frame(KitFormatRGBA, 320, 280, 0);
    FaceCrop crop;
    EXPECT_EQ(FaceCropTestAccess::capacity(crop), FaceCrop::InitialBytes);
    // The 600 x 500 box reaches past the 320 x 280 frame but stays under twice its longer side,
    // 640, so it is accepted.
    ASSERT_TRUE(crop.cut(frame.image, { 0, 0, 600, 500 })); // 1,200,000 bytes
    EXPECT_EQ(FaceCropTestAccess::capacity(crop), 1200000u);
    // This crop needs just 256 bytes. The larger buffer is kept, so width and height, not the
    // capacity, tell how much of it belongs to the current crop.
    ASSERT_TRUE(crop.cut(frame.image, { 0, 0, 8, 8 }));
    EXPECT_EQ(FaceCropTestAccess::capacity(crop), 1200000u);
    EXPECT_EQ(crop.pixels()[0], pixelValue(0, 0, 0));
}

} // namespace
