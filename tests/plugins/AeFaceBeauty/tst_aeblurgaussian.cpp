// The Gaussian blurs and the background blur on a software GL context, compared pixel by
// pixel with CPU convolutions of their kernels (within 2/255), and the rebuild rule of the
// generated kernel counted through the GL entry point that makes programs.
#include "AeGLTestFixture.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

// The picture is square, and the half-size case below counts on it: one size, kW / 2, serves as
// both width and height of the intermediate picture.
constexpr int kW = 64;
constexpr int kH = 64;

// Payload of an AePropPoint2 property. Set passes its address and sizeof, so it has to stay
// exactly two adjacent floats.
struct Float2
{
    float a;
    float b;
};

struct Tap
{
    float offset; // in steps
    float weight;
};

// GAUSSIANBLURFAST and GASSIANALPHA: sigma 2.5 up to 6 steps, the rest at 7.
std::vector<Tap> fifteenTaps()
{
    std::vector<Tap> taps;
    for (int k = -7; k <= 7; ++k) {
        // 12.5 is 2 * 2.5^2. The end weight 0.00443 is larger than the density at 7, 0.00317,
        // because it equals the whole tail from 7 outwards. With it the fifteen weights sum to
        // about 1 and flat colours keep their value.
        const float density = std::exp(-k * k / 12.5f) / (2.5f * std::sqrt(2.0f * 3.14159265f));
        taps.push_back({ static_cast<float>(k), std::abs(k) == 7 ? 0.0044299121f : density });
    }
    return taps;
}

// GAUSSIANBLUR for radius r: r weights exp(-i^2 / (2 sigma^2)), sigma (r + 1) / 1.5, the
// centre counted once, summing to 1; below one weight the picture is copied.
std::vector<Tap> generatedTaps(int r)
{
    if (r < 1) {
        return { { 0.0f, 1.0f } };
    }
    // For r = 4 sigma is 5 / 1.5 = 3.33 and the offsets run from -3 to 3, seven taps; in general
    // there are 2r - 1. For r = 1 a single tap remains, which is a copy again.
    const float sigma = (r + 1) / 1.5f;
    std::vector<Tap> taps;
    float sum = 0;
    for (int i = -(r - 1); i <= r - 1; ++i) {
        const float w = std::exp(-i * i / (2 * sigma * sigma));
        taps.push_back({ static_cast<float>(i), w });
        sum += w;
    }
    for (Tap &tap : taps) {
        tap.weight /= sum;
    }
    return taps;
}

// Red steps at x = 32, green at y = 32, blue a gentle ramp.
AeCpuPicture stepEdges()
{
    // Red changes only with x and green only with y, so a pass that runs in the wrong direction
    // softens the wrong channel. Blue reaches at most 40 + 126 + 63 = 229 and never wraps.
    return AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        p[0] = x < kW / 2 ? 30 : 220;
        p[1] = y < kH / 2 ? 200 : 40;
        p[2] = static_cast<uint8_t>(40 + 2 * x + y);
        p[3] = 255;
    });
}

// Bright above, dark below, with a vertical stripe: flipped rows show at once.
AeCpuPicture topHeavy()
{
    return AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>(y * 4);
        p[1] = static_cast<uint8_t>(255 - y * 3);
        p[2] = (x / 8) % 2 == 0 ? 60 : 180;
        p[3] = 255;
    });
}

enum class Direction { Horizontal, Vertical };

