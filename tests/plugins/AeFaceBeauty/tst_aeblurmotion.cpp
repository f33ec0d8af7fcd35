// Motion, radial and frosted-glass blurs on a software GL context, compared with CPU
// evaluations of their taps (within 2/255); the motion blur's reduced copies followed
// through their sizes.
#include "AeGLTestFixture.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

// With 64 columns the steepest ramp ends at 63 * 4 = 252 and still fits a byte. Width and height
// differ, so mixing them up changes the result.
constexpr int kW = 64;
constexpr int kH = 48;
constexpr float kDegreesToRadians = 0.017453292f;

// Handed to SetProperty as raw bytes under AePropPoint2, so it must stay two adjacent floats.
struct Float2
{
    float a;
    float b;
};

// Stripes three pixels wide over gentle ramps: detail that a reduced copy loses.
AeCpuPicture stripes()
{
    return AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        // Integer division makes the stripes: columns 0 to 2 are 40, columns 3 to 5 are 210, and
        // so on.
        p[0] = (x / 3) % 2 == 0 ? 40 : 210;
        p[1] = (y / 3) % 2 == 0 ? 60 : 190;
        p[2] = static_cast<uint8_t>(30 + 3 * x);
        p[3] = 255;
    });
}

// Both channels grow by 4 a pixel: red along x, green along y.
AeCpuPicture ramps()
{
    return AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>(x * 4);
        p[1] = static_cast<uint8_t>(y * 4);
        p[2] = 100;
        p[3] = 255;
    });
}

AeCpuPicture toBytes(int w, int h, const std::function<AeRgba(float u, float v)> &at)
{
    return AeCpuPicture::Make(w, h, [&](int x, int y, uint8_t *p) {
        // Evaluates at pixel centres, as a rasteriser does: the first of 64 columns is at u = 0.5
        // / 64.
        const AeRgba c = at((x + 0.5f) / w, (y + 0.5f) / h);
        const float channels[4] = { c.r, c.g, c.b, c.a };
        for (int i = 0; i < 4; ++i) {
            // Clamps and rounds to a byte, as an 8-bit render target does. A reference with
            // several passes calls this for each one, so it picks up the same intermediate
            // rounding.
            p[i] = static_cast<uint8_t>(
                std::lround(std::min(std::max(channels[i], 0.0f), 1.0f) * 255));
        }
    });
}

// Eleven taps at -5..5 steps, averaged by 0.090909.
AeRgba elevenTaps(const AeCpuPicture &src, float u, float v, float du, float dv)
{
    AeRgba sum { 0, 0, 0, 0 };
    // The range is symmetric and includes the pixel itself. With a zero step all eleven taps read
    // the same place and the picture is copied.
    for (int j = -5; j <= 5; ++j) {
        const AeRgba s = src.Sample(u + j * du, v + j * dv);
        sum = { sum.r + s.r, sum.g + s.g, sum.b + s.b, sum.a + s.a };
    }
    // Eleven times this is 0.999999, so a flat colour keeps its byte value.
    const float k = 0.090909f;
    return { sum.r * k, sum.g * k, sum.b * k, sum.a * k };
}

// The motion blur as drawn: one pass for a span up to 10 pixels, else the picture reduced
// by 10 / span, blurred over 10 texels there and scaled back up.
AeCpuPicture motionReference(const AeCpuPicture &input, float degrees, float distance)
{
    // Distance 30 spans 9 pixels and takes the single pass; distance 40 spans 12 and takes the
    // reduced copies.
    const float span = distance * 0.3f;
    // Sine drives x and cosine drives y, so 0 degrees blurs down the picture and 90 degrees across
    // it.
    const float sx = std::sin(degrees * kDegreesToRadians);
    const float cy = std::cos(degrees * kDegreesToRadians);
    if (span <= 10.0f) {
        return toBytes(kW, kH, [&](float u, float v) {
            // The fifth tap lies a whole span away on either side. A span of 9 pixels puts the
            // taps 1.8 pixels apart and reaches 9 pixels each way.
            return elevenTaps(input, u, v, sx * span / (kW * 5.0f), cy * span / (kH * 5.0f));
        });
    }
    const float k = 10.0f / span;
    // The cast truncates: for a span of 12, 64 * 10 / 12 = 53.3 becomes 53.
    const int w = static_cast<int>(kW * k);
    const int h = static_cast<int>(kH * k);
    const AeCpuPicture reduced
        = toBytes(w, h, [&](float u, float v) { return input.Sample(u, v); });
    const AeCpuPicture blurred = toBytes(w, h, [&](float u, float v) {
        // The step divides by the untruncated size, 53.3 and not 53, so that it stays in
        // proportion to the full picture. The taps are about 2 texels apart and reach 10.
        return elevenTaps(reduced, u, v, sx * 10.0f / (kW * k * 5.0f),
                          cy * 10.0f / (kH * k * 5.0f));
    });
    // Linear sampling scales the blurred copy back to full size. The stripes lost in the reduced
    // copy do not return, which sets this path apart from the single pass.
    return toBytes(kW, kH, [&](float u, float v) { return blurred.Sample(u, v); });
}

