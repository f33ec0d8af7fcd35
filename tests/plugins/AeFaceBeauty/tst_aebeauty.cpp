// The one-pass beauty effects (BEAUTYCLEAN, BEAUTYHEAVY, BEAUTY) rendered on a software GL
// context and compared, pixel by pixel, with a CPU evaluation of their formulas (within
// 2/255).  Pictures and lookup tables are drawn here.
#include "AeBeautyReference.h"
#include "AeGLTestFixture.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"

#include <cmath>
#include <memory>

using namespace AE_TL;

namespace {

// Each comparison follows one path: a picture is generated on the CPU and uploaded, an effect is
// created from its id, given its numbered properties and drawn into an off-screen target, and the
// bytes read back are checked pixel by pixel. The expected colour comes from a reference function
// fed with the same picture, coordinates and settings, so the two sides must be changed together.
// The fixture refills the effect catalog for each test, because effects are looked up there by id.
// Parameter tables supply the strengths, and two plain tests check relations between effects that
// need no reference formula.
constexpr int kSize = 64;

// The record only points at the caller's value, so a temporary such as 0.0f is enough: it lives
// until the full call expression ends. The size comes from T, so T has to agree with the type tag:
// float with AePropFloat, int32_t with AePropInt.
template<typename T>
bool setProperty(AeEffectInterface &effect, int index, int type, const T &value)
{
    // The const_cast is needed because the record's data pointer is not const, although a value is
    // only being handed in here.
    const AePropData record { false, type, static_cast<int32_t>(sizeof(T)),
                              const_cast<T *>(&value) };
    return effect.SetProperty(index, &record);
}

// Skin-like shading with noise of a few levels and cells of 11 pixels whose green steps by
// 30 levels (so the inner and outer rings of taps see different greens), and a dark corner
// where the smoothing fades out: what the smoothing is for, and where it must keep edges.
AeCpuPicture noisyPatch(int w, int h)
{
    // The picture depends on x, y and w alone, so every call with the same size gives identical
    // bytes and separate renders can be compared.
    return AeCpuPicture::Make(w, h, [=](int x, int y, uint8_t *p) {
        // Unsigned arithmetic wraps by definition, so the large products are no overflow. The
        // shift keeps the top five bits of the mixed word.
        const unsigned noise = (static_cast<unsigned>(x) * 2654435761u
                                ^ static_cast<unsigned>(y) * 40503u * 2246822519u)
            >> 27; // 0..31
        // The remainder 0..12 is moved to -6..6, so the noise goes both ways around the base
        // colour.
        const int n = static_cast<int>(noise % 13) - 6;
        // With w = 64 the limit is 21, so the corner is the triangle of pixels whose x + y is at
        // most 20.
        const bool edge = x + y < w / 3;
        const int base = edge ? 40 : 150 + x / 2;
        const int cell = ((x / 11 + y / 11) % 2) * 30;
        // Only the upper end is clamped; the constants keep the lower end positive. The smallest
        // green is 40 - 10 + 0 - 6 = 24 and the smallest blue is 40 - 30 - 3 = 7. A darker base
        // would wrap around in the cast to uint8_t.
        p[0] = static_cast<uint8_t>(std::min(255, base + 40 + n));
        p[1] = static_cast<uint8_t>(std::min(255, base - 10 + cell + n));
        p[2] = static_cast<uint8_t>(std::min(255, base - 30 + n / 2));
        p[3] = 255;
    });
}

// The square root lifts the middle tones and leaves 0 and 1 where they are: 0.25 becomes 0.5.
AeRgb brighten(AeRgb c)
{
    return { std::sqrt(c.r), std::sqrt(c.g), std::sqrt(c.b) };
}

// Bright colours leave the 0..1 range: white gives 1.351, 1.203 and 0.937.
AeRgb sepia(AeRgb c)
{
    return { 0.393f * c.r + 0.769f * c.g + 0.189f * c.b, 0.349f * c.r + 0.686f * c.g + 0.168f * c.b,
             0.272f * c.r + 0.534f * c.g + 0.131f * c.b };
}

// Shared by the plain tests and, through the two parameterised classes, by the formula tests. A
// test uploads its picture, makes an effect, sets properties and then renders.
class AeBeautyTest : public AeGLTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the catalog work and the test
        // body run between the two.
        AeGLTest::SetUp();
        clearEffectCatalog();
        registerEffectCatalog();
    }
    void TearDown() override
    {
        clearEffectCatalog();
        AeGLTest::TearDown();
    }

    GLuint Upload(const AeCpuPicture &picture)
    {
        const GLuint texture = MakeTexture(picture);
        // The name is recorded in the inherited list, so tests use the texture without deleting it
        // themselves.
        m_textures.push_back(texture);
        return texture;
    }

    std::unique_ptr<AeEffectInterface> Make(const char *guid)
    {
        // The caller owns the effect. GoogleTest's ASSERT macros need a function returning void,
        // so failures here are only recorded and each test asserts the pointer again before using
        // it.
        std::unique_ptr<AeEffectInterface> effect(createEffectById(guid, AeEffectLookup::Perform));
        EXPECT_TRUE(effect) << guid;
        if (effect) {
            EXPECT_TRUE(effect->InitializeGL(false, kSize, kSize));
        }
        return effect;
    }

    AeCpuPicture Render(AeEffectInterface &effect, GLuint input)
    {
        AeFrameBuffer target;
        EXPECT_TRUE(target.InitializeGL(kSize, kSize, AeDepth::None, AeStencil::None));
        target.Bind(AeClear::Clear);
        // The third argument, 2, is the coordinate set that centre() assumes, with row 0 at v = 0.
        // Another set would shift or flip the result against the reference.
        effect.Render(input, 0, 2, 0);
        // ReadBack is told only a size, so it has to run while the target is still bound.
        AeCpuPicture out = ReadBack(kSize, kSize);
        target.Unbind();
        target.ReleaseGL();
        // Checked last, so an error raised by the drawing, the read-back or the release of the
        // target fails the test.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return out;
    }
};