// One pass of taps over src into a w x h picture, rounded to bytes like a render target.
// sourceAt maps the output texture coordinate to the source's (a flip, for instance).
AeCpuPicture convolve(const AeCpuPicture &src, int w, int h, const std::vector<Tap> &taps,
                      Direction direction, float stepUnits, bool flipRows = false)
{
    return AeCpuPicture::Make(w, h, [&](int x, int y, uint8_t *p) {
        // Samples are taken at pixel centres, as a rasteriser does. With flipRows the first output
        // row reads the source's last one: for h = 64, y = 0 gives v = 1 - 0.5 / 64.
        const float u = (x + 0.5f) / w;
        const float v = flipRows ? 1.0f - (y + 0.5f) / h : (y + 0.5f) / h;
        float sum[4] = { 0, 0, 0, 0 };
        for (const Tap &tap : taps) {
            // stepUnits is the length of one tap step as a fraction of the source, so it does not
            // depend on the output size. A half-size output still steps by the distance the caller
            // gave.
            const float du = direction == Direction::Horizontal ? tap.offset * stepUnits : 0;
            const float dv = direction == Direction::Vertical ? tap.offset * stepUnits : 0;
            const AeRgba s = src.Sample(u + du, v + dv);
            sum[0] += s.r * tap.weight;
            sum[1] += s.g * tap.weight;
            sum[2] += s.b * tap.weight;
            sum[3] += s.a * tap.weight;
        }
        for (int c = 0; c < 4; ++c) {
            // Rounding to bytes after each pass is part of the model, because a second convolve
            // then starts from the same 8-bit values a render target would hold. The clamp catches
            // weight sums slightly above 1.
            p[c] = static_cast<uint8_t>(std::lround(std::min(std::max(sum[c], 0.0f), 1.0f) * 255));
        }
    });
}

AeExpectedPixel exactly(const AeCpuPicture &picture)
{
    // The picture is captured by copy, so the returned function stays valid after the argument is
    // gone.
    return [picture](int x, int y, AeRgba &out) {
        out = picture.Texel(x, y);
        return true;
    };
}

// Counts the programs made through GL's entry point while it lives.
class ProgramCounter
{
public:
    // Swaps the loaded function pointer, so GL must already be initialised, which holds inside a
    // test body after SetUp. Only one counter may live at a time: a second would save Counting as
    // the real function, and Counting would then call itself without end.
    ProgramCounter()
    {
        s_real = glCreateProgram;
        s_count = 0;
        glCreateProgram = &ProgramCounter::Counting;
    }
    ~ProgramCounter() { glCreateProgram = s_real; }
    int Count() const { return s_count; }

private:
    // GL's pointer type is a plain function without an object, so the hook has to be static and
    // use GL's calling convention. That is also why the count and the saved pointer are static
    // members.
    static GLuint GLAPIENTRY Counting()
    {
        ++s_count;
        return s_real();
    }
    static PFNGLCREATEPROGRAMPROC s_real;
    static int s_count;
};

PFNGLCREATEPROGRAMPROC ProgramCounter::s_real = nullptr;
int ProgramCounter::s_count = 0;

class AeGaussianTest : public AeGLTest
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
        // GL objects have to be deleted while their context is current, so the effect is released
        // and destroyed before the base class tears down. The pointer is null when a test made no
        // effect.
        if (m_effect) {
            m_effect->ReleaseGL();
        }
        m_effect.reset();
        clearEffectCatalog();
        AeGLTest::TearDown();
    }

    // The fixture owns the effect. The returned reference is valid until the next Make or
    // TearDown, since reset destroys the previous effect.
    AeEffectInterface &Make(const char *guid)
    {
        m_effect.reset(createEffectById(guid, AeEffectLookup::Perform));
        EXPECT_NE(m_effect, nullptr) << guid;
        return *m_effect;
    }

    // Hands value over by address, with its size taken from T, so T has to match the property
    // type: float, int32_t or Float2. Callers cast enums and ints to int32_t to fix that size. The
    // const_cast is there because the record's data pointer is not const.
    template<typename T>
    void Set(int index, int type, const T &value)
    {
        const AePropData record { false, type, static_cast<int32_t>(sizeof(T)),
                                  const_cast<T *>(&value) };
        EXPECT_TRUE(m_effect->SetProperty(index, &record)) << index;
    }

    AeCpuPicture Render(const AeCpuPicture &input, int texCoordSet = 2)
    {
        const GLuint texture = MakeTexture(input);
        m_textures.push_back(texture);
        AeFrameBuffer target;
        EXPECT_TRUE(target.InitializeGL(kW, kH, AeDepth::None, AeStencil::None));
        target.Bind(AeClear::Clear);
        m_effect->Render(texture, kAeNoTexture, texCoordSet, 0);
        // The read has to come before Unbind, while the target is still the bound framebuffer. The
        // glGetError check below also reports errors left by earlier calls, since GL keeps an
        // error flag until it is read.
        AeCpuPicture out = ReadBack(kW, kH);
        target.Unbind();
        target.ReleaseGL();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return out;
    }

    std::unique_ptr<AeEffectInterface> m_effect;
};

} // namespace

