// The effects the timeline makes for itself, on a software GL context: BGRA for the output
// pass, the matte of BLEND, the colour lookup of LOOKUP and LOOKUPSMALL, and the effect
// group that draws its own layers over its input.
#include "AeGLTestFixture.h"

#include "effects/AeLookupEffect.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeEffectGroup.h"
#include "timeline/AeLayer.h"
#include "timeline/AeTimeline.h"

#include <cmath>
#include <memory>
#include <string>

using namespace AE_TL;

namespace {

// Draws single effects and an effect group into a small target and compares the pixels read back
// with colours worked out on the CPU. ComposeEffectsTest owns one effect and the target: Make
// creates and initializes the effect, SetInt and SetFloat set its properties, and Draw renders and
// reads back. The matte and lookup tests feed that path from tables of rows. EffectGroupTest adds
// a timeline that supplies the assets, loads two layers from JSON into a group, and checks how a
// progress value becomes a frame and which layers are drawn.
constexpr const char *kGuidBGRA = "81DC2E79-59CB-44E5-9F0F-D4C283F10976";
constexpr const char *kGuidBlend = "7D985872-4581-4642-A391-ABFA362D25BF";
constexpr const char *kGuidLookup = "287FCB82-F678-4869-9568-8A6016F8EAF5";
constexpr const char *kGuidLookupSmall = "F20E4009-443B-4852-872D-D178A3C281AB";
constexpr int kW = 16;
constexpr int kH = 8;

AeCpuPicture colours()
{
    return AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>(x * 17);
        p[1] = static_cast<uint8_t>(y * 36);
        p[2] = static_cast<uint8_t>((x * 13 + y * 29) % 256);
        // Alpha falls from 255 to 195 across the row, so a change to alpha shows as well as one to
        // colour.
        p[3] = static_cast<uint8_t>(255 - x * 4);
    });
}

// The identity table of a layout: tile t holds blue t, its texels red and green by position.
AeCpuPicture identityTable(int levels, int tilesPerRow)
{
    // The square holds tilesPerRow * tilesPerRow tiles, which must equal levels: 8 * 8 = 64 in a
    // 512 pixel table, 4 * 4 = 16 in a 64 pixel one.
    const int size = levels * tilesPerRow;
    return AeCpuPicture::Make(size, size, [=](int x, int y, uint8_t *p) {
        // With 64 levels and 8 tiles a row, texel (70, 130) is in tile 2 * 8 + 1 = 17 at position
        // (6, 2), and so holds red 24, green 8 and blue 69.
        const int tile = (y / levels) * tilesPerRow + x / levels;
        p[0] = static_cast<uint8_t>(std::lround((x % levels) * 255.0 / (levels - 1)));
        p[1] = static_cast<uint8_t>(std::lround((y % levels) * 255.0 / (levels - 1)));
        p[2] = static_cast<uint8_t>(std::lround(tile * 255.0 / (levels - 1)));
        p[3] = 255;
    });
}

class ComposeEffectsTest : public AeGLTest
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
        // The effect goes first, then the target and the shared effects, all before the base
        // fixture's own teardown.
        m_effect.reset();
        m_target.ReleaseGL();
        releaseSharedEffects();
        AeGLTest::TearDown();
    }

    // The fixture keeps ownership; the returned pointer is valid until the next Make or TearDown.
    AeEffectInterface *Make(const char *guid)
    {
        m_effect.reset(createEffectById(guid, AeEffectLookup::Perform));
        EXPECT_NE(m_effect, nullptr) << guid;
        if (m_effect) {
            m_effect->InitializeGL(false, kW, kH);
        }
        return m_effect.get();
    }

    void SetInt(int index, int32_t value)
    {
        // The record points at the parameter itself, so it is good only for the duration of the
        // call.
        const AePropData record { false, AePropInt, sizeof value, &value };
        EXPECT_TRUE(m_effect->SetProperty(index, &record));
    }

    void SetFloat(int index, float value)
    {
        const AePropData record { false, AePropFloat, sizeof value, &value };
        EXPECT_TRUE(m_effect->SetProperty(index, &record));
    }

    // Draws the input (and second picture) with the effect over a cleared target, where
    // the base blend leaves the effect's output as it is.
    AeCpuPicture Draw(GLuint input, GLuint second = kAeNoTexture)
    {
        m_target.Bind(AeClear::Clear);
        m_effect->Render(input, second, 2, 0);
        // The read-back has to happen before Unbind, while the target is still the bound frame
        // buffer.
        AeCpuPicture got = ReadBack(kW, kH);
        m_target.Unbind();
        return got;
    }

    GLuint Upload(const AeCpuPicture &picture)
    {
        const GLuint texture = MakeTexture(picture);
        m_textures.push_back(texture);
        return texture;
    }

    std::unique_ptr<AeEffectInterface> m_effect;
    AeFrameBuffer m_target;
};

