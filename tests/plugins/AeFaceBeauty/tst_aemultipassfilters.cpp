// The multi-pass and self-adjusting filters on a software GL context, frame by frame,
// against what their formulas give on the CPU (within 2/255).
#include "AeGLTestFixture.h"

#include "effects/AeEffectGuids.h"
#include "effects/AeFitScreenEffect.h"
#include "effects/AeHalfSizeReadBack.h"
#include "effects/AeTileEffect.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace AE_TL;

namespace {

// Greys are rounded to the nearest byte here, so 0.4 becomes 102 of 255. Expectations that need
// more than the tolerance's accuracy must start from the rounded value, as the ghost test does.
AeCpuPicture flat(int w, int h, float grey)
{
    const auto v = static_cast<uint8_t>(std::lround(grey * 255));
    return AeCpuPicture::Make(w, h, [=](int, int, uint8_t *p) {
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
    });
}

// Colours constant over 2 x 2 blocks: a half-size copy holds exactly the block colours.
AeCpuPicture blocks(int w, int h, int r0, int g0, int b0)
{
    return AeCpuPicture::Make(w, h, [=](int x, int y, uint8_t *p) {
        // Integer division gives both pixels of a pair the same k: (0,0) and (1,1) have k = 0,
        // while the next block to the right has k = 7 and so adds 77 to red and 35 to green.
        const int k = (x / 2) * 7 + (y / 2) * 3;
        p[0] = static_cast<uint8_t>(std::min(255, r0 + (k * 11) % 90));
        p[1] = static_cast<uint8_t>(std::min(255, g0 + (k * 5) % 70));
        // A b0 of 0 means a blue channel that is 0 in every pixel, which the grey-world case
        // without blue needs. Without this branch the pattern would add up to 59 and the channel
        // would have a mean.
        p[2] = static_cast<uint8_t>(b0 == 0 ? 0 : std::min(255, b0 + (k * 13) % 60));
        p[3] = 255;
    });
}

// Red depends on x alone and green on y alone, so a picture that is mirrored or turned over cannot
// match by chance. At 16 x 16 the values stay between 20 and 230; much larger sizes would wrap
// round in the byte casts.
AeCpuPicture smooth(int w, int h)
{
    return AeCpuPicture::Make(w, h, [=](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>(20 + x * 14);
        p[1] = static_cast<uint8_t>(30 + y * 13);
        p[2] = static_cast<uint8_t>(220 - x * 6 - y * 5);
        p[3] = 255;
    });
}

class MultiPassTest : public AeGLTest
{
protected:
    // The catalog has to be filled before any test body runs, because Make finds its effects by
    // GUID through createEffectById.
    void SetUp() override
    {
        AeGLTest::SetUp();
        registerEffectCatalog();
    }

    // A function that returns a value cannot use the fatal ASSERT macros, so failures are only
    // recorded here and the pointer may come back null. That is why callers assert the result
    // before using it.
    std::unique_ptr<AeEffectInterface> Make(const char *guid, int w, int h)
    {
        std::unique_ptr<AeEffectInterface> effect(createEffectById(guid, AeEffectLookup::Perform));
        EXPECT_TRUE(effect);
        if (effect) {
            EXPECT_TRUE(effect->InitializeGL(false, w, h));
        }
        return effect;
    }

    // The size follows from the type of the value: 4 bytes for a float or int32_t, 8 for an array
    // of two floats. Callers therefore cast to int32_t or build the array explicitly, so that type
    // and size agree.
    template<typename T>
    void Set(AeEffectInterface &effect, int index, int type, T value, int size = sizeof(T))
    {
        // The record points at this function's own parameter, so its data exists only for the
        // duration of the SetProperty call.
        const AePropData record { false, type, size, &value };
        ASSERT_TRUE(effect.SetProperty(index, &record)) << "property " << index;
    }

