// The blend and mix filters on a software GL context, as one table of premultiplied base
// and second-picture pairs, each compared pixel by pixel with a CPU evaluation of the
// filter's formula (within 2/255): the sixteen blend rows against a transparent, a black,
// a grey and a mixed overlay and without any, the matte of BLEND, the wipe, the three
// pictures and the displacement.
#include "AeBlendReference.h"
#include "AeGLTestFixture.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

// Runs a table of filter cases through one parameterised test. The builder functions describe each
// case by GUID, picture tags, properties and a function giving the expected pixel; the test
// creates the effect, uploads the tagged pictures, renders and compares the read-back. Textures
// and expected values both come from picture(), so the two sides see the same data. The table is
// built before any GL context exists, so it holds tags and never texture names. A separate test
// checks a few of the reference formulas against results known beforehand.
constexpr int kW = 16;
constexpr int kH = 8;

// The first three tags stand for special texture names and have no pixels: picture() throws for
// them, and Texture() handles them separately.
enum class Pic {
    None, // kAeNoTexture
    Zero, // texture name 0
    Deleted, // a name that no longer names a texture
    Base,
    Smooth,
    Transparent,
    Black,
    Grey,
    White,
    Mixed,
    Map,
};

// Wraps the colour to 0..255 first and then scales it, so the result never exceeds alpha, as
// premultiplied colour requires. 300 at alpha 128 becomes 44 * 128 / 255, rounded to 22. The
// colour must not be negative, or the remainder would be too.
uint8_t premultiplied(int colour, int alpha)
{
    return static_cast<uint8_t>(std::lround((colour % 256) * alpha / 255.0));
}

// Saturated and greyish colours over a column each, alpha from opaque to 0 down the rows.
AeCpuPicture basePicture()
{
    // Static, so that the lambda can read it without a capture. The last row has alpha 0 and
    // therefore colour 0, which puts any division by alpha in a filter to the test.
    static const int kAlpha[kH] = { 255, 255, 230, 180, 128, 77, 20, 0 };
    return AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        const int a = kAlpha[y];
        // For x = 1, y = 2 this is 115 at alpha 230, stored as 104.
        p[0] = premultiplied(x * 53 + y * 31, a);
        p[1] = premultiplied(x * 97 + 40, a);
        p[2] = premultiplied(255 - x * 16 + y * 7, a);
        p[3] = static_cast<uint8_t>(a);
    });
}

// Other colours, alpha from opaque through faint (1/255) to 0 along the columns.
AeCpuPicture mixedPicture()
{
    // Column 9 has alpha 1, where a premultiplied channel can be nothing but 0 or 1; columns 10
    // and 11 return to opaque beside it.
    static const int kAlpha[kW]
        = { 255, 240, 200, 160, 128, 96, 64, 32, 8, 1, 255, 255, 180, 100, 50, 0 };
    return AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        const int a = kAlpha[x];
        p[0] = premultiplied(x * 29 + y * 71, a);
        p[1] = premultiplied(200 - y * 23 + x * 3, a);
        p[2] = premultiplied(x * x * 7 + y * 13, a);
        p[3] = static_cast<uint8_t>(a);
    });
}

// Stores the grey as given, without premultiplying, so a caller that passes an alpha below 255
// must scale the grey itself. The transparent picture passes 0 for both.
AeCpuPicture solidPicture(uint8_t grey, uint8_t alpha)
{
    return AeCpuPicture::Make(kW, kH, [=](int, int, uint8_t *p) {
        p[0] = p[1] = p[2] = grey;
        p[3] = alpha;
    });
}

// Neighbours differ by little, so sampling between texels stays inside the tolerance.
AeCpuPicture smoothPicture()
{
    return AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        // Steps of 12 along x and 25 along y keep within 30..210 and 40..215, so no value wraps
        // and creates a hard edge.
        p[0] = static_cast<uint8_t>(30 + x * 12);
        p[1] = static_cast<uint8_t>(40 + y * 25);
        p[2] = static_cast<uint8_t>(200 - x * 5 - y * 6);
        p[3] = 255;
    });
}

// A transition and displacement map: red rises along x, green along y, blue falls, alpha
// rises in steps; every channel crosses the wipe's 0.8 edge somewhere.
AeCpuPicture mapPicture()
{
    return AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        // Red runs from 0 to 255 over the 16 columns and reaches 204, exactly 0.8, at x = 12. The
        // other channels stay in range too: green ends at 252, blue at 43 and alpha at 244.
        p[0] = static_cast<uint8_t>(x * 17);
        p[1] = static_cast<uint8_t>(y * 36);
        p[2] = static_cast<uint8_t>(255 - x * 9 - y * 11);
        p[3] = static_cast<uint8_t>(64 + (x / 4) * 60);
    });
}

