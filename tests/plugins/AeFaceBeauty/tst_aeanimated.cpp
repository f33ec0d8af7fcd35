// The animated filters on a software GL context: the film-noise clock shared by every
// NOISE filter, the looks built on sine hashes (checked by what must hold whatever the
// hash: a fixed time draws a fixed picture, another time another one) and the sprite
// overlay's cell for a time.  The engine clock is the test's.
#include "AeStyliseFixture.h"

#include "effects/AeEffectGuids.h"

#include <algorithm>
#include <cmath>
#include <ostream>

using namespace AE_TL;
using namespace AE_TL::stylise;

// Every draw of any film-noise filter moves the one clock on by 0.1, starting at -0.5:
// which value a draw used is the one whose CPU grain lies nearest to the picture.
TEST_F(AeStyliseTest, TwoNoiseFiltersAdvanceTheSharedClockTwice)
{
    const AeCpuPicture input = smoothPicture(kSize, kSize);
    const GLuint texture = Upload(input);
    auto first = Make(kGuidNoise);
    auto second = Make(kGuidNoise);
    ASSERT_TRUE(first && second);
    // The value whose grain lies nearest, and how much nearer it lies than the runner-up
    // (the GPU's sin differs from the CPU's in the last bits, which the hash magnifies at
    // some pixels).
    auto clockOf = [&](const AeCpuPicture &out, double &margin) {
        float best = 99;
        double errors[11];
        for (int i = 0; i <= 10; ++i) {
            const float t = -0.5f + 0.1f * i;
            double sum = 0;
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    const float u = (x + 0.5f) / kSize;
                    const float v = (y + 0.5f) / kSize;
                    const double s = std::sin((u + t) * 12.9898 + v * 78.233) * 43758.5453;
                    const float g = static_cast<float>(s - std::floor(s));
                    const AeRgba c = input.Sample(u, v);
                    const float k = std::min(g + 0.7f, 1.0f);
                    sum += std::fabs(std::clamp((c.g + 0.02f * g) * k, 0.0f, 1.0f) * 255
                                     - out.At(x, y)[1]);
                }
            }
            errors[i] = sum;
        }
        const int at = static_cast<int>(std::min_element(errors, errors + 11) - errors);
        best = -0.5f + 0.1f * at;
        double second = 1e300;
        for (int i = 0; i <= 10; ++i) {
            if (i != at) {
                second = std::min(second, errors[i]);
            }
        }
        margin = second / std::max(errors[at], 1.0);
        return best;
    };
    double margin = 0;
    const float a = clockOf(Render(*first, texture), margin);
    EXPECT_GT(margin, 3.0) << "the grain is not the formula's";
    Render(*second, texture);
    const float c = clockOf(Render(*first, texture), margin);
    EXPECT_NEAR(a, -0.5f, 1e-4) << "the clock starts at -0.5";
    EXPECT_NEAR(c, -0.3f, 1e-4) << "the second filter's draw moved the clock too";
}

// The animated rows: a fixed time draws a fixed picture and another time another one;
// those that take the clock at their first draw hold that time.
struct AnimatedRow
{
    const char *name;
    const char *guid;
    int timeIndex;
    bool clockAtFirstDraw;
};

// Failing rows print their names.
void PrintTo(const AnimatedRow &row, std::ostream *os)
{
    *os << row.name;
}

class AeAnimatedLook : public AeStyliseTest, public ::testing::WithParamInterface<AnimatedRow>
{
};

TEST_P(AeAnimatedLook, FixedTimeGivesAFixedPictureAndAnotherTimeChangesIt)
{
    const AnimatedRow &row = GetParam();
    const AeCpuPicture input = smoothPicture(kSize, kSize);
    const GLuint texture = Upload(input);
    auto effect = Make(row.guid);
    ASSERT_TRUE(effect);
    AeTestClock::setNowMs(2345);
    const AeCpuPicture atFirstDraw = Render(*effect, texture);
    AeTestClock::setNowMs(7000);
    const AeCpuPicture later = Render(*effect, texture);
    EXPECT_EQ(atFirstDraw.rgba, later.rgba) << "a time once taken is held";
    setProperty(*effect, row.timeIndex, AePropInt64, int64_t(2345));
    const AeCpuPicture fixed = Render(*effect, texture);
    if (row.clockAtFirstDraw) {
        EXPECT_EQ(fixed.rgba, atFirstDraw.rgba) << "the first draw took the engine clock";
    }
    EXPECT_EQ(Render(*effect, texture).rgba, fixed.rgba);
    setProperty(*effect, row.timeIndex, AePropInt64, int64_t(9876));
    const AeCpuPicture other = Render(*effect, texture);
    EXPECT_NE(other.rgba, fixed.rgba);
    EXPECT_NE(other.rgba, input.rgba);
    effect->ReleaseGL();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AeAnimatedLook,
    ::testing::Values(AnimatedRow { "Glitch", kGuidGlitch, 1, true },
                      AnimatedRow { "Glitch2", kGuidGlitch2, 1, true },
                      AnimatedRow { "Raindrop", kGuidRaindrop, 1, true },
                      AnimatedRow { "WaterWarping", kGuidWaterWarping, 3, true },
                      AnimatedRow { "EdgeGlow", kGuidEdgeGrow, 1, true },
                      AnimatedRow { "Deadlytone", kGuidDeadlytone, 1, false },
                      AnimatedRow { "Pencil", kGuidPencil, 1, false },
                      AnimatedRow { "PencilSketch", kGuidPencilEx, 1, false }),
    [](const ::testing::TestParamInfo<AnimatedRow> &info) { return std::string(info.param.name); });

