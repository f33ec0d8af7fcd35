// Liquify: the grid that touch strokes deform (sizes, push with its band, border, restore,
// undo and redo over ten states), and the effect on GL against a CPU evaluation of the
// displacement map and the five layers (within 2/255), up to a 3840x2160 output.
#include "AeGLTestFixture.h"

#include "effects/AeEffectGuids.h"
#include "effects/AeLiquifyGrid.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGlobalState.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace AE_TL;

namespace {

// Positions run from -1 to 1 with y pointing down, while the grid and GL count v upwards: u = (x +
// 1) / 2 and v = (1 - y) / 2. A touch at y = -0.8 is thus at v = 0.9, near the top.
struct Touch
{
    float x;
    float y;
    int action; // 0 press, 1 release, 2 move
    int mode; // of a move: 1 push, 2 restore, 3 undo, 4 redo, 5 reset
};

constexpr Touch press(float x, float y)
{
    return { x, y, 0, 0 };
}
constexpr Touch push(float x, float y)
{
    return { x, y, 2, 1 };
}
constexpr Touch release(float x, float y)
{
    return { x, y, 1, 0 };
}
// Undo and redo travel as moves, because the mode is read for moves. They act on the whole grid,
// so the position is left at 0, 0.
constexpr Touch undo()
{
    return { 0, 0, 2, 3 };
}
constexpr Touch redo()
{
    return { 0, 0, 2, 4 };
}

// The grid carries its stroke and its history from one call to the next, so a test can apply a
// stroke and then an undo in separate calls.
void apply(AeLiquifyGrid &grid, const std::vector<Touch> &touches, float radius, float strength)
{
    for (const Touch &t : touches) {
        grid.ApplyTouch(t.x, t.y, t.action, t.mode, radius, strength);
    }
}

// A stroke to the right of dx (in -1..1 units) at height y.
std::vector<Touch> stroke(float x, float y, float dx)
{
    // The release ends the stroke. The history tests rely on each such stroke adding one state,
    // however many moves it holds.
    return { press(x, y), push(x + dx, y), release(x + dx, y) };
}

// The points are a flat list of u, v pairs, so this is the largest change along a single axis, not
// a distance. That is the measure to hold against kBand, which limits each axis by itself.
float largestMove(const AeLiquifyGrid &grid)
{
    const std::vector<float> regular = grid.RegularPoints();
    float most = 0;
    for (size_t i = 0; i < regular.size(); ++i) {
        most = std::max(most, std::fabs(grid.Points()[i] - regular[i]));
    }
    return most;
}

struct SizeRow
{
    const char *name;
    int width;
    int height;
    int columns;
    int rows;
};

class AeLiquifyGridSize : public ::testing::TestWithParam<SizeRow>
{
};

TEST_P(AeLiquifyGridSize, PointsLieAboutTenPixelsApart)
{
    const SizeRow &row = GetParam();
    int columns = 0;
    int rows = 0;
    AeLiquifyGrid::SizeFor(row.width, row.height, columns, rows);
    EXPECT_EQ(columns, row.columns);
    EXPECT_EQ(rows, row.rows);
}

// The count is the side divided by the spacing and cut down: 64 / 10 gives 6. For 20 x 20 a
// spacing of 10 would leave 2 points a side, so the spacing is capped at a fifth of the side, 4
// pixels, and 20 / 4 = 5.
INSTANTIATE_TEST_SUITE_P(Rows, AeLiquifyGridSize,
                         ::testing::Values(SizeRow { "hd", 1280, 720, 128, 72 },
                                           SizeRow { "uhd", 3840, 2160, 384, 216 },
                                           SizeRow { "portrait", 720, 1280, 72, 128 },
                                           SizeRow { "tiny_capped_at_a_fifth", 20, 20, 5, 5 },
                                           SizeRow { "small_square", 64, 64, 6, 6 }),
                         [](const ::testing::TestParamInfo<SizeRow> &info) {
                             return info.param.name;
                         });

TEST(AeLiquifyGrid, IndicesNameEveryPointOfAnUltraHdGrid)
{
    AeLiquifyGrid grid;
    ASSERT_TRUE(grid.Resize(384, 216, 3840, 2160));
    const std::vector<uint32_t> indices = grid.TriangleIndices();
    // 384 x 216 points enclose 383 x 215 cells, and each cell is two triangles of three indices.
    // The highest index, 82,943, does not fit in 16 bits.
    EXPECT_EQ(indices.size(), 383u * 215u * 6u);
    EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), 384u * 216u - 1u);
    // A grid one point wide has no cells to draw, and 5001 columns are more than Resize accepts.
    EXPECT_FALSE(grid.Resize(1, 100, 10, 1000));
    EXPECT_FALSE(grid.Resize(5001, 2, 50010, 20));
}

