// The unsharp mask: the scalar path against the formula, the AVX2 path against the
// scalar one.
#include "FaceSharpen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace qv_faceenhance;

namespace {

// Compares two implementations of one sharpening filter byte for byte. Seeded pictures go through
// the scalar routine, which is held against a slow direct evaluation of the formula, and then
// through the AVX2 routine, which is held against the scalar output. The chain matters: the vector
// path is judged only through the scalar one. Both routines write their blur into a buffer the
// caller provides.
std::vector<uint8_t> noisy(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(0, 255);
    std::vector<uint8_t> pixels(size_t(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t((i / 7) % 2 ? value(random) : 128 + (i % 13));
    return pixels;
}

// The formula, pixel by pixel, with the edge repeated.
uint8_t formulaAt(const std::vector<uint8_t> &p, int width, int height, int x, int y,
                  SharpenPair pair)
{
    const float g[5] = { kGaussOuter, kGaussInner, kGaussCentre, kGaussInner, kGaussOuter };
    // Clamping the coordinates repeats the border pixels, so (-2, 0) reads pixel (0, 0).
    auto at = [&](int xx, int yy) {
        xx = std::min(std::max(xx, 0), width - 1);
        yy = std::min(std::max(yy, 0), height - 1);
        return float(p[size_t(yy) * width + xx]);
    };
    // The 5 x 5 blur is separable: each row is blurred across first, then five row results are
    // blended down with the same weights.
    auto rowBlur = [&](int yy) {
        return g[0] * at(x - 2, yy) + g[1] * at(x - 1, yy) + g[2] * at(x, yy) + g[3] * at(x + 1, yy)
            + g[4] * at(x + 2, yy);
    };
    const float blurred = g[0] * rowBlur(std::max(y - 2, 0)) + g[1] * rowBlur(std::max(y - 1, 0))
        + g[2] * rowBlur(y) + g[3] * rowBlur(y + 1) + g[4] * rowBlur(y + 2);
    const float value = pair.a * at(x, y) - pair.b * blurred;
    // The conversion to int cuts the fraction off before the clamp. With a = 1.5 and b = 0.5, a
    // pixel of 255 over a blur of 128 gives 318.5, then 318, then 255; a pixel of 0 gives -64 and
    // ends at 0.
    return uint8_t(std::min(std::max(int(value), 0), 255));
}

struct Size
{
    int width, height;
};

class FaceSharpenSizes : public testing::TestWithParam<Size>
{
};

} // namespace

TEST_P(FaceSharpenSizes, ScalarFollowsTheFormula)
{
    const Size s = GetParam();
    const std::vector<uint8_t> region = noisy(s.width, s.height, unsigned(s.width));
    std::vector<float> blur(region.size());
    // The output is smaller than the region and its rows are packed at this width. Output (x, y)
    // is compared with region (x, y), so the margin comes off the right and the bottom.
    const int outWidth = s.width - kSharpenMargin;
    std::vector<uint8_t> out(size_t(outWidth) * (s.height - kSharpenMargin), 1);
    for (int mode : { 0, 3, 4 }) {
        sharpenRegionScalar(region.data(), s.width, s.height, sharpenPair(mode), blur.data(),
                            out.data());
        for (int y = 0; y < s.height - kSharpenMargin; ++y)
            for (int x = 0; x < outWidth; ++x)
                ASSERT_EQ(out[size_t(y) * outWidth + x],
                          formulaAt(region, s.width, s.height, x, y, sharpenPair(mode)))
                    << "mode " << mode << " at " << x << "," << y;
    }
}

TEST_P(FaceSharpenSizes, Avx2GivesTheScalarBytes)
{
    // Running AVX2 instructions on a processor without them would kill the whole test program, so
    // the check comes before the call.
    if (!processorHasAvx2())
        GTEST_SKIP() << "this processor has no AVX2: the vector path cannot run here";
    const Size s = GetParam();
    const std::vector<uint8_t> region = noisy(s.width, s.height, 3);
    std::vector<float> blur(region.size());
    const size_t outBytes = size_t(s.width - kSharpenMargin) * (s.height - kSharpenMargin);
    std::vector<uint8_t> scalar(outBytes), vector(outBytes);
    // Both calls share the blur buffer, which works because each fills it afresh; the outputs stay
    // apart for the comparison.
    for (int mode : { 0, 2, 3, 4 }) {
        sharpenRegionScalar(region.data(), s.width, s.height, sharpenPair(mode), blur.data(),
                            scalar.data());
        sharpenRegionAvx2(region.data(), s.width, s.height, sharpenPair(mode), blur.data(),
                          vector.data());
        EXPECT_EQ(vector, scalar) << "mode " << mode;
    }
}

// A width of 327 is 40 * 8 + 7, no multiple of the eight floats in an AVX2 register, so rows do
// not divide evenly into vectors.
INSTANTIATE_TEST_SUITE_P(Regions, FaceSharpenSizes,
                         testing::Values(Size { 16, 16 }, Size { 40, 24 }, Size { 327, 43 },
                                         Size { 320, 176 }));