    // One call is one frame: the target is new each time but the effect is the caller's, so
    // whatever it keeps between frames carries over to the next Draw. The output size is
    // independent of the input's, which the tile and fit-screen tests rely on.
    AeCpuPicture Draw(AeEffectInterface &effect, const AeCpuPicture &input, int w, int h,
                      int set = 2)
    {
        const GLuint texture = MakeTexture(input);
        m_textures.push_back(texture);
        AeFrameBuffer target;
        EXPECT_TRUE(target.InitializeGL(w, h, AeDepth::None, AeStencil::None));
        target.Bind(AeClear::Clear);
        effect.Render(texture, kAeNoTexture, set, 0);
        // The pixels are fetched while the target is still bound; after Unbind the read would come
        // from another framebuffer.
        AeCpuPicture out = ReadBack(w, h);
        target.Unbind();
        target.ReleaseGL();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return out;
    }
};

::testing::AssertionResult everywhere(const AeCpuPicture &got, const AeRgba &want)
{
    return pictureMatches(got, [&](int, int, AeRgba &out) {
        out = want;
        return true;
    });
}

// Grey rises by 12 steps of 255 a frame, from 22 at frame 1 to 202 at frame 16. A ghost window
// shifted by one frame moves the mean by 12, well outside the tolerance of 2, and nothing reaches
// the clamp at 255.
float level(int frame)
{
    return (10 + 12 * frame) / 255.0f;
}

TEST_F(MultiPassTest, GhostShadowDrawsNoGhostFirstThenFourteenAtAFourteenthEach)
{
    auto effect = Make(kGuidGhostShadow, 16, 8);
    ASSERT_TRUE(effect);
    // Every frame has to be drawn, though few are compared, because the captures build up in the
    // effect. Sixteen frames go past the point where fourteen captures are held, so the oldest
    // must have been dropped: frame 16 averages frames 3 to 16.
    for (int frame = 1; frame <= 16; ++frame) {
        const float g = std::lround(level(frame) * 255) / 255.0f;
        const AeCpuPicture out = Draw(*effect, flat(16, 8, level(frame)), 16, 8);
        // Ghosts are the newest captures, the current frame among them.
        const int ghosts = std::min(frame - 1, 14);
        float mean = 0;
        for (int k = frame - ghosts + 1; k <= frame && ghosts > 0; ++k) {
            mean += std::lround(level(k) * 255) / 255.0f / ghosts;
        }
        // Each channel tests something else: red shows the ghosts alone, blue the current frame
        // alone and green half of each. At frame 16 the ghosts average 124 and the frame is 202,
        // so green should be 163.
        const AeRgba want { ghosts > 0 ? mean : 0.0f, 0.5f * g + 0.5f * (ghosts > 0 ? mean : 0), g,
                            1 };
        // These are the frames where the count matters: no ghost, a single one, the first full set
        // of fourteen and the first set that has lost its oldest capture.
        if (frame == 1 || frame == 2 || frame >= 15) {
            EXPECT_TRUE(everywhere(out, want)) << "frame " << frame;
        }
    }
}

TEST_F(MultiPassTest, MovingTailRatioOneShowsTheFrameAndRatioZeroKeepsTheTrail)
{
    auto effect = Make(kGuidMovingTail, 16, 8);
    ASSERT_TRUE(effect);
    const AeCpuPicture first = smooth(16, 8);
    // At ratio 1 the flat frame drawn first must leave no trace in the second, and the trail
    // afterwards holds the second frame alone.
    Set(*effect, 1, AePropFloat, 1.0f);
    Draw(*effect, flat(16, 8, 0.3f), 16, 8);
    AeCpuPicture out = Draw(*effect, first, 16, 8, 0);
    EXPECT_TRUE(pictureMatches(out, [&](int x, int y, AeRgba &want) {
        want = first.Texel(x, 7 - y); // set 0 turns the rows over
        return true;
    }));
    Set(*effect, 1, AePropFloat, 0.0f);
    // At ratio 0 the light grey input must not show at all. The expected picture is turned over
    // once, as in the draw before: a trail stored already turned would come out upright here.
    out = Draw(*effect, flat(16, 8, 0.9f), 16, 8, 0);
    EXPECT_TRUE(pictureMatches(out, [&](int x, int y, AeRgba &want) {
        want = first.Texel(x, 7 - y);
        return true;
    }));
}

// Grey-world gains over the picture's pixels, a channel of mean 0 keeping gain 1.
void cpuGreyWorld(const AeCpuPicture &p, float gains[3])
{
    double sums[3] = {};
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                sums[c] += p.At(x, y)[c];
            }
        }
    }
    const double m = sums[0] + sums[1] + sums[2];
    for (int c = 0; c < 3; ++c) {
        // This is the mean over all three channels divided by the channel's own mean; the pixel
        // count cancels, so sums are enough. Sums of 160, 140 and 0 give 300 / 480 = 0.625, 300 /
        // 420 = 0.714 and, for the empty channel, 1 instead of a division by zero.
        gains[c] = sums[c] > 0 ? static_cast<float>(m / (3 * sums[c])) : 1.0f;
    }
}

