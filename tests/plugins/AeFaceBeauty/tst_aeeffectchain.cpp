// The effect chain: steps that only cut their input to a window fold into the draw before
// them, a draw makes only the pixels that the next one reads, and the chain's picture stays
// exactly what one full-frame pass per effect draws.
#include "AeGLTestFixture.h"

#include "effects/AeChainReads.h"
#include "effects/AeCropQuad.h"
#include "effects/AeEffectChain.h"
#include "effects/AeEffectGuids.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"
#include "engine/FrameBufferPool.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

// Two table-driven tests and one plain one check the rectangle and read-span arithmetic with plain
// numbers, and the rest draws with GL. Each drawing row builds its effects once and renders them
// twice: first one pass per effect into separate targets, then through AeEffectChain. The two
// pictures are compared byte for byte, and the chain's own counters are held against the row's
// pass count and pixel budget. Both renderings share the effects, the input texture, the pool and
// the current clear colour, so whatever changes one of these in between has to put it back.
constexpr int kWidth = 160;
constexpr int kHeight = 100;

// One call of cropWindowPixels and its expected answer. When certain is false the call has to
// refuse, and the test doesn't look at the rectangle, so those rows leave pixels empty.
struct WindowRow
{
    // Becomes part of the test's name in gtest, so it must be unique within its table and made of
    // letters and digits.
    const char *name;
    // Distances of the edges from the centre, as fractions of half the target. With 160 by 100
    // pixels, a first value of 0.5 puts the left edge at 80 - 0.5 * 80 = 40, and a fourth value of
    // 0.3 puts the upper edge at 50 + 0.3 * 50 = 65.
    AeCropExtents extents;
    int width;
    int height;
    // False where the window can't be told to the exact pixel or isn't a plain window: an edge on
    // or very near pixel centres, an extent that is zero, negative or above 1, or a target without
    // pixels.
    bool certain;
    AePixelRect pixels;
};

class CropWindowPixels : public ::testing::TestWithParam<WindowRow>
{
};

TEST_P(CropWindowPixels, CoversThePixelsWhoseCentresTheWindowHolds)
{
    const WindowRow &row = GetParam();
    AePixelRect rect;
    // ASSERT and not EXPECT: after a wrong answer the rectangle says nothing, so the test ends
    // here.
    ASSERT_EQ(cropWindowPixels(row.extents, row.width, row.height, rect), row.certain);
    if (row.certain) {
        EXPECT_EQ(rect.x, row.pixels.x);
        EXPECT_EQ(rect.y, row.pixels.y);
        EXPECT_EQ(rect.width, row.pixels.width);
        EXPECT_EQ(rect.height, row.pixels.height);
    }
}

// Traced for ninetyPercent: the edges lie 0.1 * 80 = 8 pixels and 0.1 * 50 = 5 pixels inside the
// target, which leaves 160 - 16 = 144 by 100 - 10 = 90. For edgeNearCentres the left edge is at 80
// - 0.86875 * 80 = 10.5, the centre of column 10. Rounding could put that column on either side,
// so the answer has to be uncertain.
INSTANTIATE_TEST_SUITE_P(
    Table, CropWindowPixels,
    ::testing::Values(
        WindowRow { "whole", { 1, 1, 1, 1 }, 160, 100, true, { 0, 0, 160, 100 } },
        WindowRow {
            "ninetyPercent", { 0.9f, 0.9f, 0.9f, 0.9f }, 160, 100, true, { 8, 5, 144, 90 } },
        WindowRow { "uneven", { 0.5f, 1, 1, 0.3f }, 160, 100, true, { 40, 0, 120, 65 } },
        // The lower edge at 4.5 pixels runs through the centres of row 4.
        WindowRow { "edgeOnCentres", { 0.9f, 0.9f, 0.9f, 0.9f }, 160, 90, false, {} },
        WindowRow { "edgeNearCentres", { 0.86875f, 1, 1, 1 }, 160, 100, false, {} },
        WindowRow { "zeroExtent", { 0, 1, 1, 1 }, 160, 100, false, {} },
        WindowRow { "beyondTheQuad", { 1.2f, 1, 1, 1 }, 160, 100, false, {} },
        WindowRow { "mirrored", { 1, -0.5f, 1, 1 }, 160, 100, false, {} },
        WindowRow { "noTarget", { 1, 1, 1, 1 }, 0, 100, false, {} }),
    [](const ::testing::TestParamInfo<WindowRow> &info) { return info.param.name; });