TEST_F(AeGaussianTest, GaussianRowsMatchTheirKernels)
{
    enum Mode { Vertical = 0, Both = 1, Horizontal = 2 };
    struct Row
    {
        const char *name;
        const char *guid;
        float radius;
        int passMode;
        int half;
        int flip;
    };
    // The fast blur spaces its taps radius * 0.12 pixels apart. Radius 1 / 0.12 therefore gives
    // whole-pixel steps that need no interpolation, and radius 10 gives 1.2-pixel steps that do.
    const Row rows[] = {
        { "fast, radius 0 keeps the picture", kGuidGaussianBlurFast, 0.0f, Both, 0, 0 },
        { "fast, one-pixel taps across", kGuidGaussianBlurFast, 1 / 0.12f, Horizontal, 0, 0 },
        { "fast, one-pixel taps down", kGuidGaussianBlurFast, 1 / 0.12f, Vertical, 0, 0 },
        { "fast, 1.2-pixel taps both ways", kGuidGaussianBlurFast, 10.0f, Both, 0, 0 },
        { "fast, half-size intermediate", kGuidGaussianBlurFast, 10.0f, Both, 1, 0 },
        { "fast, flipped", kGuidGaussianBlurFast, 10.0f, Both, 0, 1 },
        { "generated, radius 4 across", kGuidGaussianBlur, 4.0f, Horizontal, 0, 0 },
        { "generated, radius 10 both ways", kGuidGaussianBlur, 10.0f, Both, 0, 0 },
        { "generated ignores the half size", kGuidGaussianBlur, 7.0f, Both, 1, 0 },
        { "generated, radius 0 keeps the picture", kGuidGaussianBlur, 0.0f, Both, 0, 0 },
    };
    const AeCpuPicture input = stepEdges();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AeEffectInterface &effect = Make(row.guid);
        // The properties are set before InitializeGL because the generated blur builds its kernel
        // from the radius there.
        Set(1, AePropFloat, row.radius);
        Set(2, AePropInt, static_cast<int32_t>(row.passMode));
        Set(3, AePropInt, static_cast<int32_t>(row.half));
        Set(4, AePropInt, static_cast<int32_t>(row.flip));
        ASSERT_TRUE(effect.InitializeGL(false, kW, kH));
        const bool generated = std::string(row.guid) == kGuidGaussianBlur;
        const std::vector<Tap> taps
            = generated ? generatedTaps(static_cast<int>(std::lround(row.radius))) : fifteenTaps();
        const float steps = generated ? 1.0f : row.radius * 0.12f;
        AeCpuPicture expected;
        if (row.passMode == Horizontal) {
            expected = convolve(input, kW, kH, taps, Direction::Horizontal, steps / kW);
        } else if (row.passMode == Vertical) {
            expected = convolve(input, kW, kH, taps, Direction::Vertical, steps / kH);
        } else {
            // The half-size intermediate applies to the fast blur only. Its first pass still steps
            // by steps / kW, so a 1.2-pixel step covers 0.6 pixels of the 32-pixel picture. The
            // flip goes into the first pass alone, since flipping in both would cancel out.
            const int size = row.half != 0 && !generated ? kW / 2 : kW;
            const AeCpuPicture across = convolve(input, size, size, taps, Direction::Horizontal,
                                                 steps / kW, row.flip == 1);
            expected = convolve(across, kW, kH, taps, Direction::Vertical, steps / kH);
        }
        EXPECT_TRUE(pictureMatches(Render(input), exactly(expected)));
        // Compares with the input itself as well, so the copy at radius 0 does not rest on the
        // convolution model being right.
        if (row.radius == 0.0f) {
            EXPECT_TRUE(pictureMatches(Render(input), exactly(input)));
        }
    }
}