TEST_F(MultiPassTest, WhiteBalanceCorrectsAsTheGreyWorldSays)
{
    // The coloured inputs are made of 2 x 2 blocks so that a half-size measuring copy has the same
    // channel means as the full picture that cpuGreyWorld sums up.
    const struct
    {
        const char *name;
        AeCpuPicture input;
        int automatic;
        float corrections[3];
    } cases[] = {
        { "grey", flat(16, 8, 0.4f), 1, {} },
        { "tinted", blocks(16, 8, 120, 60, 30), 1, {} },
        { "no blue", blocks(16, 8, 90, 140, 0), 1, {} },
        { "manual", blocks(16, 8, 100, 100, 100), 0, { 20, -10, 0 } },
    };
    for (const auto &c : cases) {
        auto effect = Make(kGuidWhiteBalance, 16, 8);
        ASSERT_TRUE(effect);
        Set(*effect, 1, AePropInt, int32_t(c.automatic));
        for (int i = 0; i < 3; ++i) {
            Set(*effect, 2 + i, AePropFloat, c.corrections[i]);
        }
        float gains[3] = { 1, 1, 1 };
        if (c.automatic == 1) {
            cpuGreyWorld(c.input, gains);
        } else {
            for (int i = 0; i < 3; ++i) {
                // Manual corrections are percentages around a gain of 1: 20 gives 1.2, -10 gives
                // 0.9 and 0 leaves the channel alone.
                gains[i] = 1 + c.corrections[i] * 0.01f;
            }
        }
        const AeCpuPicture out = Draw(*effect, c.input, 16, 8);
        EXPECT_TRUE(pictureMatches(out, [&](int x, int y, AeRgba &want) {
            const AeRgba in = c.input.Texel(x, y);
            want = { std::min(1.0f, in.r * gains[0]), std::min(1.0f, in.g * gains[1]),
                     std::min(1.0f, in.b * gains[2]), 1 };
            return true;
        })) << c.name;
        effect->ReleaseGL();
    }
}

TEST_F(MultiPassTest, ExposureLevelsAndStops)
{
    // Flat: both levels in one bin, nothing changes.
    auto automatic = Make(kGuidExposure, 16, 8);
    ASSERT_TRUE(automatic);
    Set(*automatic, 1, AePropInt, int32_t(1));
    // Both levels fall on 102, so the range between them is empty. Stretching by the formula used
    // for the next picture would divide by zero, and the filter has to pass the picture through
    // instead.
    EXPECT_TRUE(everywhere(Draw(*automatic, flat(16, 8, 0.4f), 16, 8),
                           { 102 / 255.0f, 102 / 255.0f, 102 / 255.0f, 1 }));
    // Two grey levels, half the pixels each: the 2 % level is the darker, 98 % the brighter.
    const AeCpuPicture halves = AeCpuPicture::Make(16, 8, [](int x, int, uint8_t *p) {
        p[0] = p[1] = p[2] = x < 8 ? 60 : 180;
        p[3] = 255;
    });
    // The range from 60 to 180 is stretched to 0.96 of full scale (244.8 of 255), giving a scale
    // of 2.04 and an offset of -0.48. The dark half then lands on 0.48 - 0.48 = 0 and the bright
    // half on 1.44 - 0.48 = 0.96.
    const float scale = 244.8f / 120;
    const float offset = -(0.96f * 60) / 120;
    EXPECT_TRUE(pictureMatches(Draw(*automatic, halves, 16, 8), [&](int x, int, AeRgba &want) {
        const float v = std::clamp((x < 8 ? 60 : 180) / 255.0f * scale + offset, 0.0f, 1.0f);
        want = { v, v, v, 1 };
        return true;
    }));
    auto manual = Make(kGuidExposure, 16, 8);
    ASSERT_TRUE(manual);
    // One stop doubles the light. Property 1 is left at its default here, which leaves the
    // automatic levels off, and bright texels such as a blue of 220 test the clamp at 1.
    Set(*manual, 2, AePropFloat, 1.0f);
    const AeCpuPicture input = smooth(16, 8);
    EXPECT_TRUE(pictureMatches(Draw(*manual, input, 16, 8), [&](int x, int y, AeRgba &want) {
        const AeRgba in = input.Texel(x, y);
        want = { std::min(1.0f, in.r * 2), std::min(1.0f, in.g * 2), std::min(1.0f, in.b * 2), 1 };
        return true;
    }));
}