// Gives the CPU side of a tag. The returned reference stays valid for the rest of the run.
const AeCpuPicture &picture(Pic pic)
{
    // Built once, on the first call, and shared by the uploads and the expected values.
    static const std::map<Pic, AeCpuPicture> pictures = {
        { Pic::Base, basePicture() },
        { Pic::Smooth, smoothPicture() },
        { Pic::Transparent, solidPicture(0, 0) },
        { Pic::Black, solidPicture(0, 255) },
        { Pic::Grey, solidPicture(128, 255) },
        { Pic::White, solidPicture(255, 255) },
        { Pic::Mixed, mixedPicture() },
        { Pic::Map, mapPicture() },
    };
    return pictures.at(pic);
}

// One property to set before rendering. A texture tag other than None takes precedence over value,
// which is then ignored.
struct Prop
{
    int index;
    int type; // AePropInt or AePropFloat
    float value;
    Pic texture = Pic::None; // an int property given this picture's texture name
};

// One row of the table. The expected function is called during the comparison, once per pixel,
// with premultiplied colours as its result.
struct MixCase
{
    std::string name;
    const char *guid;
    Pic input;
    Pic second; // Render's second texture
    std::vector<Prop> props;
    std::function<AeRgba(int x, int y)> expected;
};

void PrintTo(const MixCase &c, std::ostream *os)
{
    *os << c.name;
}

// Joins a blend formula and two picture tags into an expected-pixel function. The lambda copies
// the formula, so it doesn't depend on the caller's reference staying alive. A missing overlay
// counts as transparent black.
std::function<AeRgba(int, int)> pairOf(const AeBlendReference &reference, Pic base, Pic overlay)
{
    return [=](int x, int y) {
        const AeRgba b = picture(base).Texel(x, y);
        const AeRgba o
            = overlay == Pic::None ? AeRgba { 0, 0, 0, 0 } : picture(overlay).Texel(x, y);
        return reference(b, o);
    };
}

std::function<AeRgba(int, int)> unchanged(Pic input)
{
    return [=](int x, int y) {
        return picture(input).Texel(x, y);
    };
}

// Multiplies alpha along with the colour, because the pixels are premultiplied: fading (0.4, 0.2,
// 0, 0.8) by half gives (0.2, 0.1, 0, 0.4).
std::function<AeRgba(int, int)> scaled(Pic input, std::function<float(int, int)> alpha)
{
    return [=](int x, int y) {
        const AeRgba b = picture(input).Texel(x, y);
        const float k = alpha(x, y);
        return AeRgba { b.r * k, b.g * k, b.b * k, b.a * k };
    };
}