// The callback holds a reference to the picture, so the picture must be a named object that
// outlives the comparison, not a temporary.
AeExpectedPixel premultipliedOver(const AeCpuPicture &picture)
{
    return [&picture](int x, int y, AeRgba &out) {
        out = picture.Texel(x, y);
        return true;
    };
}

TEST_F(ComposeEffectsTest, BgraExchangesRedAndBlue)
{
    const AeCpuPicture picture = colours();
    Make(kGuidBGRA);
    const AeCpuPicture got = Draw(Upload(picture));
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        out = picture.Texel(x, y);
        std::swap(out.r, out.b);
        return true;
    }));
}

// One matte mode with a flat overlay. Modes 0 and 2 use the overlay's alpha, plain and inverted,
// and 3 and 4 its brightness; a value of 51 is 0.2, which inverted gives a scale of 0.8. LumaWhite
// has alpha 0 to show that alpha plays no part in mode 3.
struct MatteRow
{
    const char *name;
    int mode;
    uint8_t overlayGrey;
    uint8_t overlayAlpha;
    float expectedScale;
};

class Matte : public ComposeEffectsTest, public ::testing::WithParamInterface<MatteRow>
{
};

TEST_P(Matte, ScalesTheInputByTheChosenChannel)
{
    const MatteRow &row = GetParam();
    const AeCpuPicture picture = colours();
    const AeCpuPicture overlay = AeCpuPicture::Make(kW, kH, [&](int, int, uint8_t *p) {
        p[0] = p[1] = p[2] = row.overlayGrey;
        p[3] = row.overlayAlpha;
    });
    Make(kGuidBlend);
    SetInt(1, row.mode);
    const AeCpuPicture got = Draw(Upload(picture), Upload(overlay));
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        const AeRgba b = picture.Texel(x, y);
        const float k = row.expectedScale;
        // Alpha is scaled together with the colour, so a scale of 0 leaves a fully transparent
        // pixel.
        out = { b.r * k, b.g * k, b.b * k, b.a * k };
        return true;
    }));
}

INSTANTIATE_TEST_SUITE_P(Table, Matte,
                         ::testing::Values(MatteRow { "AlphaOpaque", 0, 0, 255, 1.0f },
                                           MatteRow { "InvertedAlphaOpaque", 2, 0, 255, 0.0f },
                                           MatteRow { "InvertedAlphaHalf", 2, 0, 51, 0.8f },
                                           MatteRow { "LumaWhite", 3, 255, 0, 1.0f },
                                           MatteRow { "LumaBlack", 3, 0, 255, 0.0f },
                                           MatteRow { "InvertedLuma", 4, 51, 255, 0.8f }),
                         [](const auto &info) { return std::string(info.param.name); });

// Without a second picture, whatever stands for it, every matte mode draws the input
// unchanged: an unbound unit reads as opaque black, which hid the input in modes 2 to 4.
TEST_F(ComposeEffectsTest, MatteWithoutSecondPictureDrawsTheInputUnchanged)
{
    const AeCpuPicture picture = colours();
    const GLuint input = Upload(picture);
    GLuint deleted = 0;
    // Generating and deleting a name yields a number that no longer refers to a texture. It must
    // come after the upload of the input, or that upload could be given the same name.
    glGenTextures(1, &deleted);
    glDeleteTextures(1, &deleted);
    Make(kGuidBlend);
    for (const int mode : { 0, 2, 3, 4 }) {
        SetInt(1, mode);
        for (const GLuint second : { kAeNoTexture, 0u, deleted }) {
            EXPECT_TRUE(pictureMatches(Draw(input, second), premultipliedOver(picture)))
                << "mode " << mode << ", second texture " << second;
        }
    }
}

// levels and tilesPerRow describe only the table that gets uploaded; they are not read when
// withTable is false.
struct LookupRow
{
    const char *name;
    const char *guid;
    int levels;
    int tilesPerRow;
    bool withTable;
    float strength;
};

class Lookup : public ComposeEffectsTest, public ::testing::WithParamInterface<LookupRow>
{
};