// Across, the overlap runs from max(8, 40) = 40 to min(152, 160) = 152, so it is 112 wide; upwards
// it runs from 5 to min(95, 65) = 65, so it is 60 high. For rectangles that lie apart only the
// zero area is checked, because their position has no meaning.
TEST(PixelRects, IntersectionKeepsTheCommonPixels)
{
    const AePixelRect a { 8, 5, 144, 90 };
    const AePixelRect b { 40, 0, 120, 65 };
    const AePixelRect both = intersectPixelRects(a, b);
    EXPECT_EQ(both.x, 40);
    EXPECT_EQ(both.y, 5);
    EXPECT_EQ(both.width, 112);
    EXPECT_EQ(both.height, 60);
    const AePixelRect none = intersectPixelRects({ 0, 0, 10, 10 }, { 20, 20, 5, 5 });
    EXPECT_EQ(none.width * none.height, 0);
}

// The lowest and highest coordinate that a draw reads along one axis of size texels, and the run
// of texels those linear reads can touch.
struct SpanRow
{
    const char *name;
    float lowest; // texture units
    float highest;
    int size;
    // The run is first .. first + count - 1 and has to stay within 0 .. size - 1, also when the
    // reads go past the edges.
    int first;
    int count;
};

class LinearReadSpan : public ::testing::TestWithParam<SpanRow>
{
};

TEST_P(LinearReadSpan, HoldsBothTexelsOfEveryReadAndOneMore)
{
    const SpanRow &row = GetParam();
    // Neither -1 is a possible answer, so a call that leaves its outputs unset fails the checks.
    int first = -1;
    int count = -1;
    linearReadSpan(row.lowest, row.highest, row.size, first, count);
    EXPECT_EQ(first, row.first);
    EXPECT_EQ(count, row.count);
}

// A linear read at u mixes texels floor(u * size - 0.5) and the next one up. For clampedAbove the
// lowest is floor(97 - 0.5) = 96, less one for the margin is 95, and the upper end is cut to 99,
// which gives 5 texels. A coordinate that isn't a number tells nothing about the reads, so the
// whole axis is expected.
INSTANTIATE_TEST_SUITE_P(Table, LinearReadSpan,
                         ::testing::Values(
                             // Centres of pixels 10..19 of 100: texels 10..20 (the upper neighbour
                             // of 19 is read with weight 0), one more each side.
                             SpanRow { "pixelCentres", 10.5f / 100, 19.5f / 100, 100, 9, 13 },
                             // Between centres: floor(24.0) .. floor(35.3) + 1, one more each side.
                             SpanRow { "betweenCentres", 24.5f / 100, 35.8f / 100, 100, 23, 15 },
                             SpanRow { "clampedBelow", -0.3f, 0.02f, 100, 0, 4 },
                             SpanRow { "clampedAbove", 0.97f, 1.4f, 100, 95, 5 },
                             // Every read clamps to the last texel.
                             SpanRow { "wholyBeyondTheEdge", 1.5f, 2.0f, 100, 99, 1 },
                             SpanRow { "notANumber", std::nanf(""), 0.5f, 100, 0, 100 }),
                         [](const ::testing::TestParamInfo<SpanRow> &info) {
                             return info.param.name;
                         });

// One property value: Float uses a, Point2 a and b, Int a.
struct Prop
{
    int index;
    int type;
    float a;
    float b;
};

// One effect of a chain: the id it is created by, and the properties set on it before its GL
// objects are built. Properties left out keep the effect's own defaults.
struct Step
{
    const char *guid;
    std::vector<Prop> props;
};