AeExpectedPixel exactly(const AeCpuPicture &picture)
{
    // Keeps its own copy of the picture, so a temporary can be passed. Pixels are looked up at the
    // same position, so the picture must be as large as the rendered one.
    return [picture](int x, int y, AeRgba &out) {
        out = picture.Texel(x, y);
        return true;
    };
}

// Records the size of every texture attached to a framebuffer while it lives (render
// targets attach theirs while it is bound).
class TargetSizes
{
public:
    TargetSizes()
    {
        // The real entry point is saved before it is replaced. Only one recorder may live at a
        // time: a second would save Recording as the real function, which would then call itself
        // without end.
        s_real = glFramebufferTexture2D;
        s_sizes.clear();
        glFramebufferTexture2D = &TargetSizes::Recording;
    }
    // Puts the real function back, so the recording ends with the scope even when an assertion
    // leaves the test early.
    ~TargetSizes() { glFramebufferTexture2D = s_real; }
    const std::vector<std::pair<int, int>> &Sizes() const { return s_sizes; }

private:
    static void GLAPIENTRY Recording(GLenum target, GLenum attachment, GLenum textureTarget,
                                     GLuint texture, GLint level)
    {
        // Texture 0 detaches, so it is not counted as a target.
        if (texture != 0) {
            GLint width = 0;
            GLint height = 0;
            // Asks about the texture bound to GL_TEXTURE_2D, not the one named in the argument.
            // The recorded size is right only while the two are the same.
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
            s_sizes.emplace_back(width, height);
        }
        s_real(target, attachment, textureTarget, texture, level);
    }
    // GL calls a plain function without an object pointer, so the saved function and the sizes
    // have to be static. The constructor clears the sizes for each new recorder.
    static PFNGLFRAMEBUFFERTEXTURE2DPROC s_real;
    static std::vector<std::pair<int, int>> s_sizes;
};

PFNGLFRAMEBUFFERTEXTURE2DPROC TargetSizes::s_real = nullptr;
std::vector<std::pair<int, int>> TargetSizes::s_sizes;

// Counts the programs deleted through GL's entry point while it lives.
class DeletedPrograms
{
public:
    // Swaps the entry point in the same way as TargetSizes, with the same limit of one live
    // object.
    DeletedPrograms()
    {
        s_real = glDeleteProgram;
        s_count = 0;
        glDeleteProgram = &DeletedPrograms::Counting;
    }
    ~DeletedPrograms() { glDeleteProgram = s_real; }
    int Count() const { return s_count; }

private:
    static void GLAPIENTRY Counting(GLuint program)
    {
        ++s_count;
        // Passes the call on, so the programs really are deleted while they are counted.
        s_real(program);
    }
    static PFNGLDELETEPROGRAMPROC s_real;
    static int s_count;
};

PFNGLDELETEPROGRAMPROC DeletedPrograms::s_real = nullptr;
int DeletedPrograms::s_count = 0;

class AeBlurDirectionTest : public AeGLTest
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        clearEffectCatalog();
        registerEffectCatalog();
    }
    void TearDown() override
    {
        // GL objects go first, then the effect, then the catalogue, and the base fixture last: the
        // reverse of how they were set up.
        if (m_effect) {
            m_effect->ReleaseGL();
        }
        m_effect.reset();
        clearEffectCatalog();
        AeGLTest::TearDown();
    }

    AeEffectInterface &Make(const char *guid)
    {
        // Drops the previous effect without ReleaseGL; the loops below release each one before
        // making the next.
        m_effect.reset(createEffectById(guid, AeEffectLookup::Perform));
        EXPECT_NE(m_effect, nullptr) << guid;
        EXPECT_TRUE(m_effect->InitializeGL(false, kW, kH));
        return *m_effect;
    }

    template<typename T>
    void Set(int index, int type, const T &value)
    {
        const AePropData record { false, type, static_cast<int32_t>(sizeof(T)),
                                  const_cast<T *>(&value) };
        EXPECT_TRUE(m_effect->SetProperty(index, &record)) << index;
    }

    AeCpuPicture Render(const AeCpuPicture &input)
    {
        const GLuint texture = MakeTexture(input);
        m_textures.push_back(texture);
        AeFrameBuffer target;
        EXPECT_TRUE(target.InitializeGL(kW, kH, AeDepth::None, AeStencil::None));
        // Clearing first gives pixels the effect fails to draw a known value instead of leftover
        // memory.
        target.Bind(AeClear::Clear);
        m_effect->Render(texture, kAeNoTexture, 2, 0);
        AeCpuPicture out = ReadBack(kW, kH);
        target.Unbind();
        target.ReleaseGL();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return out;
    }

    std::unique_ptr<AeEffectInterface> m_effect;
};

} // namespace