float luma(const AeRgba &c)
{
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// Expected opacity of the transition at a pixel, taken from the map's red: the picture appears
// where red is below the progress, with a soft edge.
float wipe(float progress, int x, int y, bool inverted)
{
    // The factor 5 spreads the edge over 0.2 of red. At progress 0.5, x = 4 (red 0.27) is clamped
    // to 1, x = 6 (red 0.4) gives 0.5, and x = 8 (red 0.53) gives 0.
    const float a = std::clamp((progress - picture(Pic::Map).Texel(x, y).r) * 5.0f, 0.0f, 1.0f);
    return inverted ? 1.0f - a : a;
}

// Adds five cases per blend row, four overlays and one without, followed by the odd inputs. Names
// are put together from the row and the overlay so that they stay unique.
void addBlendCases(std::vector<MixCase> &cases)
{
    const struct
    {
        const char *name;
        Pic overlay;
    } overlays[] = { { "OverTransparent", Pic::Transparent },
                     { "OverBlack", Pic::Black },
                     { "OverGrey", Pic::Grey },
                     { "OverMixed", Pic::Mixed } };
    for (const AeBlendRow &row : aeBlendRows()) {
        for (const auto &overlay : overlays) {
            cases.push_back({ std::string(row.name) + overlay.name,
                              row.guid,
                              Pic::Base,
                              overlay.overlay,
                              {},
                              pairOf(row.reference, Pic::Base, overlay.overlay) });
        }
        // With no second picture the base must come through untouched, whatever the blend formula
        // would make of a transparent overlay.
        cases.push_back({ std::string(row.name) + "WithoutOverlay",
                          row.guid,
                          Pic::Base,
                          Pic::None,
                          {},
                          unchanged(Pic::Base) });
    }
    // A name whose texture is gone has to behave like no overlay at all.
    cases.push_back({ "MultiplyOverDeletedName",
                      kGuidMultiplyBlend,
                      Pic::Base,
                      Pic::Deleted,
                      {},
                      unchanged(Pic::Base) });
    // Texture name 0 is a separate case from kAeNoTexture and must leave the base alone as well.
    cases.push_back({ "ColorBurnOverTextureZero",
                      kGuidColorBurnBlend,
                      Pic::Base,
                      Pic::Zero,
                      {},
                      unchanged(Pic::Base) });
    // A GUID of no row keeps the pass-through shader.
    cases.push_back(
        { "UnknownRowPassesThrough", kGuidBase, Pic::Base, Pic::Mixed, {}, unchanged(Pic::Base) });
}

// Property 1 picks how the second picture fades the first: 2 by inverted alpha, 3 by luma, 4 by
// inverted luma.
void addMatteCases(std::vector<MixCase> &cases)
{
    const auto mixed = [](int x, int y) {
        return picture(Pic::Mixed).Texel(x, y);
    };
    // In column 4 the matte's alpha is 128, so about 0.498 of the base remains; in column 15, with
    // alpha 0, the base is kept whole.
    cases.push_back({ "MatteMode2InvertedAlpha",
                      kGuidBlend,
                      Pic::Base,
                      Pic::Mixed,
                      { { 1, AePropInt, 2 } },
                      scaled(Pic::Base, [=](int x, int y) { return 1.0f - mixed(x, y).a; }) });
    cases.push_back({ "MatteMode3Luma",
                      kGuidBlend,
                      Pic::Base,
                      Pic::Mixed,
                      { { 1, AePropInt, 3 } },
                      scaled(Pic::Base, [=](int x, int y) { return luma(mixed(x, y)); }) });
    // Where the matte is fully transparent its premultiplied colour is 0, so the luma is 0 and the
    // base stays complete.
    cases.push_back({ "MatteMode4InvertedLuma",
                      kGuidBlend,
                      Pic::Base,
                      Pic::Mixed,
                      { { 1, AePropInt, 4 } },
                      scaled(Pic::Base, [=](int x, int y) { return 1.0f - luma(mixed(x, y)); }) });
    // White has luma 0.299 + 0.587 + 0.114 = 1, so the factor is 1 for each pixel.
    cases.push_back({ "MatteMode3WhiteKeepsTheInput",
                      kGuidBlend,
                      Pic::Base,
                      Pic::White,
                      { { 1, AePropInt, 3 } },
                      unchanged(Pic::Base) });
    // The black matte is opaque, so a hidden input shows that mode 3 goes by brightness and not by
    // alpha.
    cases.push_back({ "MatteMode3BlackHidesTheInput",
                      kGuidBlend,
                      Pic::Base,
                      Pic::Black,
                      { { 1, AePropInt, 3 } },
                      scaled(Pic::Base, [](int, int) { return 0.0f; }) });
}

// The filters here receive their extra pictures as texture names in int properties, so Render's
// second texture is None throughout.
void addMixCases(std::vector<MixCase> &cases)
{
    // The 0 is a placeholder; the test puts in the name of the uploaded map.
    const Prop map { 2, AePropInt, 0, Pic::Map };
    // Even at full progress the right edge isn't finished: red 1.0 at x = 15 gives 0, x = 13 about
    // 0.67, and x = 12 and below are fully visible.
    cases.push_back({ "TranslationAtProgress1",
                      kGuidTranslation,
                      Pic::Base,
                      Pic::None,
                      { map, { 3, AePropFloat, 1.0f } },
                      scaled(Pic::Base, [](int x, int y) { return wipe(1.0f, x, y, false); }) });
    // Red is never below 0, so the clamped opacity is 0 in every column, including x = 0.
    cases.push_back({ "TranslationAtProgress0",
                      kGuidTranslation,
                      Pic::Base,
                      Pic::None,
                      { map, { 3, AePropFloat, 0.0f } },
                      scaled(Pic::Base, [](int, int) { return 0.0f; }) });
    // Direction 2 turns the opacity round: at progress 1 the columns up to 12 vanish and x = 15 is
    // fully visible.
    cases.push_back({ "TranslationDirection2AtProgress1",
                      kGuidTranslation,
                      Pic::Base,
                      Pic::None,
                      { { 1, AePropInt, 2 }, map, { 3, AePropFloat, 1.0f } },
                      scaled(Pic::Base, [](int x, int y) { return wipe(1.0f, x, y, true); }) });
    cases.push_back({ "TranslationHalfWay",
                      kGuidTranslation,
                      Pic::Base,
                      Pic::None,
                      { map, { 3, AePropFloat, 0.5f } },
                      scaled(Pic::Base, [](int x, int y) { return wipe(0.5f, x, y, false); }) });
    cases.push_back(
        { "ThreePictures",
          kGuid3Color,
          Pic::Base,
          Pic::None,
          { { 1, AePropInt, 0, Pic::Mixed }, { 2, AePropInt, 0, Pic::Map } },
          [](int x, int y) {
              const AeRgba b = picture(Pic::Base).Texel(x, y);
              const AeRgba d = picture(Pic::Mixed).Texel(x, y);
              const AeRgba m = picture(Pic::Map).Texel(x, y);
              const float g = 0.2125f * d.r + 0.7154f * d.g + 0.0721f * d.b;
              // The map's channels are weights: red for the base, green for the grey of the mixed
              // picture, blue for the mixed picture itself. At x = 0, y = 0 the map is (0, 0, 1),
              // so the mixed pixel comes out alone. Alpha follows the same weights, with the mixed
              // alpha used for both of its terms.
              return AeRgba { b.r * m.r + g * m.g + d.r * m.b, b.g * m.r + g * m.g + d.g * m.b,
                              b.b * m.r + g * m.g + d.b * m.b, b.a * m.r + d.a * m.g + d.a * m.b };
          } });
    // Channel 9 names no channel: only the y displacement (by green) moves the picture.
    const auto displaced = [](float amountX, int channelX, float amountY, int channelY) {
        // Returns the expected-pixel function for one displacement setting. Amounts are in pixels
        // and get scaled by the chosen map channel.
        return [=](int x, int y) {
            const AeRgba m = picture(Pic::Map).Texel(x, y);
            // Channel numbers count from 1: red, green, blue, alpha, then luma.
            const float channels[5]
                = { m.r, m.g, m.b, m.a, 0.2125f * m.r + 0.7154f * m.g + 0.0721f * m.b };
            // A number outside 1..5 gives no shift on that axis, whatever the amount; the range
            // check also keeps the index inside the array.
            const float dx = channelX >= 1 && channelX <= 5 ? channels[channelX - 1] : 0.0f;
            const float dy = channelY >= 1 && channelY <= 5 ? channels[channelY - 1] : 0.0f;
            // Shifts from the pixel centre and divides by the picture size to get texture
            // coordinates, so a shift usually lands between texels.
            return picture(Pic::Smooth)
                .Sample((x + 0.5f + amountX * dx) / kW, (y + 0.5f + amountY * dy) / kH);
        };
    };
    // The x amount of 5 must have no influence. Along y, row 4 has green 144/255, about 0.56, and
    // therefore samples roughly 1.7 pixels further on.
    cases.push_back({ "DisplacementXChannel9",
                      kGuidDisplacement,
                      Pic::Smooth,
                      Pic::None,
                      { { 1, AePropInt, 0, Pic::Map },
                        { 2, AePropInt, 9 },
                        { 3, AePropFloat, 5.0f },
                        { 4, AePropInt, 2 },
                        { 5, AePropFloat, 3.0f } },
                      displaced(5.0f, 9, 3.0f, 2) });
    // Exercises the first and the last channel number together; at x = 3 red is 0.2, which makes a
    // shift of 0.8 pixels.
    cases.push_back({ "DisplacementRedAndLuma",
                      kGuidDisplacement,
                      Pic::Smooth,
                      Pic::None,
                      { { 1, AePropInt, 0, Pic::Map },
                        { 2, AePropInt, 1 },
                        { 3, AePropFloat, 4.0f },
                        { 4, AePropInt, 5 },
                        { 5, AePropFloat, 2.0f } },
                      displaced(4.0f, 1, 2.0f, 5) });
    // Property 1 stays unset, so a valid channel and an amount of 6 must still move nothing.
    cases.push_back({ "DisplacementWithoutMap",
                      kGuidDisplacement,
                      Pic::Smooth,
                      Pic::None,
                      { { 2, AePropInt, 4 }, { 3, AePropFloat, 6.0f } },
                      unchanged(Pic::Smooth) });
}

// Called while gtest registers the tests, before any SetUp, so the builders must not make GL
// calls.
std::vector<MixCase> allCases()
{
    std::vector<MixCase> cases;
    addBlendCases(cases);
    addMatteCases(cases);
    addMixCases(cases);
    return cases;
}

// Fixture for one table row: it holds the render target and turns picture tags into texture names.
class MixTable : public AeGLTest, public ::testing::WithParamInterface<MixCase>
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        registerEffectCatalog();
        ASSERT_TRUE(m_target.InitializeGL(kW, kH, AeDepth::None, AeStencil::None));
    }

    void TearDown() override
    {
        m_target.ReleaseGL();
        AeGLTest::TearDown();
    }

    // Uploads a new texture per call, even for a tag used before, and records it in m_textures.
    // The special tags return a name without uploading anything.
    GLuint Texture(Pic pic)
    {
        switch (pic) {
        case Pic::None:
            return kAeNoTexture;
        case Pic::Zero:
            return 0;
        // Generates a name and deletes it at once, so the number was valid but refers to no
        // texture. GL may give the same number to the next texture created.
        case Pic::Deleted: {
            GLuint name = 0;
            glGenTextures(1, &name);
            glDeleteTextures(1, &name);
            return name;
        }
        default:
            break;
        }
        const GLuint texture = MakeTexture(picture(pic));
        m_textures.push_back(texture);
        return texture;
    }

    AeFrameBuffer m_target;
};