// An identity table, at any strength, and no table at all return the input.
TEST_P(Lookup, IdentityTableReturnsTheInput)
{
    const LookupRow &row = GetParam();
    const AeCpuPicture picture = colours();
    Make(row.guid);
    if (row.withTable) {
        // Property 2 takes the table's texture name and property 1 the strength.
        SetInt(2, static_cast<int32_t>(Upload(identityTable(row.levels, row.tilesPerRow))));
    }
    SetFloat(1, row.strength);
    const AeCpuPicture got = Draw(Upload(picture));
    // The table's entries are rounded to bytes, so even an identity table can return slightly
    // different colours; the tolerance is 3 steps.
    EXPECT_TRUE(pictureMatches(got, premultipliedOver(picture), 3));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Lookup,
    ::testing::Values(LookupRow { "Large", kGuidLookup, 64, 8, true, 1.0f },
                      LookupRow { "LargeHalf", kGuidLookup, 64, 8, true, 0.5f },
                      LookupRow { "Small", kGuidLookupSmall, 16, 4, true, 1.0f },
                      LookupRow { "NoTable", kGuidLookup, 64, 8, false, 1.0f }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ComposeEffectsTest, LookupMapsThroughTheTable)
{
    // A table whose every entry is one colour replaces the picture's colour by it.
    const AeCpuPicture flat = AeCpuPicture::Make(64, 64, [](int, int, uint8_t *p) {
        p[0] = 10;
        p[1] = 200;
        p[2] = 90;
        p[3] = 255;
    });
    const AeCpuPicture opaque = AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>(x * 17);
        p[1] = static_cast<uint8_t>(y * 36);
        p[2] = 128;
        p[3] = 255;
    });
    // The strength is not set here, so the test also relies on the default being a full
    // replacement.
    Make(kGuidLookupSmall);
    SetInt(2, static_cast<int32_t>(Upload(flat)));
    const AeCpuPicture got = Draw(Upload(opaque));
    EXPECT_TRUE(pictureMatches(got, [](int, int, AeRgba &out) {
        out = { 10 / 255.0f, 200 / 255.0f, 90 / 255.0f, 1.0f };
        return true;
    }));
}

class LookupStrength : public ComposeEffectsTest, public ::testing::WithParamInterface<float>
{
};

// The strength mixes from the input (0) to the table's colour (1).
TEST_P(LookupStrength, MixesTheInputTowardTheTable)
{
    const float strength = GetParam();
    const AeRgba table { 10 / 255.0f, 200 / 255.0f, 90 / 255.0f, 1.0f };
    // A flat table gives the same colour wherever it is sampled, so 64 by 64 will do here although
    // the identity table for this id is 512 by 512.
    const AeCpuPicture flat = AeCpuPicture::Make(64, 64, [](int, int, uint8_t *p) {
        p[0] = 10;
        p[1] = 200;
        p[2] = 90;
        p[3] = 255;
    });
    const AeCpuPicture opaque = AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>(x * 17);
        p[1] = static_cast<uint8_t>(y * 36);
        p[2] = 128;
        p[3] = 255;
    });
    Make(kGuidLookup);
    SetInt(2, static_cast<int32_t>(Upload(flat)));
    SetFloat(1, strength);
    const AeCpuPicture got = Draw(Upload(opaque));
    EXPECT_TRUE(pictureMatches(got, [&](int x, int y, AeRgba &out) {
        const AeRgba c = opaque.Texel(x, y);
        // Where the input red is 0, a strength of 0.25 gives a quarter of 10 / 255, and green 0
        // rises to 50 / 255. Both pictures are opaque, so alpha stays 1.
        out = { c.r + (table.r - c.r) * strength, c.g + (table.g - c.g) * strength,
                c.b + (table.b - c.b) * strength, 1.0f };
        return true;
    }));
}

INSTANTIATE_TEST_SUITE_P(Table, LookupStrength, ::testing::Values(0.0f, 0.25f, 0.5f, 1.0f));

TEST(LookupLayout, TheGuidChoosesTheTiles)
{
    EXPECT_EQ(lookupLayout(kGuidLookup).tilesPerRow, 8.0f);
    EXPECT_EQ(lookupLayout(kGuidLookup).levels, 64.0f);
    EXPECT_EQ(lookupLayout(kGuidLookupSmall).tilesPerRow, 4.0f);
    // An id that is not recognized gets the small layout's 16 levels.
    EXPECT_EQ(lookupLayout("anything").levels, 16.0f);
}