// A chain, where it ends, and what it may cost. The expected picture isn't stored here, because
// the test draws it from the same steps.
struct ChainRow
{
    const char *name;
    std::vector<Step> steps;
    AeChainEnd end;
    // Smaller than the number of steps where some of them fold. It guards the saving, as a chain
    // that folded nothing would still draw the right picture.
    int passes; // full-frame passes the chain draws
    // The colour that cleared targets get in both renderings. A colour other than transparent
    // black shows outside a cut, so a cut can't then be folded away without changing the picture.
    AeRgba clear = { 0, 0, 0, 0 };
    // At most this many frames of pixels inside the clips of the chain's draws, fewer than
    // drawing every pixel that the effects could touch; 0: not looked at.
    double mostDrawnFrames = 0.0;
};

// Reads from 0.05 to 0.05 + 0.9 = 0.95 of the picture on both axes and stretches that over the
// target, so it resamples and needs a draw of its own.
const Step kCrop { kGuidCrop,
                   { { 1, AePropPoint2, 0.05f, 0.05f }, { 2, AePropPoint2, 0.9f, 0.9f } } };
// Cuts to the window of the ninetyPercent row above, whose edges fall between pixel centres at
// this size, so it can fold.
const Step kTransCrop { kGuidTransCrop,
                        { { 1, AePropPoint2, 0.9f, 0.9f }, { 2, AePropPoint2, 0.9f, 0.9f } } };
// The same four extents as the uneven row above, so the left and the upper edge are checked apart.
const Step kTransCropUneven { kGuidTransCrop,
                              { { 1, AePropPoint2, 0.5f, 1 }, { 2, AePropPoint2, 1, 0.3f } } };
// The extent of the edgeNearCentres row: cropWindowPixels refuses it, so this cut has to be drawn.
const Step kTransCropOnCentres { kGuidTransCrop, { { 1, AePropPoint2, 0.86875f, 1 } } };
// Property 4 is given the middle of the target, (80, 50). Without a turn or a fade the step comes
// down to a cut and can fold; the next two steps each add one property that prevents it.
const Step kTransformCrop { kGuidTransformCrop,
                            { { 4, AePropPoint2, kWidth / 2.0f, kHeight / 2.0f },
                              { 9, AePropPoint2, 0.95f, 0.95f } } };
const Step kTransformCropTurned { kGuidTransformCrop,
                                  { { 4, AePropPoint2, kWidth / 2.0f, kHeight / 2.0f },
                                    { 5, AePropFloat, 3, 0 },
                                    { 9, AePropPoint2, 0.95f, 0.95f } } };
const Step kTransformCropFaded { kGuidTransformCrop,
                                 { { 4, AePropPoint2, kWidth / 2.0f, kHeight / 2.0f },
                                   { 6, AePropInt, 50, 0 },
                                   { 9, AePropPoint2, 0.95f, 0.95f } } };
// Leaves the picture at its size and place, so it folds like the plain copy although it is a
// transform.
const Step kTransformAtSize { kGuidTransform,
                              { { 4, AePropPoint2, kWidth / 2.0f, kHeight / 2.0f } } };
const Step kTransformTurned {
    kGuidTransform, { { 4, AePropPoint2, kWidth / 2.0f, kHeight / 2.0f }, { 5, AePropFloat, 3, 0 } }
};
// An emboss also reads a neighbour of each pixel, so the draw before it has to cover more than the
// pixels that the emboss itself makes.
const Step kEmboss {
    kGuidEmboss, { { 1, AePropFloat, 45, 0 }, { 2, AePropFloat, 2, 0 }, { 3, AePropFloat, 30, 0 } }
};
const Step kEmbossSteep {
    kGuidEmboss,
    { { 1, AePropFloat, 100, 0 }, { 2, AePropFloat, 1.3f, 0 }, { 3, AePropFloat, 60, 0 } }
};
const Step kCopy { kGuidBase, {} };
// Reads a window of the middle stretched over the whole target.
const Step kCropZoomIn { kGuidCrop,
                         { { 1, AePropPoint2, 0.3f, 0.2f }, { 2, AePropPoint2, 0.4f, 0.5f } } };