TEST(AeLiquifyGrid, APushMovesByTheBrushWeight)
{
    AeLiquifyGrid grid;
    ASSERT_TRUE(grid.Resize(11, 11, 100, 100));
    // From the point at (50, 50) pixels 2 pixels to the right: at the centre the weight
    // is the strength, so the point moves 2 / 100 x 0.4 in u.
    apply(grid, { press(0.0f, 0.0f), push(0.04f, 0.0f) }, 30.0f, 0.4f);
    // Row 5, column 5 of 11 with two floats a point starts at float 120. It gets the full weight
    // because distances are measured from where the move began, not from where it ended 2 pixels
    // further on.
    const size_t centre = (5 * 11 + 5) * 2;
    EXPECT_NEAR(grid.Points()[centre], 0.5f + 0.02f * 0.4f, 1e-6);
    EXPECT_NEAR(grid.Points()[centre + 1], 0.5f, 1e-6);
    // 10 pixels away: t = 2/3, w = (3 - 4/3) x 4/9 x 0.4.
    const float w = (3.0f - 4.0f / 3.0f) * (4.0f / 9.0f) * 0.4f;
    // The falloff is (3 - 2t) x t^2 with t = 1 - distance / radius, here 1 - 10 / 30. That makes w
    // about 0.296, so this point moves 0.0059 in u against 0.008 at the centre.
    EXPECT_NEAR(grid.Points()[centre + 2], 0.6f + 0.02f * w, 1e-6);
    // 40 pixels away: beyond the radius.
    EXPECT_FLOAT_EQ(grid.Points()[(5 * 11 + 9) * 2], 0.9f);
}

TEST(AeLiquifyGrid, ALongPushStaysInItsBandAndTheBorderNeverMoves)
{
    AeLiquifyGrid grid;
    ASSERT_TRUE(grid.Resize(21, 21, 200, 200));
    apply(grid, { press(-0.9f, -0.9f), push(0.9f, 0.9f), push(-0.9f, 0.9f), push(0.9f, -0.9f) },
          500.0f, 1.0f);
    // The radius of 500 pixels covers the whole grid and the moves are far longer than the band,
    // so inner points must reach the limit exactly, not merely stay below it.
    EXPECT_NEAR(largestMove(grid), AeLiquifyGrid::kBand, 1e-6);
    const std::vector<float> regular = grid.RegularPoints();
    for (int i = 0; i < 21; ++i) {
        for (int j = 0; j < 21; ++j) {
            // Compared exactly, since border points are not to be moved at all. If they were, the
            // outer triangles would pull away from the frame and leave map pixels uncovered.
            if (i == 0 || j == 0 || i == 20 || j == 20) {
                const size_t k = static_cast<size_t>(i * 21 + j) * 2;
                EXPECT_EQ(grid.Points()[k], regular[k]) << i << "," << j;
                EXPECT_EQ(grid.Points()[k + 1], regular[k + 1]) << i << "," << j;
            }
        }
    }
}

