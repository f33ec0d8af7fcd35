// Luma to fixed point and back; the vector path against the scalar one.
#include "LumaConversion.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qv_screenshareenhance;

TEST(LumaConversion, InputRoundsToNearest)
{
    // One grey level is 16384 / 255 = 64.25 steps. 2 gives 128.50 and 254 gives 16319.75, so 129
    // and 16320 hold only with rounding; truncation would give 128 and 16319.
    const uint8_t pixels[] = { 0, 1, 2, 128, 254, 255 };
    int16_t values[6] = {};
    lumaToQ14(pixels, values, 6);
    const int16_t expected[] = { 0, 64, 129, 8224, 16320, 16384 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(values[i], expected[i]) << int(pixels[i]);
}

TEST(LumaConversion, OutputClampsAndTruncates)
{
    // Output is value * 255 / 16384, cut off: 64 gives 16320 / 16384 = 0, 65 gives 16575 / 16384 =
    // 1.
    const int16_t values[] = { -32768, -1, 0, 63, 64, 65, 8224, 16383, 16384, 16385, 32767 };
    const uint8_t expected[] = { 0, 0, 0, 0, 0, 1, 127, 254, 255, 255, 255 };
    uint8_t pixels[11] = {};
    q14ToLumaScalar(values, pixels, 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(pixels[i], expected[i]) << values[i];
}

TEST(LumaConversion, VectorPathEqualsTheScalarOneForEveryValue)
{
    if (!processorHasAvx2())
        GTEST_SKIP() << "this processor has no AVX2: only the scalar path runs here";
    // Every int16 value, in a length that leaves a tail of 7 for the scalar rest.
    std::vector<int16_t> values;
    for (int v = -32768; v <= 32767; ++v)
        values.push_back(int16_t(v));
    // 65536 - 9 = 65527 = 4095 * 16 + 7. The dropped values, 32759 to 32767, lie above 16384,
    // where the output is clamped to 255.
    values.resize(values.size() - 9);
    std::vector<uint8_t> scalar(values.size()), vector(values.size());
    q14ToLumaScalar(values.data(), scalar.data(), values.size());
    q14ToLumaAvx2(values.data(), vector.data(), values.size());
    EXPECT_EQ(vector, scalar);
}

// Rounding in and truncating out loses a level for some pixels: 128 becomes 8224, then 127. With
// 32 added, 8256 * 255 / 16384 = 128.5 is cut to 128, and 255 is held by the clamp.
TEST(LumaConversion, HalfALevelBiasBringsEveryPixelBack)
{
    for (int p = 0; p < 256; ++p) {
        const uint8_t pixel = uint8_t(p);
        int16_t value = 0;
        lumaToQ14(&pixel, &value, 1);
        value = int16_t(value + 32);
        uint8_t back = 0;
        q14ToLuma(&value, &back, 1);
        EXPECT_EQ(back, pixel);
    }
}