// Reads the picture mirrored left to right and squeezed to the lower part.
const Step kCropMirrored { kGuidCrop,
                           { { 1, AePropPoint2, 0.9f, 0.1f }, { 2, AePropPoint2, -0.7f, 0.3f } } };
// Reads beyond the picture's edges, where the edge texels repeat.
const Step kCropZoomOut {
    kGuidCrop, { { 1, AePropPoint2, -0.25f, -0.25f }, { 2, AePropPoint2, 1.5f, 1.5f } }
};
// A neighbour far to the lower left.
const Step kEmbossFar {
    kGuidEmboss,
    { { 1, AePropFloat, 225, 0 }, { 2, AePropFloat, 9.5f, 0 }, { 3, AePropFloat, 80, 0 } }
};
// A small window away from the centre, so the draws before it need just a small part of the frame.
// Its row in the table allows three passes one frame of pixels between them.
const Step kTransCropSmall { kGuidTransCrop,
                             { { 1, AePropPoint2, 0.3f, 0.5f }, { 2, AePropPoint2, 0.4f, 0.2f } } };

// A picture with translucent parts, so that a fold that blended differently would show.
AeCpuPicture translucentPicture()
{
    // Squares of 10 pixels are in turn opaque and translucent, with alpha from 120 to 174. Colours
    // are premultiplied, so none exceeds its alpha: at (10, 0) alpha is 120 + 3 * 9 = 147 and red
    // is 18 * 147 / 255 = 10.
    return AeCpuPicture::Make(kWidth, kHeight, [](int x, int y, uint8_t *p) {
        const int alpha = (x / 10 + y / 10) % 2 == 0 ? 255 : 120 + (x % 7) * 9;
        p[0] = static_cast<uint8_t>(((x * 53 + y * 17) % 256) * alpha / 255);
        p[1] = static_cast<uint8_t>(((x * x + 3 * y) % 256) * alpha / 255);
        p[2] = static_cast<uint8_t>(((y * 29) % 256) * alpha / 255);
        p[3] = static_cast<uint8_t>(alpha);
    });
}