// ---- sprite overlay --------------------------------------------------------------------

namespace {

// A sheet of 4 x 2 cells of 8 x 8 texels; cell (column c, row r) holds red 30 c + 40,
// green 60 r + 50.
AeCpuPicture spriteSheet()
{
    return AeCpuPicture::Make(32, 16, [](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>(30 * (x / 8) + 40);
        p[1] = static_cast<uint8_t>(60 * (y / 8) + 50);
        p[2] = 0;
        p[3] = 255;
    });
}

struct SpriteRow
{
    const char *name;
    Point grid;
    int msPerFrame;
    int64_t timeMs;
    float opacity;
    bool drawn;
    int column;
    int row;
};

// Failing rows print their names.
void PrintTo(const SpriteRow &row, std::ostream *os)
{
    *os << row.name;
}

class AeSpriteOverlay : public AeStyliseTest, public ::testing::WithParamInterface<SpriteRow>
{
};

} // namespace

TEST_P(AeSpriteOverlay, ShowsTheCellOfItsTime)
{
    const SpriteRow &row = GetParam();
    const GLuint sheet = Upload(spriteSheet());
    auto effect = Make(kGuidDytexture, 16, 16);
    ASSERT_TRUE(effect);
    setProperty(*effect, 1, AePropInt, static_cast<int32_t>(sheet));
    setProperty(*effect, 2, AePropPoint2, row.grid);
    setProperty(*effect, 3, AePropInt, static_cast<int32_t>(row.msPerFrame));
    setProperty(*effect, 4, AePropFloat, row.opacity);
    setProperty(*effect, 5, AePropInt64, row.timeMs);
    const AeRgba under { 0.2f, 0.2f, 0.2f, 1.0f };
    const AeCpuPicture out = Render(*effect, 0, 16, 16, under);
    // The cell is added to what lies under it; the border pixels touch the next cell.
    EXPECT_TRUE(pictureMatches(out, [&](int x, int y, AeRgba &want) {
        if (x == 0 || y == 0 || x == 15 || y == 15) {
            return false;
        }
        want = under;
        if (row.drawn) {
            want.r += (30 * row.column + 40) / 255.0f * row.opacity;
            want.g += (60 * row.row + 50) / 255.0f * row.opacity;
        }
        return true;
    }));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AeSpriteOverlay,
    ::testing::Values(
        // frame 9 modulo 8 = frame 1 of the second cycle
        SpriteRow { "SecondCycleAt950", { 4, 2 }, 100, 950, 1.0f, true, 1, 0 },
        SpriteRow { "SecondRow", { 4, 2 }, 100, 650, 1.0f, true, 2, 1 },
        SpriteRow { "HalfOpacity", { 4, 2 }, 100, 0, 0.5f, true, 0, 0 },
        SpriteRow { "BeforeZeroCountsBack", { 4, 2 }, 100, -100, 1.0f, true, 3, 1 },
        SpriteRow { "ZeroFrameDuration", { 4, 2 }, 0, 950, 1.0f, false, 0, 0 },
        SpriteRow { "NegativeFrameDuration", { 4, 2 }, -40, 950, 1.0f, false, 0, 0 },
        SpriteRow { "ZeroColumns", { 0, 2 }, 100, 950, 1.0f, false, 0, 0 },
        SpriteRow { "NegativeRows", { 4, -2 }, 100, 950, 1.0f, false, 0, 0 },
        SpriteRow { "FractionOfAColumn", { 0.5f, 2 }, 100, 950, 1.0f, false, 0, 0 }),
    [](const ::testing::TestParamInfo<SpriteRow> &info) { return std::string(info.param.name); });

TEST_F(AeStyliseTest, SpriteOverlayWithoutASheetDrawsNothing)
{
    auto effect = Make(kGuidDytexture, 16, 16);
    ASSERT_TRUE(effect);
    setProperty(*effect, 2, AePropPoint2, Point { 4, 2 });
    setProperty(*effect, 3, AePropInt, int32_t(100));
    const AeCpuPicture out = Render(*effect, 0, 16, 16, { 0.2f, 0.2f, 0.2f, 1.0f });
    EXPECT_TRUE(pictureMatches(out, [](int, int, AeRgba &want) {
        want = { 0.2f, 0.2f, 0.2f, 1.0f };
        return true;
    }));
}