TEST(AeLiquifyGrid, RestoreAndResetBringPointsBack)
{
    AeLiquifyGrid grid;
    ASSERT_TRUE(grid.Resize(11, 11, 100, 100));
    apply(grid, stroke(0.0f, 0.0f, 0.2f), 30.0f, 1.0f);
    const float pushed = largestMove(grid);
    // Without a visible push the comparison after the restore would mean nothing.
    ASSERT_GT(pushed, 0.01f);
    // At full strength the point under the brush's centre goes home at once.
    apply(grid, { { 0.2f, 0.0f, 2, 2 } }, 1000.0f, 1.0f);
    EXPECT_LT(largestMove(grid), pushed);
    apply(grid, stroke(0.0f, 0.0f, 0.2f), 30.0f, 1.0f);
    apply(grid, { { 0, 0, 2, 5 } }, 30.0f, 1.0f);
    // Exact equality holds because a reset puts the regular places back instead of moving points
    // towards them.
    EXPECT_EQ(grid.Points(), grid.RegularPoints());
}

TEST(AeLiquifyGrid, ElevenStrokesKeepTheLastTenStates)
{
    AeLiquifyGrid grid;
    ASSERT_TRUE(grid.Resize(21, 21, 200, 200));
    std::vector<std::vector<float>> afterStroke;
    for (int s = 0; s < 11; ++s) {
        // Each stroke starts 0.1 further right, so every state differs from the others and a wrong
        // undo step cannot match by chance.
        apply(grid, stroke(-0.5f + 0.1f * s, 0.0f, 0.05f), 20.0f, 0.5f);
        afterStroke.push_back(grid.Points());
    }
    // The start and eleven strokes make twelve states, of which the last ten remain:
    // afterStroke[1] to afterStroke[10], with the last one showing. The first undo therefore gives
    // afterStroke[9] and the ninth afterStroke[1], the oldest one kept.
    for (int i = 0; i < 9; ++i) {
        apply(grid, { undo() }, 20.0f, 0.5f);
        EXPECT_EQ(grid.Points(), afterStroke[static_cast<size_t>(9 - i)]) << "undo " << i + 1;
    }
    // The start and the first stroke's state fell out of the ten; undo stops at index 0.
    apply(grid, { undo(), undo(), undo() }, 20.0f, 0.5f);
    EXPECT_EQ(grid.Points(), afterStroke[1]);
    apply(grid, { redo() }, 20.0f, 0.5f);
    EXPECT_EQ(grid.Points(), afterStroke[2]);
}

TEST(AeLiquifyGrid, RedoAfterANewStrokeDoesNothing)
{
    AeLiquifyGrid grid;
    ASSERT_TRUE(grid.Resize(21, 21, 200, 200));
    apply(grid, stroke(-0.3f, 0.0f, 0.05f), 20.0f, 0.5f);
    apply(grid, stroke(0.3f, 0.0f, 0.05f), 20.0f, 0.5f);
    apply(grid, { undo() }, 20.0f, 0.5f);
    // A stroke made after an undo replaces the states that could have been redone, so the second
    // stroke is gone for good.
    apply(grid, stroke(0.0f, 0.5f, 0.05f), 20.0f, 0.5f);
    const std::vector<float> afterNewStroke = grid.Points();
    apply(grid, { redo() }, 20.0f, 0.5f);
    EXPECT_EQ(grid.Points(), afterNewStroke);
    // Undo still has to work after the refused redo, which shows that only the states ahead were
    // dropped and not the whole history.
    apply(grid, { undo() }, 20.0f, 0.5f);
    EXPECT_NE(grid.Points(), afterNewStroke);
}

// --- The effect on GL -------------------------------------------------------------------