TEST_F(MultiPassTest, TileHalfSizeRepeatsThePictureAndMirrorsNeighbours)
{
    int first = 0;
    int last = 0;
    // Tiles of 16 pixels need only columns -1 to 1 to cover a 32 pixel target with one in the
    // middle; the expected range reaches one tile further on each side.
    tileRange(0.0f, 0.5f, first, last);
    EXPECT_EQ(first, -2);
    EXPECT_EQ(last, 2); // five columns, and as many rows: 25 tiles
    const AeCpuPicture input = smooth(16, 16);
    for (const int mirror : { 0, 1 }) {
        auto effect = Make(kGuidTile, 32, 32);
        ASSERT_TRUE(effect);
        // Half of a 32 pixel target is 16 pixels, the size of the input. Texels and output pixels
        // then match one to one, and the result can be compared without any filtering.
        Set(*effect, 2, AePropFloat, 50.0f);
        Set(*effect, 3, AePropFloat, 50.0f);
        Set(*effect, 4, AePropInt, int32_t(mirror));
        const AeCpuPicture out = Draw(*effect, input, 32, 32);
        EXPECT_TRUE(pictureMatches(out,
                                   [&](int x, int y, AeRgba &want) {
                                       // The middle tile spans pixels 8..23; its neighbours are the
                                       // odd ones.
                                       int tx = (x + 8) % 16;
                                       int ty = (y + 8) % 16;
                                       // Mirrored tiles meet at equal texels. Pixel 7 has tx = 15,
                                       // turned into 0, which is what pixel 8 shows; pixel 24
                                       // turns from 0 into 15 like pixel 23. Rows follow the same
                                       // rule on their own, so corner tiles are mirrored both
                                       // ways.
                                       if (mirror == 1 && (x < 8 || x >= 24)) {
                                           tx = 15 - tx;
                                       }
                                       if (mirror == 1 && (y < 8 || y >= 24)) {
                                           ty = 15 - ty;
                                       }
                                       want = input.Texel(tx, ty);
                                       return true;
                                   }))
            << "mirror " << mirror;
    }
}

TEST_F(MultiPassTest, TileOfNoSizeDrawsNothing)
{
    auto effect = Make(kGuidTile, 16, 16);
    ASSERT_TRUE(effect);
    Set(*effect, 2, AePropFloat, 0.0f);
    // Draw clears its target before rendering, so zero in all four channels, alpha included, means
    // that no pixel was touched.
    EXPECT_TRUE(everywhere(Draw(*effect, smooth(16, 16), 16, 16), { 0, 0, 0, 0 }));
}

TEST_F(MultiPassTest, FitScreenLayoutsAgainstTheirGeometry)
{
    const AeCpuPicture input = smooth(8, 8);
    const struct
    {
        const char *name;
        int layout;
        int w;
        int h;
        // Texture coordinates (u, v) of the output pixel, false where nothing is drawn.
        std::function<bool(float px, float py, float &u, float &v)> at;
    } cases[] = {
        { "layout 6: own size centred at the top", 6, 16, 16,
          [](float px, float py, float &u, float &v) {
              // The 8 x 8 content covers half of the 16 x 16 target in each direction: px from
              // -0.5 to 0.5 and py from 0 to 1. Pixel centres are odd multiples of 1/16, so none
              // lies exactly on an edge.
              u = (px + 0.5f);
              v = py;
              return std::fabs(px) < 0.5f && py > 0;
          } },
        { "layout 1 narrower content: squeezed to 3/4", 1, 16, 8,
          [](float px, float py, float &u, float &v) {
              // Content three quarters as wide as the target spans px from -0.75 to 0.75, which is
              // columns 2 to 13 of 16; dividing by 1.5 maps that span to u from 0 to 1.
              u = (px + 0.75f) / 1.5f;
              v = (py + 1) / 2;
              return std::fabs(px) < 0.75f;
          } },
        { "layout 1 wider content: middle band repeats the middle row", 1, 8, 16,
          [](float px, float py, float &u, float &v) {
              u = (px + 1) / 2;
              // The bottom and top quarters show the lower and upper half of the picture at its
              // own height, four rows each. The eight rows between them all sample v = 0.5, so the
              // content is extended without being stretched.
              v = py < -0.5f ? (py + 1) : py > 0.5f ? py : 0.5f;
              return true;
          } },
        { "layout 0 draws nothing", 0, 16, 16,
          [](float, float, float &, float &) {
              return false;
          } },
        { "layout 10 draws nothing", 10, 16, 16,
          [](float, float, float &, float &) {
              return false;
          } },
    };
    for (const auto &c : cases) {
        auto effect = Make(kGuidFitScreen, c.w, c.h);
        ASSERT_TRUE(effect);
        // Content size and layout are both set before the first draw; a layout changed later on
        // its own does not move anything, as the next test shows.
        Set(*effect, 1, AePropPoint2, std::array<float, 2> { 8, 8 });
        Set(*effect, 2, AePropInt, int32_t(c.layout));
        const AeCpuPicture out = Draw(*effect, input, c.w, c.h);
        EXPECT_TRUE(pictureMatches(out, [&](int x, int y, AeRgba &want) {
            // Pixel centres are converted to the -1 to 1 range of clip space, with row 0 at the
            // bottom: column 0 of 16 becomes -0.9375.
            const float px = (x + 0.5f) / c.w * 2 - 1;
            const float py = (y + 0.5f) / c.h * 2 - 1;
            float u = 0;
            float v = 0;
            want = c.at(px, py, u, v) ? input.Sample(u, v) : AeRgba { 0, 0, 0, 0 };
            return true;
        })) << c.name;
    }
}