// Pixel centres in texture units, row 0 at v = 0 (coordinate set 2).
float centre(int i)
{
    // Samples sit in the middle of a pixel: centre(0) is 0.5 / 64 = 0.0078125 and centre(63) is
    // 0.9921875.
    return (i + 0.5f) / kSize;
}

} // namespace

// One case of the smoothing test. The guid picks the effect on the GL side and row picks the
// matching variant of the CPU formula, so the two must agree.
struct CleanRow
{
    // Becomes part of the test's name, so it has to be unique within the list and made of letters
    // and digits.
    const char *name;
    const char *guid;
    float strength;
    AeSmoothRow row;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CleanRow. Without it a failing case would be printed as raw bytes.
void PrintTo(const CleanRow &row, std::ostream *out)
{
    *out << row.name;
}

class AeBeautyCleanTest : public AeBeautyTest, public ::testing::WithParamInterface<CleanRow>
{
};

TEST_P(AeBeautyCleanTest, MatchesTheSmoothingFormula)
{
    const CleanRow &row = GetParam();
    const AeCpuPicture input = noisyPatch(kSize, kSize);
    const GLuint texture = Upload(input);
    auto effect = Make(row.guid);
    ASSERT_TRUE(effect);
    ASSERT_TRUE(setProperty(*effect, 1, AePropFloat, row.strength));
    const AeCpuPicture out = Render(*effect, texture);
    // The taps are spaced in units of 1.8 pixels: 1.8 / 64 = 0.028125 in texture units, the same
    // on both axes because the picture is square.
    const float step = 1.8f / kSize;
    EXPECT_TRUE(pictureMatches(out, [&](int x, int y, AeRgba &want) {
        const AeRgb c
            = beautyCleanAt(input, centre(x), centre(y), step, step, row.strength, row.row);
        // Alpha is expected to be opaque whatever the strength.
        want = { c.r, c.g, c.b, 1.0f };
        return true;
    }));
    effect->ReleaseGL();
}

// The lambda names each case after its row; otherwise the cases would only be numbered.
INSTANTIATE_TEST_SUITE_P(
    Strengths, AeBeautyCleanTest,
    ::testing::Values(CleanRow { "CleanOff", kGuidBeautyClean, 0.0f, AeSmoothRow::Clean },
                      CleanRow { "CleanHalf", kGuidBeautyClean, 0.5f, AeSmoothRow::Clean },
                      CleanRow { "CleanFull", kGuidBeautyClean, 1.0f, AeSmoothRow::Clean },
                      CleanRow { "HeavyQuarter", kGuidBeautyHeavy, 0.25f, AeSmoothRow::Heavy },
                      CleanRow { "HeavyHalf", kGuidBeautyHeavy, 0.5f, AeSmoothRow::Heavy },
                      CleanRow { "HeavyFull", kGuidBeautyHeavy, 1.0f, AeSmoothRow::Heavy }),
    [](const ::testing::TestParamInfo<CleanRow> &info) { return std::string(info.param.name); });

TEST_F(AeBeautyTest, CleanAtZeroIsTheInput)
{
    const AeCpuPicture input = noisyPatch(kSize, kSize);
    const GLuint texture = Upload(input);
    auto effect = Make(kGuidBeautyClean);
    ASSERT_TRUE(effect);
    ASSERT_TRUE(setProperty(*effect, 1, AePropFloat, 0.0f));
    const AeCpuPicture out = Render(*effect, texture);
    // The final argument sets the tolerance to 0, so each byte must come back exactly, which is
    // stricter than the formula test's case at strength 0.
    EXPECT_TRUE(pictureMatches(
        out,
        [&](int x, int y, AeRgba &want) {
            want = input.Texel(x, y);
            return true;
        },
        0));
}

TEST_F(AeBeautyTest, HeavyAtHalfEqualsCleanAtFull)
{
    const AeCpuPicture input = noisyPatch(kSize, kSize);
    const GLuint texture = Upload(input);
    auto clean = Make(kGuidBeautyClean);
    auto heavy = Make(kGuidBeautyHeavy);
    ASSERT_TRUE(clean && heavy);
    ASSERT_TRUE(setProperty(*clean, 1, AePropFloat, 1.0f));
    ASSERT_TRUE(setProperty(*heavy, 1, AePropFloat, 0.5f));
    const AeCpuPicture fromClean = Render(*clean, texture);
    const AeCpuPicture fromHeavy = Render(*heavy, texture);
    // No CPU formula takes part: one effect's output is the expected picture for the other, so
    // both must be drawn from the same texture.
    EXPECT_TRUE(pictureMatches(fromHeavy, [&](int x, int y, AeRgba &want) {
        want = fromClean.Texel(x, y);
        return true;
    }));
    // And the smoothing did something: a strength of 1 is not the identity.
    int changed = 0;
    for (size_t i = 0; i < input.rgba.size(); ++i) {
        // Counts bytes, not pixels, that moved by more than 2 levels. More than 1024 of the 16384
        // bytes must have moved; otherwise two effects that did nothing would also agree.
        changed += std::abs(int(fromClean.rgba[i]) - int(input.rgba[i])) > 2 ? 1 : 0;
    }
    EXPECT_GT(changed, kSize * kSize / 4);
}

// One case of the full effect. The table pointers inside settings are filled in by the test body,
// because the tables exist only there.
struct BeautyRow
{
    const char *name;
    AeBeautySettings settings;
    bool whiteningTable; // identity or brightening table set as property 7
    bool filterTable; // sepia table as property 8
    // Selects the contents of both tables: false gives identity tables, so the sepia colours also
    // appear only when this is true. It has no effect when neither table is used.
    bool brightening;
};

void PrintTo(const BeautyRow &row, std::ostream *out)
{
    *out << row.name;
}

class AeBeautyFullTest : public AeBeautyTest, public ::testing::WithParamInterface<BeautyRow>
{
};

TEST_P(AeBeautyFullTest, MatchesTheBeautyFormula)
{
    const BeautyRow &row = GetParam();
    const AeCpuPicture input = noisyPatch(kSize, kSize);
    const GLuint texture = Upload(input);
    const AeCpuPicture whitening = lookupTablePicture(16, 4, row.brightening ? brighten : nullptr);
    const AeCpuPicture filter = lookupTablePicture(64, 8, row.brightening ? sepia : nullptr);
    // The parameter is const and shared, so the table pointers go into a copy. They point at local
    // pictures that outlive the comparison below.
    AeBeautySettings settings = row.settings;
    settings.whiteningTable = row.whiteningTable ? &whitening : nullptr;
    settings.filterTable = row.filterTable ? &filter : nullptr;

    auto effect = Make(kGuidBeauty);
    ASSERT_TRUE(effect);
    ASSERT_TRUE(setProperty(*effect, 1, AePropFloat, settings.whitening));
    ASSERT_TRUE(setProperty(*effect, 2, AePropFloat, settings.smoothing));
    ASSERT_TRUE(setProperty(*effect, 3, AePropFloat, settings.filter));
    ASSERT_TRUE(setProperty(*effect, 4, AePropFloat, settings.saturation));
    ASSERT_TRUE(setProperty(*effect, 5, AePropFloat, settings.contrast));
    ASSERT_TRUE(setProperty(*effect, 6, AePropFloat, settings.hue));
    // Without a table the property is never set, and the reference gets a null pointer for the
    // same case.
    if (row.whiteningTable) {
        // Texture names are unsigned in GL; the cast gives setProperty the signed 32-bit type that
        // AePropInt is paired with.
        ASSERT_TRUE(setProperty(*effect, 7, AePropInt, static_cast<int32_t>(Upload(whitening))));
    }
    if (row.filterTable) {
        ASSERT_TRUE(setProperty(*effect, 8, AePropInt, static_cast<int32_t>(Upload(filter))));
    }
    const AeCpuPicture out = Render(*effect, texture);
    // One whole pixel here, against 1.8 pixels in the smoothing test above.
    const float step = 1.0f / kSize;
    EXPECT_TRUE(pictureMatches(out, [&](int x, int y, AeRgba &want) {
        const AeRgb c = beautyAt(input, centre(x), centre(y), step, step, settings);
        want = { c.r, c.g, c.b, 1.0f };
        return true;
    }));
    effect->ReleaseGL();
}

namespace {

AeBeautySettings withDefaults()
{
    return AeBeautySettings {};
}

// The fields not named here keep the struct's defaults, so a row varies only the colour
// adjustments.
AeBeautySettings adjusted(float saturation, float contrast, float hue)
{
    AeBeautySettings s;
    s.saturation = saturation;
    s.contrast = contrast;
    s.hue = hue;
    return s;
}

// Counterpart of adjusted(): saturation, contrast and hue stay at their defaults.
AeBeautySettings strengths(float whitening, float smoothing, float filter)
{
    AeBeautySettings s;
    s.whitening = whitening;
    s.smoothing = smoothing;
    s.filter = filter;
    return s;
}

} // namespace

// Each adjusted() row moves one value away from saturation 0.5, contrast 0 and hue 0.5, so a
// failure points at one step. OnlyTheFilterTable sets whitening to 1 with no whitening table,
// which covers a strength whose table is absent.
INSTANTIATE_TEST_SUITE_P(
    Settings, AeBeautyFullTest,
    ::testing::Values(
        BeautyRow { "DefaultsIdentityTables", withDefaults(), true, true, false },
        BeautyRow { "DefaultsNoTables", withDefaults(), false, false, false },
        BeautyRow { "WhiteningAndFilterTables", strengths(0.8f, 0.6f, 0.7f), true, true, true },
        BeautyRow { "OnlyTheFilterTable", strengths(1.0f, 0.0f, 1.0f), false, true, true },
        BeautyRow { "MoreSaturation", adjusted(0.9f, 0.0f, 0.5f), true, true, false },
        BeautyRow { "NoSaturation", adjusted(0.0f, 0.0f, 0.5f), true, true, false },
        BeautyRow { "HueTurned", adjusted(0.5f, 0.0f, 0.8f), true, true, false },
        BeautyRow { "MoreContrast", adjusted(0.5f, 1.0f, 0.5f), true, true, false }),
    [](const ::testing::TestParamInfo<BeautyRow> &info) { return std::string(info.param.name); });
