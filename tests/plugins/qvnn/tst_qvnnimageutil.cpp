// Pictures into network inputs: turned, resized, normalised, placed at the top left.
#include "QvnnImageUtil.h"

#include <gtest/gtest.h>

#include <vector>

using namespace QVNN;

namespace {

// The batch is fixed at one, which is what lets at() leave the batch out of its index.
QvnnTensor floatTensor(int c, int h, int w)
{
    QvnnTensor t;
    t.dataType = QvnnDataType::Float32;
    t.reshape(1, c, h, w);
    return t;
}

// Channels lie one after another, each row by row. In a 3 x 4 x 5 tensor, channel 1, row 1, column
// 2 is element (1 * 4 + 1) * 5 + 2 = 27.
float at(const QvnnTensor &t, int c, int y, int x)
{
    return t.floatData()[(size_t(c) * t.height + y) * t.width + x];
}

} // namespace

TEST(QvnnImageUtil, PlanarInputFeedsEveryChannelNormalised)
{
    QvnnImageUtil::ImageConfig config;
    config.sourceFormat = QvnnImageUtil::IMAGE_FORMAT_PLANAR;
    config.destinationFormat = QvnnImageUtil::IMAGE_FORMAT_RGB;
    for (int c = 0; c < 3; ++c) {
        // The means are 127, 128 and 129, so a channel normalised with another one's mean gives a
        // wrong value.
        config.mean[c] = 127.0f + c;
        config.normal[c] = 1.0f / 128.0f;
    }
    auto util = QvnnImageUtil::create(config);
    ASSERT_NE(util, nullptr);
    const std::vector<uint8_t> pixels = { 10, 20, 30, 40, 50, 60 }; // 3 x 2
    // The tensor is 4 high and 5 wide, larger than the picture, which leaves two columns at the
    // right and two rows at the bottom to check.
    QvnnTensor t = floatTensor(3, 4, 5);
    ASSERT_EQ(util->convert(pixels.data(), 3, 2, 3, 2, 0.0f, 0, &t, INPUT_DATA_TYPE_FLOAT32),
              QVNN_OK);
    for (int c = 0; c < 3; ++c) {
        // The first pixel, 10, becomes -117 / 128 in channel 0 and -119 / 128 in channel 2: one
        // plane feeds all three channels.
        EXPECT_FLOAT_EQ(at(t, c, 0, 0), (10.0f - 127.0f - c) / 128.0f);
        EXPECT_FLOAT_EQ(at(t, c, 1, 2), (60.0f - 127.0f - c) / 128.0f);
        // Outside the 3 x 2 picture the tensor is zero, not the normalised black.
        EXPECT_EQ(at(t, c, 0, 3), 0.0f);
        EXPECT_EQ(at(t, c, 2, 0), 0.0f);
        EXPECT_EQ(at(t, c, 3, 4), 0.0f);
    }
}

TEST(QvnnImageUtil, QuarterTurnsAreClockwise)
{
    // The default settings have to pass values through unchanged here, since the expected rows
    // below are the raw pixel values.
    QvnnImageUtil::ImageConfig config;
    auto util = QvnnImageUtil::create(config);
    // 3 x 2:  1 2 3 / 4 5 6
    const std::vector<uint8_t> pixels = { 1, 2, 3, 4, 5, 6 };
    struct Case
    {
        float degrees;
        // The size after the turn: a quarter turn makes the 3 x 2 picture 2 wide and 3 high, and
        // convert is given that turned size.
        int width, height;
        std::vector<float> rows;
    };
    // At 90 degrees the left column read from the bottom, 4 then 1, becomes the top row. The case
    // of -90 must give the same rows as 270.
    const Case cases[] = {
        { 90.0f, 2, 3, { 4, 1, 5, 2, 6, 3 } },
        { 180.0f, 3, 2, { 6, 5, 4, 3, 2, 1 } },
        { 270.0f, 2, 3, { 3, 6, 2, 5, 1, 4 } },
        { -90.0f, 2, 3, { 3, 6, 2, 5, 1, 4 } },
    };
    for (const Case &c : cases) {
        // The tensor is exactly as large as the turned picture, so its elements can be compared in
        // one run with no gap at the end of a row.
        QvnnTensor t = floatTensor(1, c.height, c.width);
        ASSERT_EQ(util->convert(pixels.data(), 3, 2, c.width, c.height, c.degrees, 0, &t,
                                INPUT_DATA_TYPE_FLOAT32),
                  QVNN_OK);
        for (int i = 0; i < c.width * c.height; ++i)
            EXPECT_EQ(t.floatData()[i], c.rows[size_t(i)]) << c.degrees << " element " << i;
    }
}

