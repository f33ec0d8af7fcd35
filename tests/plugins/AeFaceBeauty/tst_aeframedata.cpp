// Picture decoding into shared frame data: one channel order whichever decoder ran.
#include "engine/AeFrameData.h"
#include "engine/AeImageDecode.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace AE_TL;

namespace {

// Decodes tiny pictures from the temporary directory and compares the resulting bytes. A known PNG
// of three pixels goes through stbimgLoadBitmap and loadFrameData, which must both give
// premultiplied colour; a registered callback then takes the place of the built-in decoder, and
// missing or broken files must give an empty frame. The callback is global state, so the fixture
// resets it after each test.
std::string tempPath(const char *name)
{
    const char *dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/" + name;
}

// Three pixels: half-transparent, opaque and fully transparent.
std::string writeTestPng()
{
    // Premultiplying by 128 / 255 turns 200, 100, 50 into 100, 50, 25; the opaque pixel stays as
    // it is and the transparent one becomes zeros.
    const unsigned char pixels[12] = { 200, 100, 50, 128, 10, 20, 30, 255, 90, 80, 70, 0 };
    const std::string path = tempPath("three.png");
    EXPECT_NE(stbi_write_png(path.c_str(), 3, 1, 4, pixels, 12), 0);
    return path;
}

// Widening to int makes a failed comparison print numbers and not characters.
std::vector<int> bytesOf(const void *pixels, size_t count)
{
    const unsigned char *p = static_cast<const unsigned char *>(pixels);
    return std::vector<int>(p, p + count);
}

void hostDecoder(const char *path, int *width, int *height, void **pixels)
{
    // The path picks the answer: here a buffer with width 0, otherwise one pixel. Both buffers
    // come from malloc because the receiver has to release them.
    if (std::strstr(path, "host-answers-empty") != nullptr) {
        *pixels = std::malloc(4);
        *width = 0;
        *height = 5;
        return;
    }
    unsigned char *data = static_cast<unsigned char *>(std::malloc(4));
    const unsigned char rgba[4] = { 1, 2, 3, 4 };
    std::memcpy(data, rgba, 4);
    *pixels = data;
    *width = 1;
    *height = 1;
}

class AeFrameDataTest : public ::testing::Test
{
protected:
    void TearDown() override { setImageDecodeCallback(nullptr); }
};

} // namespace

TEST_F(AeFrameDataTest, BitmapLoaderPremultipliesInEitherOrder)
{
    const std::string path = writeTestPng();
    int width = 0;
    int height = 0;
    void *pixels = nullptr;
    stbimgLoadBitmap(path.c_str(), &width, &height, &pixels, true);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(bytesOf(pixels, 12),
              std::vector<int>({ 100, 50, 25, 128, 10, 20, 30, 255, 0, 0, 0, 0 }));
    // The caller owns the buffer and frees it.
    std::free(pixels);

    // Reset so the check after the second call cannot pass on the old pointer.
    pixels = nullptr;
    stbimgLoadBitmap(path.c_str(), &width, &height, &pixels, false);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(bytesOf(pixels, 12),
              std::vector<int>({ 25, 50, 100, 128, 30, 20, 10, 255, 0, 0, 0, 0 }));
    std::free(pixels);
}

TEST_F(AeFrameDataTest, FrameDataIsRgbaPremultiplied)
{
    const std::string path = writeTestPng();
    AeFrameDataPtr frame = loadFrameData(path);
    ASSERT_TRUE(frame->IsUsable());
    EXPECT_EQ(frame->width, 3);
    EXPECT_EQ(frame->height, 1);
    EXPECT_EQ(frame->flag, 1);
    EXPECT_EQ(frame->path, path);
    EXPECT_EQ(bytesOf(frame->pixels, 12),
              std::vector<int>({ 100, 50, 25, 128, 10, 20, 30, 255, 0, 0, 0, 0 }));
}

TEST_F(AeFrameDataTest, HostDecoderIsUsedWhenRegistered)
{
    setImageDecodeCallback(&hostDecoder);
    AeFrameDataPtr frame = loadFrameData("any-name.png");
    ASSERT_TRUE(frame->IsUsable());
    // Unchanged bytes show that host pixels are not premultiplied again, which would turn 1, 2, 3
    // at alpha 4 into zeros.
    EXPECT_EQ(bytesOf(frame->pixels, 4), std::vector<int>({ 1, 2, 3, 4 }));

    // A host answer without a size is not a picture (its buffer is released).
    frame = loadFrameData("host-answers-empty.png");
    EXPECT_FALSE(frame->IsUsable());
    EXPECT_EQ(frame->pixels, nullptr);
    EXPECT_EQ(frame->width, 0);
}

TEST_F(AeFrameDataTest, UndecodableFilesGiveAnEmptyFrameWithItsPath)
{
    const std::string missing = tempPath("missing.png");
    AeFrameDataPtr frame = loadFrameData(missing);
    // A failed decode still answers a frame object.
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pixels, nullptr);
    EXPECT_EQ(frame->width, 0);
    EXPECT_EQ(frame->height, 0);
    EXPECT_EQ(frame->path, missing);

    const std::string garbage = tempPath("garbage.png");
    FILE *file = std::fopen(garbage.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // The first four bytes match the PNG signature and the following ones do not.
    std::fputs("\x89PNG not really", file);
    std::fclose(file);
    frame = loadFrameData(garbage);
    EXPECT_FALSE(frame->IsUsable());

    int width = -1;
    void *pixels = nullptr;
    // One variable serves as width and height, so a write through either pointer would show.
    stbimgLoadBitmap(garbage.c_str(), &width, &width, &pixels, true);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(width, -1); // nothing written
}