// Owns everything a row draws with. The effects are kept in m_effects and the targets in m_pool,
// so that TearDown can release both while the GL context still exists.
class EffectChain : public AeGLTest, public ::testing::WithParamInterface<ChainRow>
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        // The catalog outlives a single test, so it is emptied before it is filled and starts the
        // same whatever ran before.
        clearEffectCatalog();
        registerEffectCatalog();
    }
    void TearDown() override
    {
        // GL objects go first and the base fixture last, because deleting them needs a current
        // context.
        for (auto &effect : m_effects) {
            effect->ReleaseGL();
        }
        m_effects.clear();
        m_pool.ReleaseGL();
        for (GLuint texture : m_textures) {
            glDeleteTextures(1, &texture);
        }
        m_textures.clear();
        // The clear colour is state of the context, and a row may have set its own.
        glClearColor(0, 0, 0, 0);
        clearEffectCatalog();
        AeGLTest::TearDown();
    }

    // The returned pointers are borrowed from m_effects and stay valid until TearDown. An effect
    // that can't be created is left out, so the caller has to compare the sizes before it pairs
    // effects with steps.
    std::vector<AeEffectInterface *> Build(const std::vector<Step> &steps)
    {
        std::vector<AeEffectInterface *> built;
        for (const Step &step : steps) {
            std::unique_ptr<AeEffectInterface> effect(
                createEffectById(step.guid, AeEffectLookup::Perform));
            EXPECT_TRUE(effect) << step.guid;
            if (!effect) {
                continue;
            }
            for (const Prop &prop : step.props) {
                float point[2] = { prop.a, prop.b };
                int32_t whole = static_cast<int32_t>(prop.a);
                // Starts as a Float record of 4 bytes that points at a. Point2 widens it to both
                // floats, 8 bytes, and Int points it at the converted whole number, since the bits
                // of a float would read as another value.
                AePropData record { false, prop.type, 4, &point[0] };
                if (prop.type == AePropPoint2) {
                    record.size = sizeof point;
                } else if (prop.type == AePropInt) {
                    record.value = &whole;
                }
                EXPECT_TRUE(effect->SetProperty(prop.index, &record))
                    << step.guid << " property " << prop.index;
            }
            effect->InitializeGL(false, kWidth, kHeight);
            built.push_back(effect.get());
            m_effects.push_back(std::move(effect));
        }
        return built;
    }

    // The caller's target of a BoundTarget chain already holds a picture of its own.
    static void FillCallersTarget()
    {
        // The row's clear colour has to survive this, as the targets cleared later take it from
        // the context.
        GLfloat previous[4] = { 0, 0, 0, 0 };
        glGetFloatv(GL_COLOR_CLEAR_VALUE, previous);
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        // Fills whatever framebuffer is bound, so the caller's target must be bound first.
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(previous[0], previous[1], previous[2], previous[3]);
    }

    // Pooled targets hold what an earlier user left: a loud opaque colour, which shows
    // wherever a draw reads a pixel that the draw before it did not make.
    void FillPooledTargets(size_t count)
    {
        std::vector<AeFrameBuffer *> taken;
        for (size_t k = 0; k < count; ++k) {
            AeFrameBuffer *target = m_pool.Acquire(kWidth, kHeight, AeDepth::None, AeStencil::None);
            GLfloat previous[4] = { 0, 0, 0, 0 };
            glGetFloatv(GL_COLOR_CLEAR_VALUE, previous);
            // Keep, because the clear that follows covers every pixel anyway.
            target->Bind(AeClear::Keep);
            glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glClearColor(previous[0], previous[1], previous[2], previous[3]);
            target->Unbind();
            taken.push_back(target);
        }
        for (AeFrameBuffer *target : taken) {
            m_pool.ReleaseByTexture(target->texture);
        }
    }

    // One full-frame pass per effect, each into its own cleared target.
    AeCpuPicture OnePassEach(const std::vector<AeEffectInterface *> &effects, GLuint input,
                             AeChainEnd end)
    {
        AeFrameBuffer caller;
        EXPECT_TRUE(caller.InitializeGL(kWidth, kHeight, AeDepth::None, AeStencil::None));
        caller.Bind(AeClear::Keep);
        FillCallersTarget();
        GLuint latest = input;
        AeFrameBuffer *previous = nullptr;
        for (size_t k = 0; k < effects.size(); ++k) {
            // Only the last effect of a BoundTarget chain draws over the caller's picture. The
            // earlier ones need targets that can be read as textures.
            const bool intoCaller = end == AeChainEnd::BoundTarget && k + 1 == effects.size();
            AeFrameBuffer *target = nullptr;
            if (!intoCaller) {
                target = m_pool.Acquire(kWidth, kHeight, AeDepth::None, AeStencil::None);
                target->Bind(AeClear::Clear);
            }
            // Coordinate set 2 keeps the picture upright and unmirrored, so pixel positions match
            // from pass to pass.
            effects[k]->Render(latest, kAeNoTexture, 2, 0);
            if (target != nullptr) {
                // Unbind has to bring the caller's framebuffer back, since the last draw of a
                // BoundTarget chain and its ReadBack use whatever is bound.
                target->Unbind();
                latest = target->texture;
            }
            // Released after the draw that read it. Any earlier and the pool could hand out the
            // texture being read as the target being drawn.
            if (previous != nullptr) {
                m_pool.ReleaseByTexture(previous->texture);
            }
            previous = target;
        }
        AeCpuPicture out;
        if (end == AeChainEnd::BoundTarget) {
            out = ReadBack(kWidth, kHeight);
        } else {
            previous->Bind(AeClear::Keep);
            out = ReadBack(kWidth, kHeight);
            previous->Unbind();
            m_pool.ReleaseByTexture(previous->texture);
        }
        caller.Unbind();
        caller.ReleaseGL();
        return out;
    }

    // Runs the same effects through the chain and hands out its counters. The pool is filled with
    // the loud colour first, with one target for each effect, which is enough even if nothing
    // folds.
    AeCpuPicture Chained(const std::vector<AeEffectInterface *> &effects, GLuint input,
                         AeChainEnd end, int &passes, int64_t &drawnPixels, int64_t &clearedPixels)
    {
        AeFrameBuffer caller;
        EXPECT_TRUE(caller.InitializeGL(kWidth, kHeight, AeDepth::None, AeStencil::None));
        caller.Bind(AeClear::Keep);
        FillCallersTarget();
        FillPooledTargets(effects.size());
        std::vector<AeChainStep> steps;
        for (AeEffectInterface *effect : effects) {
            steps.push_back(AeChainStep { effect, {} });
        }
        AeEffectChain chain(m_pool);
        const uint32_t result = chain.Run(steps, input, kWidth, kHeight, end);
        passes = chain.PassCount();
        drawnPixels = chain.DrawnPixels();
        clearedPixels = chain.ClearedPixels();
        AeCpuPicture out;
        if (end == AeChainEnd::BoundTarget) {
            EXPECT_EQ(result, kAeNoTexture);
            out = ReadBack(kWidth, kHeight);
        } else {
            // The chain hands back a bare texture, so it is attached to a framebuffer made for the
            // reading alone.
            GLuint framebuffer = 0;
            glGenFramebuffers(1, &framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, result, 0);
            out = ReadBack(kWidth, kHeight);
            // Binds the caller's framebuffer again before the temporary one is deleted, as
            // deleting a bound framebuffer drops the binding to the default one.
            glBindFramebuffer(GL_FRAMEBUFFER, caller.framebuffer);
            glDeleteFramebuffers(1, &framebuffer);
            // The result of a PoolTarget chain belongs to the caller until it is given back, and
            // it must be read before that.
            m_pool.ReleaseByTexture(result);
        }
        caller.Unbind();
        caller.ReleaseGL();
        return out;
    }

    FrameBufferPool m_pool;
    std::vector<std::unique_ptr<AeEffectInterface>> m_effects;
};