TEST(QvnnImageUtil, ResizesBilinearlyAndSwapsColourOrder)
{
    QvnnImageUtil::ImageConfig config;
    config.sourceFormat = QvnnImageUtil::IMAGE_FORMAT_RGBA;
    config.destinationFormat = QvnnImageUtil::IMAGE_FORMAT_BGR;
    auto util = QvnnImageUtil::create(config);
    // 2 x 1 RGBA: red 0 then red 100; green 10, blue 20 everywhere.
    const std::vector<uint8_t> pixels = { 0, 10, 20, 255, 100, 10, 20, 255 };
    QvnnTensor t = floatTensor(3, 1, 4);
    ASSERT_EQ(util->convert(pixels.data(), 2, 1, 4, 1, 0.0f, 0, &t, INPUT_DATA_TYPE_FLOAT32),
              QVNN_OK);
    // Channel 0 is blue, channel 2 red; red is sampled at -0.25, 0.25, 0.75, 1.25.
    EXPECT_FLOAT_EQ(at(t, 0, 0, 1), 20.0f);
    // Pixel centres are mapped, (x + 0.5) * 2 / 4 - 0.5, so x = 0 falls at -0.25, left of the
    // first pixel, and takes that pixel's value.
    EXPECT_FLOAT_EQ(at(t, 2, 0, 0), 0.0f);
    // At 0.25 the result is 0.75 * 0 + 0.25 * 100 = 25.
    EXPECT_FLOAT_EQ(at(t, 2, 0, 1), 25.0f);
    EXPECT_FLOAT_EQ(at(t, 2, 0, 2), 75.0f);
    // At 1.25 the sample lies past the last pixel and is held at its value, not extrapolated to
    // 125.
    EXPECT_FLOAT_EQ(at(t, 2, 0, 3), 100.0f);
}

TEST(QvnnImageUtil, RefusesWhatItCannotPlace)
{
    QvnnImageUtil::ImageConfig config;
    // An unknown format is refused when the converter is made, with a null pointer, so callers
    // have to test the result before using it.
    EXPECT_EQ(QvnnImageUtil::create(QvnnImageUtil::ImageConfig { 9, 0, {}, {}, {} }), nullptr);
    auto util = QvnnImageUtil::create(config);
    const std::vector<uint8_t> pixels(16, 1);
    QvnnTensor t = floatTensor(3, 4, 4);
    // Each of the four calls departs from a plain 4 x 4 placement at 0 degrees in one argument:
    // the target width, the angle, the pixel pointer or the data type.
    EXPECT_EQ(util->convert(pixels.data(), 4, 4, 5, 4, 0.0f, 0, &t, INPUT_DATA_TYPE_FLOAT32),
              QVNN_BAD_INPUT); // wider than the tensor
    EXPECT_EQ(util->convert(pixels.data(), 4, 4, 4, 4, 45.0f, 0, &t, INPUT_DATA_TYPE_FLOAT32),
              QVNN_BAD_INPUT);
    EXPECT_EQ(util->convert(nullptr, 4, 4, 4, 4, 0.0f, 0, &t, INPUT_DATA_TYPE_FLOAT32),
              QVNN_BAD_INPUT);
    EXPECT_EQ(util->convert(pixels.data(), 4, 4, 4, 4, 0.0f, 0, &t, INPUT_DATA_TYPE_NONE),
              QVNN_BAD_INPUT);
}