TEST_F(AeBlurDirectionTest, MotionBlurMatchesItsTaps)
{
    struct Row
    {
        const char *name;
        float degrees;
        float distance;
    };
    const Row rows[] = {
        { "distance 0 copies", 90, 0 }, { "30 across: one pass of 9 pixels", 90, 30 },
        { "30 down", 0, 30 },           { "40 across: reduced copies", 90, 40 },
        { "40 at 30 degrees", 30, 40 }, { "100 down: a copy a tenth as big", 0, 100 / 3.0f },
    };
    const AeCpuPicture input = stripes();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Make(kGuidMotionBlur);
        Set(1, AePropFloat, row.degrees);
        Set(2, AePropFloat, row.distance);
        EXPECT_TRUE(pictureMatches(Render(input),
                                   exactly(motionReference(input, row.degrees, row.distance))));
        // Compares with the input itself as well, so the copy does not rest on motionReference
        // alone.
        if (row.distance == 0) {
            EXPECT_TRUE(pictureMatches(Render(input), exactly(input)));
        }
        m_effect->ReleaseGL();
    }
}

// Distance 40 spans 12 pixels: two targets of (w, h) x 10 / 12, truncated; 30 needs none.
TEST_F(AeBlurDirectionTest, MotionBlurReducesOnlyBeyondTenPixels)
{
    const AeCpuPicture input = stripes();
    const GLuint texture = MakeTexture(input);
    m_textures.push_back(texture);
    Make(kGuidMotionBlur);
    AeFrameBuffer target;
    ASSERT_TRUE(target.InitializeGL(kW, kH, AeDepth::None, AeStencil::None));
    // Bound before the recorder exists, so this target's own texture is not among the recorded
    // sizes.
    target.Bind(AeClear::Clear);
    for (float distance : { 30.0f, 40.0f }) {
        // The same effect serves both distances without a release in between, so the reduced
        // copies have to be set up during the second Render.
        Set(2, AePropFloat, distance);
        TargetSizes sizes;
        m_effect->Render(texture, kAeNoTexture, 2, 0);
        const std::vector<std::pair<int, int>> expected = distance == 30.0f
            ? std::vector<std::pair<int, int>> {}
            : std::vector<std::pair<int, int>> { { 53, 40 }, { 53, 40 } };
        EXPECT_EQ(sizes.Sizes(), expected) << distance;
    }
    target.Unbind();
    target.ReleaseGL();
}

TEST_F(AeBlurDirectionTest, MotionBlurReleasesBothProgramsWithAGLErrorPending)
{
    Make(kGuidMotionBlur);
    Set(2, AePropFloat, 30.0f);
    glEnable(0xFFFF); // leaves GL_INVALID_ENUM pending
    {
        // The inner scope ends the counting and restores glDeleteProgram before the effect is
        // built again.
        DeletedPrograms deleted;
        m_effect->ReleaseGL();
        EXPECT_EQ(deleted.Count(), 2);
    }
    // ReleaseGL has to consume the pending error as well as log it; otherwise glGetError would
    // still return it here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(LogContains("glGetError != GL_NO_ERROR"));
    // Built again, it draws as before.
    ASSERT_TRUE(m_effect->InitializeGL(false, kW, kH));
    const AeCpuPicture input = stripes();
    // The distance set before the release still holds afterwards. The angle was never set, and the
    // reference uses 0 degrees for it.
    EXPECT_TRUE(pictureMatches(Render(input), exactly(motionReference(input, 0, 30))));
}