// Sets the properties before InitializeGL, then renders, reads back and compares each pixel with
// the row's function.
TEST_P(MixTable, MatchesTheCpuReference)
{
    const MixCase &c = GetParam();
    std::unique_ptr<AeEffectInterface> effect(createEffectById(c.guid, AeEffectLookup::Perform));
    ASSERT_TRUE(effect);
    for (const Prop &prop : c.props) {
        // Both variants are prepared and the record points at the one matching the type. They are
        // locals of this loop pass, so the pointer is good for this SetProperty call alone.
        int32_t i = prop.texture != Pic::None ? static_cast<int32_t>(Texture(prop.texture))
                                              : static_cast<int32_t>(prop.value);
        float f = prop.value;
        const AePropData record { false, prop.type, 4,
                                  prop.type == AePropInt ? static_cast<void *>(&i) : &f };
        ASSERT_TRUE(effect->SetProperty(prop.index, &record)) << "property " << prop.index;
    }
    ASSERT_TRUE(effect->InitializeGL(false, kW, kH));
    // The input is uploaded before the second name is made. The other way round, a deleted name
    // could be reused for the input and would then name a live texture.
    const GLuint input = Texture(c.input);
    const GLuint second = Texture(c.second);
    m_target.Bind(AeClear::Clear);
    effect->Render(input, second, 2, 0);
    const AeCpuPicture got = ReadBack(kW, kH);
    m_target.Unbind();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The pixels are already a CPU copy, so the effect can be released before the comparison.
    effect->ReleaseGL();
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &want) {
        want = c.expected(x, y);
        return true;
    }));
}