// The offset (in 0..1) that the map holds at each pixel of a window: the moved grid's
// triangles rasterised with their regular places, minus the pixel's own place.
std::vector<float> expectedOffsets(const AeLiquifyGrid &grid, int width, int height, int x0, int y0,
                                   int w, int h)
{
    // Pixels that no triangle covers keep an offset of 0 and so show the input in place. With an
    // empty index list this holds for the whole window.
    std::vector<float> offsets(static_cast<size_t>(w) * h * 2, 0.0f);
    const std::vector<float> &moved = grid.Points();
    const std::vector<float> regular = grid.RegularPoints();
    const std::vector<uint32_t> indices = grid.TriangleIndices();
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        float px[3], py[3];
        for (int k = 0; k < 3; ++k) {
            px[k] = moved[indices[t + k] * 2] * width;
            py[k] = moved[indices[t + k] * 2 + 1] * height;
        }
        // Twice the signed area. The sign is kept because l1 and l2 are divided by it, which makes
        // the inside test work for triangles of either winding.
        const float area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
        // A triangle squeezed to a line covers no pixel centre, and dividing by its area would
        // give infinities.
        if (std::fabs(area) < 1e-6f) {
            continue;
        }
        // The bounding box is clipped to the window, so a small window of an ultra-HD output costs
        // only the triangles that touch it.
        const int left
            = std::max(x0, static_cast<int>(std::floor(std::min({ px[0], px[1], px[2] }))));
        const int right
            = std::min(x0 + w - 1, static_cast<int>(std::ceil(std::max({ px[0], px[1], px[2] }))));
        const int bottom
            = std::max(y0, static_cast<int>(std::floor(std::min({ py[0], py[1], py[2] }))));
        const int top
            = std::min(y0 + h - 1, static_cast<int>(std::ceil(std::max({ py[0], py[1], py[2] }))));
        for (int y = bottom; y <= top; ++y) {
            for (int x = left; x <= right; ++x) {
                // Coverage is decided at the pixel's centre, as GL does it.
                const float cx = x + 0.5f;
                const float cy = y + 0.5f;
                const float l1
                    = ((cx - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (cy - py[0])) / area;
                const float l2
                    = ((px[1] - px[0]) * (cy - py[0]) - (cx - px[0]) * (py[1] - py[0])) / area;
                const float l0 = 1.0f - l1 - l2;
                // The small tolerance lets both neighbours claim a pixel on their shared edge, so
                // rounding leaves no gaps. Both give nearly the same place there, and the later
                // one stays.
                if (l0 < -1e-5f || l1 < -1e-5f || l2 < -1e-5f) {
                    continue;
                }
                const float l[3] = { l0, l1, l2 };
                float u = 0, v = 0;
                for (int k = 0; k < 3; ++k) {
                    u += l[k] * regular[indices[t + k] * 2];
                    v += l[k] * regular[indices[t + k] * 2 + 1];
                }
                float *o = &offsets[(static_cast<size_t>(y - y0) * w + (x - x0)) * 2];
                // The offset points back to where the content came from. If a grid point moved
                // from u = 0.50 to 0.58, the pixel there holds 0.50 - 0.58 = -0.08, and sampling
                // at that offset fetches what was at 0.50.
                o[0] = u - cx / width;
                o[1] = v - cy / height;
            }
        }
    }
    return offsets;
}

// The input drawn once unchanged, then four layers displaced by the offset, each blended
// premultiplied over what is there; the target keeps 8 bits after each draw.
AeRgba expectedPixel(const AeCpuPicture &input, int width, int height, int x, int y,
                     const float *offset, int64_t clock, float strength)
{
    const float u = (x + 0.5f) / width;
    const float v = (y + 0.5f) / height;
    auto quantise = [](float c) {
        return std::round(std::min(std::max(c, 0.0f), 1.0f) * 255) / 255;
    };
    AeRgba out = input.Sample(u, v);
    // The phase runs from -100 to -51 and starts again after 24 x 50 = 1200 clock units. At clock
    // 600 it is 25 - 100 = -75, which puts the four layers at p = -0.75, -0.25, 0.25 and 0.75.
    const int phase = static_cast<int>((clock / 24) % 50) - 100;
    for (int layer = 0; layer < 4; ++layer) {
        const float p = (phase + 50 * layer) / 100.0f;
        // A layer fades to nothing as p nears -1 or 1. When the phase starts again, each layer
        // takes the place of the one before it, and the layers that appear and vanish have almost
        // no weight, so no jump shows.
        const float weight = (1.0f - std::fabs(p)) * strength;
        const AeRgba c = input.Sample(u + offset[0] * p, v + offset[1] * p);
        // The weight scales colour and alpha together, as premultiplied blending requires. With an
        // offset of 0 and an opaque input, c equals what is already there, so the four layers
        // leave the picture unchanged.
        const float keep = 1.0f - c.a * weight;
        out = { quantise(c.r * weight + out.r * keep), quantise(c.g * weight + out.g * keep),
                quantise(c.b * weight + out.b * keep), quantise(c.a * weight + out.a * keep) };
    }
    return out;
}