// Colour kept, alpha the smaller of its own and the mean of the 15 taps: soft alpha edges
// are eroded, solid areas stay.
TEST_F(AeGaussianTest, AlphaRowErodesSoftAlphaEdges)
{
    const AeCpuPicture input = AeCpuPicture::Make(kW, kH, [](int x, int, uint8_t *p) {
        // Alpha falls by 15 a column, from 255 at x = 24 to 30 at x = 39, then 0. That gives a
        // solid side, a soft edge and an empty side.
        const uint8_t alpha = x < 24 ? 255 : x < 40 ? static_cast<uint8_t>(255 - (x - 24) * 15) : 0;
        p[0] = p[1] = p[2] = alpha / 2; // premultiplied grey
        p[3] = alpha;
    });
    Make(kGuidGaussianAlpha);
    Set(1, AePropFloat, 1 / 0.12f);
    Set(2, AePropInt, int32_t { 2 });
    ASSERT_TRUE(m_effect->InitializeGL(false, kW, kH));
    EXPECT_TRUE(pictureMatches(Render(input), [&](int x, int y, AeRgba &out) {
        const AeRgba c = input.Texel(x, y);
        float sum = 0;
        for (int k = -7; k <= 7; ++k) {
            sum += input.Texel(x + k, y).a;
        }
        // 0.0667 is 1 / 15. At x = 24 the mean is 255 - 15 * (1 + ... + 7) / 15 = 227, so alpha
        // drops from 255 to 227. At x = 39 the mean is 660 / 15 = 44, but the pixel keeps its own
        // 30: alpha is never raised.
        out = { c.r, c.g, c.b, std::min(c.a, sum * 0.06666666667f) };
        return true;
    }));
}

// The generated kernel is rebuilt only when the rounded radius changes.
TEST_F(AeGaussianTest, GeneratedKernelIsRebuiltOnlyForANewRoundedRadius)
{
    // Created before the effect, so programs made during creation as well as during InitializeGL
    // would be counted.
    ProgramCounter programs;
    Make(kGuidGaussianBlur);
    Set(1, AePropFloat, 10.2f);
    ASSERT_TRUE(m_effect->InitializeGL(false, kW, kH));
    EXPECT_EQ(programs.Count(), 1);
    Set(1, AePropFloat, 9.8f);
    m_effect->InitializeGL(false, kW, kH);
    EXPECT_EQ(programs.Count(), 1) << "10.2 and 9.8 both round to 10";
    Set(1, AePropFloat, 12.0f);
    EXPECT_TRUE(m_effect->InitializeGL(false, kW, kH));
    EXPECT_EQ(programs.Count(), 2);
    m_effect->InitializeGL(false, kW, kH);
    EXPECT_EQ(programs.Count(), 2);
    // The rebuilt program blurs with the new kernel.
    const AeCpuPicture input = stepEdges();
    Set(2, AePropInt, int32_t { 2 });
    EXPECT_TRUE(pictureMatches(
        Render(input),
        exactly(convolve(input, kW, kH, generatedTaps(12), Direction::Horizontal, 1.0f / kW))));
}