TEST_F(AeBlurDirectionTest, RadialBlurMatchesItsTaps)
{
    struct Row
    {
        const char *name;
        float strength;
        // In texture coordinates of 0..1, not pixels.
        Float2 centre;
    };
    const Row rows[] = {
        { "strength 0 copies", 0, { 0.5f, 0.5f } },
        { "strength 30 about the middle", 30, { 0.5f, 0.5f } },
        { "strength 60 about a point left of the middle", 60, { 0.25f, 0.6f } },
    };
    const AeCpuPicture input = stripes();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Make(kGuidRadiusBlur);
        Set(1, AePropFloat, row.strength);
        Set(2, AePropPoint2, row.centre);
        const AeCpuPicture expected = toBytes(kW, kH, [&](float u, float v) {
            // Strength 30 gives a factor of about 1 and strength 60 about 2, applied to the vector
            // from the pixel to the centre.
            const float k = row.strength * 0.03333f;
            const float du = (row.centre.a - u) * k;
            const float dv = (row.centre.b - v) * k;
            AeRgba sum { 0, 0, 0, 0 };
            for (int i = -5; i <= 5; ++i) {
                // Taps run along the line through the centre, up to 5 % of the scaled vector each
                // way. At strength 30 a pixel at u = 0.9 with the centre at 0.5 reaches 0.4 * 0.05
                // = 0.02, or 1.3 pixels of 64. At the centre itself nothing moves.
                const AeRgba s = input.Sample(u + du * 0.01f * i, v + dv * 0.01f * i);
                sum = { sum.r + s.r, sum.g + s.g, sum.b + s.b, sum.a + s.a };
            }
            return AeRgba { sum.r * 0.0909f, sum.g * 0.0909f, sum.b * 0.0909f, sum.a * 0.0909f };
        });
        EXPECT_TRUE(pictureMatches(Render(input), exactly(expected)));
        if (row.strength == 0) {
            EXPECT_TRUE(pictureMatches(Render(input), exactly(input)));
        }
        m_effect->ReleaseGL();
    }
}

TEST_F(AeBlurDirectionTest, FrostedGlassMixesTowardItsColour)
{
    struct Row
    {
        const char *name;
        int32_t white;
        float amount;
        AeRgba colour;
    };
    // Only a switch of exactly 1 selects white; the row with 7 expects the same black as 0.
    const Row rows[] = {
        { "amount 0 copies", 1, 0.0f, { 1, 1, 1, 1 } },
        { "half way to white", 1, 0.5f, { 1, 1, 1, 1 } },
        { "a quarter of the way to opaque black", 0, 0.25f, { 0, 0, 0, 1 } },
        { "any other switch is black", 7, 0.25f, { 0, 0, 0, 1 } },
    };
    const AeCpuPicture input = AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>(x * 3);
        p[1] = static_cast<uint8_t>(y * 5);
        p[2] = 90;
        // An alpha below 255 makes the mix visible there too: half way to an opaque colour, 200
        // becomes about 227.
        p[3] = 200;
    });
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Make(kGuidRandBlur);
        // A radius of 0 keeps every pixel in place, so this test sees the colour mix alone.
        Set(1, AePropFloat, 0.0f);
        Set(2, AePropInt, row.white);
        Set(3, AePropFloat, row.amount);
        EXPECT_TRUE(pictureMatches(Render(input), [&](int x, int y, AeRgba &out) {
            const AeRgba c = input.Texel(x, y);
            const float t = row.amount;
            out = { c.r + (row.colour.r - c.r) * t, c.g + (row.colour.g - c.g) * t,
                    c.b + (row.colour.b - c.b) * t, c.a + (row.colour.a - c.a) * t };
            return true;
        }));
        m_effect->ReleaseGL();
    }
}

// Each pixel takes the texel a pseudo-random part of the radius away along the diagonal:
// on ramps of 4 a pixel, red and green move by the same 0..radius pixels.
TEST_F(AeBlurDirectionTest, FrostedGlassTakesATexelAlongTheDiagonal)
{
    const float radius = 6.0f;
    Make(kGuidRandBlur);
    Set(1, AePropFloat, radius);
    // An amount of 0 turns the colour mix off, so a changed byte can only come from a displaced
    // texel.
    Set(3, AePropFloat, 0.0f);
    const AeCpuPicture input = ramps();
    const AeCpuPicture out = Render(input);
    int moved = 0;
    // Leaves out the last 8 rows and columns. A texel up to 6 pixels further on would run past the
    // edge there, where the ramp stops telling the distance.
    for (int y = 0; y < kH - 8; ++y) {
        for (int x = 0; x < kW - 8; ++x) {
            // Turns a difference in levels back into pixels: 60 where the input has 40 means a
            // texel 5 pixels further on.
            const float dx = (out.At(x, y)[0] - input.At(x, y)[0]) / 4.0f;
            const float dy = (out.At(x, y)[1] - input.At(x, y)[1]) / 4.0f;
            ASSERT_GE(dx, -0.5f) << x << ", " << y;
            ASSERT_LE(dx, radius + 0.5f) << x << ", " << y;
            // Both axes must move by the same amount, within the slack for rounding. Independent
            // offsets in x and y would fail here.
            ASSERT_NEAR(dx, dy, 0.75f) << x << ", " << y;
            moved += dx > 1.0f ? 1 : 0;
        }
    }
    // More than half of the 56 * 40 = 2240 pixels, so over 1120, must have moved by more than a
    // pixel. A plain copy would satisfy the range checks above but not this one.
    EXPECT_GT(moved, (kW - 8) * (kH - 8) / 2);
}