// Smooth ramps, opaque: a displaced sample differs from the undisplaced one everywhere.
AeCpuPicture ramps(int w, int h)
{
    return AeCpuPicture::Make(w, h, [=](int x, int y, uint8_t *p) {
        // Red rises with x from 20 to 235 and green falls with y over the same range. Staying
        // clear of 0 and 255 keeps clamping from hiding a difference. Both sides must be at least
        // 2 pixels, because of the division by size - 1.
        p[0] = static_cast<uint8_t>(std::lround(20 + x * 215.0 / (w - 1)));
        p[1] = static_cast<uint8_t>(std::lround(235 - y * 215.0 / (h - 1)));
        p[2] = 90;
        p[3] = 255;
    });
}

template<typename T>
bool setProperty(AeEffectInterface &effect, int index, int type, const T &value)
{
    // The record only points at the caller's value, which must outlive the call. The size comes
    // from T, so T has to be the type that the type number stands for.
    const AePropData record { false, type, static_cast<int32_t>(sizeof(T)),
                              const_cast<T *>(&value) };
    return effect.SetProperty(index, &record);
}

struct LiquifyRow
{
    const char *name;
    int width;
    int height;
    std::vector<Touch> touches;
    float radius;
    int64_t clock;
    bool moves;
    // The window compared (the whole output when w is 0).
    int x0, y0, w, h;
};

class AeLiquifyGL : public AeGLTest, public ::testing::WithParamInterface<LiquifyRow>
{
protected:
    void SetUp() override
    {
        // The effect is created by its id from the catalogue, so the catalogue is filled before
        // each row and cleared again before the fixture goes down.
        AeGLTest::SetUp();
        registerEffectCatalog();
    }
    void TearDown() override
    {
        clearEffectCatalog();
        AeGLTest::TearDown();
    }
};

TEST_P(AeLiquifyGL, DrawsTheInputDisplacedAsTheGridWasPushed)
{
    const LiquifyRow &row = GetParam();
    const int x0 = row.x0, y0 = row.y0;
    const int w = row.w > 0 ? row.w : row.width;
    const int h = row.w > 0 ? row.h : row.height;
    std::unique_ptr<AeEffectInterface> effect(
        createEffectById(kGuidLiquify, AeEffectLookup::Perform));
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->GetDetectFlag(), 0x81);
    EXPECT_FALSE(effect->NeedFaceInfo());
    ASSERT_TRUE(effect->InitializeGL(false, row.width, row.height));
    // Property 1 is the clock that sets the phase of the layers, and expectedPixel is given the
    // same value.
    ASSERT_TRUE(setProperty(*effect, 1, AePropInt64, row.clock));
    AeGlobalState state;
    state.SetTouchStrength(row.radius, 0.4f);
    effect->SetGlobalState(&state);
    // The touches wait in the queue until Render takes them. They all have to be handled in that
    // one call, since the output is read after a single frame.
    for (const Touch &t : row.touches) {
        const AeTouchPoint point { t.x, t.y };
        state.PushTouch(&point, 1, t.action, t.mode);
    }

    const AeCpuPicture input = ramps(row.width, row.height);
    const GLuint texture = MakeTexture(input);
    m_textures.push_back(texture);
    AeFrameBuffer target;
    ASSERT_TRUE(target.InitializeGL(row.width, row.height, AeDepth::None, AeStencil::None));
    target.Bind(AeClear::Clear);
    glClearColor(0.3f, 0.6f, 0.9f, 1.0f); // the map must not take the context's clear colour
    effect->Render(texture, 0, 2, 0);
    glClearColor(0, 0, 0, 0);
    AeCpuPicture got(w, h);
    // The pixels are read while the target is still bound, as glReadPixels takes them from the
    // bound framebuffer. Rows count from the bottom, which matches the v direction used for the
    // offsets.
    glReadPixels(x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, got.rgba.data());
    target.Unbind();
    target.ReleaseGL();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The expected map comes from the same grid class fed with the same touches, so this test
    // covers the drawing, while the grid's own arithmetic is covered by the tests above.
    AeLiquifyGrid grid;
    int columns = 0, rows = 0;
    AeLiquifyGrid::SizeFor(row.width, row.height, columns, rows);
    // An output too narrow for a grid draws no offsets at all.
    if (grid.Resize(columns, rows, row.width, row.height)) {
        apply(grid, row.touches, row.radius, 0.4f);
    }
    const std::vector<float> offsets = expectedOffsets(grid, row.width, row.height, x0, y0, w, h);
    bool moved = false;
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        const float *o = &offsets[(static_cast<size_t>(y) * w + x) * 2];
        // The limit lies well above the rounding noise of the rasteriser. Without this flag, a
        // push that missed the compared window would pass as an unchanged picture.
        moved = moved || std::fabs(o[0]) > 0.001f || std::fabs(o[1]) > 0.001f;
        // The offsets are indexed within the window, but the sample position needs coordinates of
        // the whole output. The 0.8 is the layers' strength, separate from the touch strength of
        // 0.4.
        out = expectedPixel(input, row.width, row.height, x0 + x, y0 + y, o, row.clock, 0.8f);
        return true;
    }));
    EXPECT_EQ(moved, row.moves) << "a push shows in the window, nothing else does";
    effect->ReleaseGL();
}