TEST_F(MultiPassTest, FitScreenLayoutAloneKeepsTheOldGeometry)
{
    const AeCpuPicture input = smooth(8, 8);
    auto effect = Make(kGuidFitScreen, 16, 16);
    ASSERT_TRUE(effect);
    Set(*effect, 1, AePropPoint2, std::array<float, 2> { 8, 8 });
    Set(*effect, 2, AePropInt, int32_t(6));
    const AeCpuPicture before = Draw(*effect, input, 16, 16);
    Set(*effect, 2, AePropInt, int32_t(7));
    // The bytes are compared exactly, without tolerance: setting layout 7 alone must leave the
    // geometry of layout 6 in use.
    EXPECT_EQ(Draw(*effect, input, 16, 16).rgba, before.rgba);
    // Going to 8 x 9 and back gives the size property a value different from its current one each
    // time. The draw after it uses layout 7, although the size ends where it began.
    Set(*effect, 1, AePropPoint2, std::array<float, 2> { 8, 9 });
    Set(*effect, 1, AePropPoint2, std::array<float, 2> { 8, 8 });
    const AeCpuPicture after = Draw(*effect, input, 16, 16);
    EXPECT_EQ(after.At(8, 0)[3], 255); // layout 7 sits at the bottom
    EXPECT_EQ(after.At(8, 15)[3], 0);
}

// Half covered, half transparent-ish: premultiplied colour under an alpha of one half.
AeCpuPicture halfTransparent(int w, int h)
{
    // On the 8 row pictures used here no colour exceeds the alpha of 128, as premultiplied colour
    // requires. The step at x = 8 gives the automatic exposure two separate levels to measure.
    return AeCpuPicture::Make(w, h, [](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>(x < 8 ? 30 : 110);
        p[1] = static_cast<uint8_t>(40 + 5 * y);
        p[2] = static_cast<uint8_t>(x < 8 ? 90 : 20);
        p[3] = 128;
    });
}