// The case name becomes part of the test name, which limits it to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, MixTable, ::testing::ValuesIn(allCases()),
                         [](const auto &info) { return info.param.name; });

// The references above are the formulas; these pairs have answers known without them.
TEST(AeBlendReferences, KnownAnswers)
{
    // Looks a formula up by its name in the blend rows; an unknown name yields a
    // default-constructed reference.
    const auto row = [](const char *name) {
        for (const AeBlendRow &r : aeBlendRows()) {
            if (std::string(r.name) == name) {
                return r.reference;
            }
        }
        return AeBlendReference();
    };
    const AeCpuPicture &base = picture(Pic::Base);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const AeRgba b = base.Texel(x, y);
            // A transparent overlay must leave the base as it is, colour and alpha.
            const AeRgba m = row("Multiply")(b, AeRgba { 0, 0, 0, 0 });
            // Opaque black adds no light: the colour stays, while alpha becomes 1 because the
            // overlay covers everything.
            const AeRgba s = row("Screen")(b, AeRgba { 0, 0, 0, 1 });
            // Grey has no saturation, so the base loses its own and its three channels meet at the
            // luma l, with the base's alpha kept.
            const AeRgba g = row("Saturation")(b, AeRgba { 0.5f, 0.5f, 0.5f, 1 });
            const float l = 0.3f * b.r + 0.59f * b.g + 0.11f * b.b;
            for (const auto &[got, want] : { std::pair { m.r, b.r },
                                             { m.a, b.a },
                                             { s.g, b.g },
                                             { s.a, 1.0f },
                                             { g.r, l },
                                             { g.g, l },
                                             { g.b, l },
                                             { g.a, b.a } }) {
                // Far tighter than the 2/255 of the rendered cases, since these are plain float
                // results without 8-bit rounding.
                EXPECT_NEAR(got, want, 1e-5f) << "at " << x << ", " << y;
            }
        }
    }
}

} // namespace