// The windows are placed around the strokes. For "hd", x = 0.2 and y = -0.5 give pixel 768, 540,
// inside 720 to 879 by 480 to 639. For "uhd_top" the stroke starts at 2880, 1944, near grid row
// 193, where the indices are already about 193 x 384 = 74,112.
INSTANTIATE_TEST_SUITE_P(
    Rows, AeLiquifyGL,
    ::testing::Values(
        LiquifyRow { "no_touch_is_the_identity", 64, 64, {}, 150.0f, 0, false, 0, 0, 0, 0 },
        LiquifyRow { "push_right", 64, 64, stroke(-0.1f, 0.0f, 0.2f), 20.0f, 0, true, 0, 0, 0, 0 },
        LiquifyRow { "push_up_later_phase",
                     64,
                     64,
                     { press(0.2f, 0.3f), push(0.2f, 0.1f), release(0.2f, 0.1f) },
                     20.0f,
                     600,
                     true,
                     0,
                     0,
                     0,
                     0 },
        LiquifyRow { "long_push_clamped", 64, 64, stroke(-0.6f, 0.2f, 1.2f), 40.0f, 240, true, 0, 0,
                     0, 0 },
        LiquifyRow { "undone_push",
                     64,
                     64,
                     { press(0, 0), push(0.3f, 0), release(0.3f, 0), undo() },
                     20.0f,
                     0,
                     false,
                     0,
                     0,
                     0,
                     0 },
        // Too thin for a grid (640 x 4 gives 64 x 0 points): the map holds no offsets,
        // whatever the context's clear colour.
        LiquifyRow { "sliver_without_a_grid", 640, 4, stroke(0.0f, 0.0f, 0.2f), 20.0f, 0, false, 0,
                     0, 0, 0 },
        LiquifyRow { "hd", 1280, 720, stroke(0.2f, -0.5f, 0.05f), 60.0f, 0, true, 720, 480, 160,
                     160 },
        // Near the top of an ultra-HD grid: points past 65,535, which 16-bit indices
        // would wrap onto the bottom rows.
        LiquifyRow { "uhd_top", 3840, 2160, stroke(0.5f, -0.8f, 0.02f), 60.0f, 0, true, 2800, 1864,
                     160, 160 }),
    [](const ::testing::TestParamInfo<LiquifyRow> &info) { return info.param.name; });

} // namespace