TEST_P(EffectChain, DrawsWhatOnePassPerEffectDraws)
{
    const ChainRow &row = GetParam();
    // Set before anything is drawn, so both renderings clear with the same colour.
    glClearColor(row.clear.r, row.clear.g, row.clear.b, row.clear.a);
    const GLuint input = MakeTexture(translucentPicture());
    m_textures.push_back(input);
    const std::vector<AeEffectInterface *> effects = Build(row.steps);
    ASSERT_EQ(effects.size(), row.steps.size());

    // The reference comes first and leaves its targets in the pool, which Chained then overwrites
    // with the loud colour.
    const AeCpuPicture want = OnePassEach(effects, input, row.end);
    int passes = 0;
    int64_t drawnPixels = 0;
    int64_t clearedPixels = 0;
    const AeCpuPicture got = Chained(effects, input, row.end, passes, drawnPixels, clearedPixels);
    EXPECT_EQ(passes, row.passes);
    const int64_t frame = static_cast<int64_t>(kWidth) * kHeight;
    // A clip can't hold more than the whole target, so neither drawing nor clearing may count more
    // than one frame for each pass.
    EXPECT_LE(drawnPixels, passes * frame);
    EXPECT_LE(clearedPixels, passes * frame);
    if (row.mostDrawnFrames > 0.0) {
        EXPECT_LE(static_cast<double>(drawnPixels) / static_cast<double>(frame),
                  row.mostDrawnFrames);
    }
    ASSERT_EQ(got.rgba.size(), want.rgba.size());
    int differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // An exact comparison without tolerance: a fold has to give the same bytes, not just a
            // similar picture.
            if (std::memcmp(got.At(x, y), want.At(x, y), 4) != 0) {
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << ")";
    // Catches a GL error that left the picture unharmed.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// In fiveFilters the turn, the emboss and the crop each draw, and the two cuts fold into the crop:
// 3 passes. In copiesAtSize the transform at size, the copy and the cut all fold into the turn: 1
// pass. With BoundTarget the last step is drawn for itself, because it blends over the caller's
// picture, so the steps of cropCutTwice take 2 passes there. With a coloured clear they take 3.
INSTANTIATE_TEST_SUITE_P(
    Table, EffectChain,
    ::testing::Values(
        ChainRow {
            "cropCutTwice", { kCrop, kTransCrop, kTransformCrop }, AeChainEnd::PoolTarget, 1 },
        ChainRow { "fiveFilters",
                   { kTransformTurned, kEmboss, kCrop, kTransCrop, kTransformCrop },
                   AeChainEnd::PoolTarget,
                   3,
                   {},
                   2.5 },
        ChainRow { "embossCut", { kEmbossSteep, kTransCropUneven }, AeChainEnd::PoolTarget, 1 },
        ChainRow {
            "twoWindowsMeet", { kCopy, kTransCrop, kTransCropUneven }, AeChainEnd::PoolTarget, 1 },
        ChainRow { "copiesAtSize",
                   { kTransformTurned, kTransformAtSize, kCopy, kTransCrop },
                   AeChainEnd::PoolTarget,
                   1 },
        ChainRow { "turnedTransformCropDraws",
                   { kCrop, kTransformCropTurned },
                   AeChainEnd::PoolTarget,
                   2 },
        ChainRow {
            "fadedTransformCropDraws", { kCrop, kTransformCropFaded }, AeChainEnd::PoolTarget, 2 },
        ChainRow {
            "edgeOnCentresDraws", { kCrop, kTransCropOnCentres }, AeChainEnd::PoolTarget, 2 },
        ChainRow { "callersTargetDrawnLast",
                   { kCrop, kTransCrop, kTransformCrop },
                   AeChainEnd::BoundTarget,
                   2 },
        ChainRow {
            "callersTargetUnderACut", { kEmboss, kTransCropUneven }, AeChainEnd::BoundTarget, 2 },
        ChainRow { "colouredClearDrawsEach",
                   { kCrop, kTransCrop, kTransformCrop },
                   AeChainEnd::PoolTarget,
                   3,
                   { 0.1f, 0.2f, 0.3f, 0.4f } },
        // A draw made only where the next reads it: each row reads its input elsewhere
        // (drawing every pixel would take 3, 2, 3, 2.42, 3 and 3 frames).
        ChainRow { "embossReadByZoom",
                   { kTransformTurned, kEmbossFar, kCropZoomIn },
                   AeChainEnd::PoolTarget,
                   3,
                   {},
                   2.0 },
        ChainRow { "mirroredCropOfEmboss",
                   { kEmbossSteep, kCropMirrored },
                   AeChainEnd::PoolTarget,
                   2,
                   {},
                   1.5 },
        ChainRow { "zoomOutReadsEdges",
                   { kTransformTurned, kCropZoomOut, kEmboss },
                   AeChainEnd::PoolTarget,
                   3 },
        ChainRow { "smallCutThroughEmboss",
                   { kTransformTurned, kEmbossFar, kCrop, kTransCropSmall },
                   AeChainEnd::PoolTarget,
                   3,
                   {},
                   1.0 },
        ChainRow { "cutOfTheCallersTarget",
                   { kTransformTurned, kCropZoomIn, kTransCropSmall },
                   AeChainEnd::BoundTarget,
                   3,
                   {},
                   2.5 },
        ChainRow { "colouredClearReadByZoom",
                   { kTransformTurned, kEmbossFar, kCropZoomIn },
                   AeChainEnd::PoolTarget,
                   3,
                   { 0.1f, 0.2f, 0.3f, 0.4f },
                   2.0 }),
    [](const ::testing::TestParamInfo<ChainRow> &info) { return info.param.name; });

} // namespace