// Builds a group with two layers that share one asset. The first runs from frame 10 to 110 through
// the BASE effect; the second runs from 40 to 60 and carries a matte.
class EffectGroupTest : public ComposeEffectsTest
{
protected:
    void SetUp() override
    {
        ComposeEffectsTest::SetUp();
        m_timeline = std::make_unique<AeTimeline>();
        ASSERT_TRUE(m_timeline->EnsureInfo());
        AeTimelineInfo &info = *m_timeline->Info();
        info.outputWidth = kW;
        info.outputHeight = kH;
        cJSON *assets = cJSON_Parse(R"({"assets":[{"id":"pre_00","p":"pre.tex"}]})");
        info.Assets().LoadAssets(assets, nullptr, nullptr);
        cJSON_Delete(assets);
        // The group's id has to be registered before createEffectById can find it.
        registerEffectGroup();
        m_group.reset(static_cast<AeEffectGroup *>(
            createEffectById(kGuidEffectGroupText, AeEffectLookup::Perform)));
        ASSERT_NE(m_group, nullptr);
        // The info must be set before the layers load, since they name the asset pre_00 that it
        // holds.
        m_group->SetInfo(&info);
        cJSON *group = cJSON_Parse(R"({"layers":[
            {"id":1,"aid":"pre_00","sf":10,"ef":110,"effects":[
                {"id":"3980BC84-8826-47FD-8D8C-2A3BAD7A8807"}]},
            {"id":2,"aid":"pre_00","sf":40,"ef":60,"mt":1}]})");
        m_group->LoadLayers(group);
        cJSON_Delete(group);
    }

    void TearDown() override
    {
        // The group was given a pointer into the timeline's info, so it goes before the timeline.
        m_group.reset();
        if (m_timeline) {
            m_timeline->ReleaseGL();
            m_timeline->Clear();
        }
        ComposeEffectsTest::TearDown();
    }

    static constexpr const char *kGuidEffectGroupText = "FD79A3C2-4996-4E76-A2EB-CB0989427D1E";
    std::unique_ptr<AeTimeline> m_timeline;
    std::unique_ptr<AeEffectGroup> m_group;
};

TEST_F(EffectGroupTest, ProgressPicksTheFrameInTheLayersRange)
{
    EXPECT_EQ(m_group->LowestIn(), 10);
    EXPECT_EQ(m_group->HighestOut(), 110);
    // The matte layer made the one before it offscreen.
    EXPECT_TRUE(m_group->Layers().front()->IsOffscreen());
    const float progress = 0.25f;
    const AePropData record { false, AePropFloat, sizeof progress, const_cast<float *>(&progress) };
    ASSERT_TRUE(m_group->SetProperty(1, &record));
    // The frame is the lowest start plus progress times the span: 10 + 0.25 * (110 - 10) = 35.
    EXPECT_EQ(m_group->RenderFrame(), 35);
    EXPECT_EQ(getEffectNameById(kGuidEffectGroupText, AeEffectLookup::Perform),
              "GUID_AEEFFECTGROUP");
}

TEST_F(EffectGroupTest, DrawsItsLayersOverTheInputPicture)
{
    // At frame 35 only the first layer is active: it draws the input through BASE.
    const float progress = 0.25f;
    // The record's value pointer is not const, which is why the cast is needed to pass a const
    // progress.
    const AePropData record { false, AePropFloat, sizeof progress, const_cast<float *>(&progress) };
    m_group->SetProperty(1, &record);
    m_group->InitializeGL(false, kW, kH);
    const AeCpuPicture picture = colours();
    const GLuint input = Upload(picture);
    m_target.Bind(AeClear::Clear);
    m_group->Render(input, kAeNoTexture, 2, 0);
    // The first layer is offscreen (a matte pair with nothing below it at this frame): it
    // stays pending and is not drawn.
    EXPECT_TRUE(pictureMatches(ReadBack(kW, kH), [](int, int, AeRgba &out) {
        // The expected picture is the cleared target, untouched.
        out = { 0, 0, 0, 0 };
        return true;
    }));
    m_target.Unbind();
    // Taking the layer out of its matte role lets the same frame draw it directly, and BASE then
    // returns the input as it came.
    m_group->Layers().front()->SetOffscreen(false);
    m_target.Bind(AeClear::Clear);
    m_group->Render(input, kAeNoTexture, 2, 0);
    EXPECT_TRUE(pictureMatches(ReadBack(kW, kH), premultipliedOver(picture)));
    m_target.Unbind();
}

} // namespace