// A layer run keeps the template's background as the clear colour while its effects draw.
// What a multi-pass filter clears for itself (its measuring copy, its ring, its trail)
// holds the input alone: the frames drawn under an opaque red clear colour are the frames
// drawn under a transparent one, and the caller's clear colour is left as it was.
TEST_F(MultiPassTest, CallersClearColourStaysOutOfWhatTheFilterMeasuresAndKeeps)
{
    const struct
    {
        const char *name;
        const char *guid;
        // Property 1 is set as an integer only where it selects automatic mode; for the moving
        // tail the same index is the float ratio.
        bool automatic;
    } cases[] = {
        { "white balance, automatic", kGuidWhiteBalance, true },
        { "exposure, automatic", kGuidExposure, true },
        { "ghost trail", kGuidGhostShadow, false },
        { "moving tail", kGuidMovingTail, false },
    };
    const GLuint input = MakeTexture(halfTransparent(16, 8));
    m_textures.push_back(input);
    for (const auto &c : cases) {
        std::vector<AeCpuPicture> frames[2];
        const AeRgba callerClear[2] = { { 0, 0, 0, 0 }, { 1, 0, 0, 1 } };
        for (int run = 0; run < 2; ++run) {
            // Each run gets an effect of its own, so that both begin without history and differ in
            // the clear colour alone.
            auto effect = Make(c.guid, 16, 8);
            ASSERT_TRUE(effect) << c.name;
            if (c.automatic) {
                Set(*effect, 1, AePropInt, int32_t(1));
            }
            // Several frames are needed because the ghost and trail filters show what they have
            // kept only from the second frame on.
            for (int frame = 0; frame < 3; ++frame) {
                AeFrameBuffer target;
                ASSERT_TRUE(target.InitializeGL(16, 8, AeDepth::None, AeStencil::None));
                glClearColor(0, 0, 0, 0);
                target.Bind(AeClear::Clear);
                const AeRgba &clear = callerClear[run];
                // The caller's colour is set after the target has been cleared to transparent
                // black. Red can therefore enter the picture only through a clear that the effect
                // makes itself.
                glClearColor(clear.r, clear.g, clear.b, clear.a);
                effect->Render(input, kAeNoTexture, 2, 0);
                // No clear colour under test contains -1, so a query that writes nothing cannot
                // pass. Red and alpha are enough to compare, since green and blue are 0 in both
                // runs.
                GLfloat after[4] = { -1, -1, -1, -1 };
                glGetFloatv(GL_COLOR_CLEAR_VALUE, after);
                EXPECT_EQ(after[0], clear.r) << c.name;
                EXPECT_EQ(after[3], clear.a) << c.name;
                glClearColor(0, 0, 0, 0);
                frames[run].push_back(ReadBack(16, 8));
                target.Unbind();
                target.ReleaseGL();
            }
            effect->ReleaseGL();
        }
        for (size_t frame = 0; frame < frames[0].size(); ++frame) {
            const AeCpuPicture &clean = frames[0][frame];
            EXPECT_TRUE(pictureMatches(frames[1][frame],
                                       [&](int x, int y, AeRgba &want) {
                                           want = clean.Texel(x, y);
                                           return true;
                                       }))
                << c.name << ", frame " << frame + 1;
        }
    }
}

TEST_F(MultiPassTest, MovingTailStartsFromAnEmptyTrail)
{
    // A released target of the same size, left opaque white: memory a new texture may get.
    {
        AeFrameBuffer used;
        ASSERT_TRUE(used.InitializeGL(16, 8, AeDepth::None, AeStencil::None));
        glClearColor(1, 1, 1, 1);
        used.Bind(AeClear::Clear);
        used.Unbind();
        glClearColor(0, 0, 0, 0);
        // Waiting for the clear to complete makes sure that the memory really holds white before
        // the target is released.
        glFinish();
        used.ReleaseGL();
    }
    auto effect = Make(kGuidMovingTail, 16, 8);
    ASSERT_TRUE(effect);
    const AeCpuPicture input = smooth(16, 8);
    // Ratio one half: the first frame is half the input mixed with nothing.
    EXPECT_TRUE(pictureMatches(Draw(*effect, input, 16, 8), [&](int x, int y, AeRgba &want) {
        const AeRgba in = input.Texel(x, y);
        want = { in.r / 2, in.g / 2, in.b / 2, in.a / 2 };
        return true;
    }));
}

} // namespace

// What the pictures cannot show: an empty channel's gain (0 x any gain is 0 on screen),
// and the geometry of layouts that name none.
TEST(AeMultiPassMeasures, EmptyChannelKeepsGainOneAndUnknownLayoutsHaveNoGeometry)
{
    const uint8_t pixels[] = { 100, 50, 0, 255, 60, 90, 0, 255 };
    // The gains start at 0 so that the 1 expected for the empty blue channel has to be written by
    // the call.
    float gains[3] = { 0, 0, 0 };
    greyWorldGains(pixels, 2, gains);
    EXPECT_FLOAT_EQ(gains[0], 150.0f / 240.0f);
    EXPECT_FLOAT_EQ(gains[1], 150.0f / 210.0f);
    EXPECT_EQ(gains[2], 1.0f);
    // With no pixels every sum is 0, and the gain of 0.625 left by the previous call must be
    // replaced by 1.
    greyWorldGains(pixels, 0, gains);
    EXPECT_EQ(gains[0], 1.0f);
    float positions[16] = {};
    float texCoords[16] = {};
    for (const int layout : { -1, 0, 10, 1000 }) {
        EXPECT_EQ(fitScreenGeometry(layout, 2, 8, 8, 16, 16, positions, texCoords), 0) << layout;
    }
}