// Negative and NaN radii build a copy; a huge radius builds the largest kernel instead of a
// shader text without end.
TEST_F(AeGaussianTest, RadiiThatAreNotUsableStillBuild)
{
    const AeCpuPicture input = stepEdges();
    for (float radius : { -3.0f, NAN, 1e30f }) {
        Make(kGuidGaussianBlur);
        Set(1, AePropFloat, radius);
        ASSERT_TRUE(m_effect->InitializeGL(false, kW, kH)) << radius;
        // Written as a negation so that NaN, for which every comparison is false, is handled like
        // -3. The 1e30 case has only its build checked, not its picture.
        if (!(radius > 0.0f)) {
            EXPECT_TRUE(pictureMatches(Render(input), exactly(input))) << radius;
        }
        m_effect->ReleaseGL();
    }
}

TEST_F(AeGaussianTest, BackgroundBlurShowsASharpWindowOverTheBlurredPicture)
{
    struct Row
    {
        const char *name;
        Float2 margin;
        Float2 scale;
        int texCoordSet;
    };
    const Row rows[] = {
        { "no margin, scale 1: the sharp picture", { 0, 0 }, { 1, 1 }, 2 },
        { "scale 0: the blurred picture only", { 0, 0 }, { 0, 0 }, 2 },
        { "one zero scale: the blurred picture only", { 0.25f, 0.25f }, { 1, 0 }, 2 },
        { "a quarter margin, scale 1", { 0.25f, 0.25f }, { 1, 1 }, 2 },
        { "a window of half size shows the picture shrunk", { 0.25f, 0.125f }, { 0.5f, 0.5f }, 2 },
        { "rows reversed", { 0.25f, 0.25f }, { 1, 1 }, 0 },
    };
    const AeCpuPicture input = topHeavy();
    // Radius 30 gives 59 taps, 29 pixels to each side, with sigma 31 / 1.5 = 20.7.
    const std::vector<Tap> taps = generatedTaps(30);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Make(kGuidBackgroundBlur);
        Set(1, AePropPoint2, row.margin);
        Set(2, AePropPoint2, row.scale);
        ASSERT_TRUE(m_effect->InitializeGL(false, kW, kH));
        const AeCpuPicture across = convolve(input, kW, kH, taps, Direction::Horizontal, 1.0f / kW);
        const AeCpuPicture blurred = convolve(across, kW, kH, taps, Direction::Vertical, 1.0f / kH);
        const bool flip = row.texCoordSet == 0;
        EXPECT_TRUE(pictureMatches(Render(input, row.texCoordSet), [&](int x, int y, AeRgba &out) {
            const float u = (x + 0.5f) / kW;
            const float v = flip ? 1.0f - (y + 0.5f) / kH : (y + 0.5f) / kH;
            // Either scale being zero switches the window off, which also keeps the divisions
            // below from dividing by zero. With a margin of 0.25 the window covers columns 16 to
            // 47, whose centres lie between 0.25 and 0.75.
            const bool window = row.scale.a != 0 && row.scale.b != 0 && u >= row.margin.a
                && u <= 1 - row.margin.a && v >= row.margin.b && v <= 1 - row.margin.b;
            // The sharp picture is scaled about its centre: at scale 0.5, u = 0.25 maps to 0 and u
            // = 0.75 to 1. In the half-size row the vertical margin is just 0.125, so v = 0.125
            // maps to -0.25 and the window's outer rows sample beyond the picture's edge.
            out = window
                ? input.Sample((u - 0.5f) / row.scale.a + 0.5f, (v - 0.5f) / row.scale.b + 0.5f)
                : blurred.Sample(u, v);
            return true;
        }));
        m_effect->ReleaseGL();
    }
}

// A second initialisation with another size changes nothing until the GL state is released.
TEST_F(AeGaussianTest, BackgroundBlurKeepsItsSizeUntilReleased)
{
    Make(kGuidBackgroundBlur);
    ASSERT_TRUE(m_effect->InitializeGL(false, kW, kH));
    EXPECT_FALSE(m_effect->InitializeGL(false, kW * 2, kH * 2));
    m_effect->ReleaseGL();
    // The original size is used again, so this shows that releasing allows a new initialisation,
    // not that another size is accepted.
    EXPECT_TRUE(m_effect->InitializeGL(false, kW, kH));
}
