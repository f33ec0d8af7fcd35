// The setting exports on a handle with a template: each reaches the timeline's operation
// with its arguments in place, seen on the exported effects, the layers, the record and
// the extra timelines.
#include "AeSettingsTestSupport.h"

#include "engine/AeGlobalState.h"
#include "interface/AeEngineInterface.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeLayer.h"

#include <functional>
#include <vector>

using namespace AeSettingsTest;

namespace {

// Exported: LOOKUP (1 static property, number 0), MAKEUP (none), the two colour targets
// (7 each).  Layer "img_00" carries teeth then face shaping.
std::string handleTemplate()
{
    // The order of this list fixes the numbers used below: exportedAt(0) is LOOKUP, 1 is MAKEUP, 2
    // and 3 are the colour targets. In the layer, teeth is effect 0 and face shaping is effect 1.
    // Moving an entry means changing the indices in the rows and tests too.
    return templateWith(exported(kGuidLookup, 1) + "," + exported(kGuidMakeup, 0) + ","
                            + exportedColors(kGuidColors) + "," + exportedColors(kGuidAccent),
                        R"({"id":1,"sf":0,"ef":48,"aid":"img_00","effects":[
             {"id":"9E6EE7DD-3B1B-4FEA-AD20-386E32B9E432"},
             {"id":"CEC96A6F-86B2-428E-8F1B-4E9D1FA33A79"}]})",
                        R"({"id":"img_00","p":"a.png"})");
}

// Gives each test a fresh engine and one handle loaded with handleTemplate(). The accessors are
// public because the rows' lambdas are not members and look at the results through a fixture
// reference. The handle stays protected, and the rows get it as an argument.
class ExportSettings : public ::testing::Test
{
protected:
    // Order matters here: the effects go into the catalog before the engine starts, and the
    // template is loaded last, once the effects it names can be looked up.
    void SetUp() override
    {
        // Engine and catalog are reached without a handle, so what an earlier test left in them
        // would still be there. Both are reset before anything is registered.
        AE_TerminateEngine();
        clearEffectCatalog();
        registerRecordingEffects();
        for (const char *guid :
             { kGuidLookup, kGuidGaussianBlur, kGuidColors, kGuidAccent, kGuidTeeth }) {
            addEffectCatalogEntry(guid,
                                  AeEffectCatalogEntry { guid, "STANDIN", StandInEffect::Create });
        }
        AE_StartEngine(nullptr, nullptr, true);
        m_handle = AE_CreateTLHandle(0);
        ASSERT_NE(m_handle, nullptr);
        ASSERT_TRUE(AE_SetTemplate(m_handle, folderWith("exports", handleTemplate()).c_str(),
                                   "template.json", true, false, 0, 0));
        // The accessors index with at(), so a template that loaded with fewer exports would throw
        // in the middle of a test. Stopping here gives a clearer failure.
        ASSERT_EQ(timeline()->ExportedEffects().size(), 4u);
    }
    void TearDown() override
    {
        // The reverse of SetUp: first the handle's contents, then the handle itself, passed by
        // address, and the engine last.
        AE_Release(m_handle);
        AE_ReleaseTLHandle(&m_handle);
        AE_TerminateEngine();
    }

public:
    // The handle is an untyped pointer to the timeline. This cast lets a test look behind the
    // exports at the state they changed.
    AeTimeline *timeline() const { return static_cast<AeTimeline *>(m_handle); }
    AeTimelineInfo &info() const { return *timeline()->Info(); }
    AeEffect *exportedAt(int k) const { return timeline()->ExportedEffects().at(k); }
    // The cast gives null if export 1 was built by anything other than the recording effect. The
    // makeup rows dereference the result directly, so they depend on that registration.
    RecordingMakeup *makeup() const
    {
        return dynamic_cast<RecordingMakeup *>(exportedAt(1)->Instance());
    }
    AeEffect *layerEffect(int k) const { return timeline()->Layers().at(0)->Effects().at(k); }

protected:
    void *m_handle = nullptr;
};

// One table row: a call on the bare handle, as a host would make it, and a check of its effect
// inside the timeline. The name becomes part of the test's name, so it must be unique and made of
// letters and digits.
struct ExportRow
{
    const char *name;
    std::function<void(void *)> call;
    std::function<bool(ExportSettings &)> seen;
};

class ExportReaches : public ExportSettings, public ::testing::WithParamInterface<ExportRow>
{
};

// The check runs twice. It has to fail before the call, which proves that the export made the
// change and not a default or the template. A new row therefore needs a value that differs from
// the loaded state; a KtvTag row using the initial tag would stop at the first assertion.
TEST_P(ExportReaches, ItsTimelineOperation)
{
    ASSERT_FALSE(GetParam().seen(*this)) << "already so before the call";
    GetParam().call(m_handle);
    EXPECT_TRUE(GetParam().seen(*this));
}

// Eight different values, so that swapped targets or shifted components show up. They live at
// namespace scope because the rows' lambdas capture nothing.
float kColor[4] = { 0.1f, 0.2f, 0.3f, 0.4f };
float kAccent[4] = { 0.5f, 0.6f, 0.7f, 0.8f };

INSTANTIATE_TEST_SUITE_P(
    Table, ExportReaches,
    ::testing::Values(
        ExportRow { "PropertyIndexZero",
                    [](void *h) {
                        float v = 0.7f;
                        AE_SetProperty(h, 0, AePropData { false, AePropFloat, 4, &v });
                    },
                    [](ExportSettings &t) {
                        // Exact comparison of floats works here because the value is stored and
                        // read back without arithmetic.
                        return staticFloat(t.exportedAt(0), 0) == 0.7f;
                    } },
        ExportRow { "MakeupItem", [](void *h) { AE_SetMakeupItem(h, 1, "/m/eyes.json"); },
                    [](ExportSettings &t) {
                        // A result of 0 means the log starts with this entry, so further calls may
                        // follow it. The ratio row below compares the whole log and so allows no
                        // other call.
                        return t.makeup()->calls.find("item 1 /m/eyes.json; ") == 0
                            && AE_IsMakeupEnable(t.timeline());
                    } },
        ExportRow { "MakeupRatio", [](void *h) { AE_SetMakeupRatio(h, 2, 0.3f); },
                    [](ExportSettings &t) {
                        return t.makeup()->calls == "ratio 2 0.30; "
                            && t.timeline()->MakeupRatios()[2] == 0.3f;
                    } },
        ExportRow {
            "TemplateColor", [](void *h) { AE_SetTemplateColor(h, kColor, nullptr, kAccent); },
            [](ExportSettings &t) {
                // The first colour must arrive in property 1 of export 2 and the last in property
                // 6 of export 3. The null in the middle stands for a colour that is not given.
                return staticColor(t.exportedAt(2), 1) == std::vector<float>(kColor, kColor + 4)
                    && staticColor(t.exportedAt(3), 6) == std::vector<float>(kAccent, kAccent + 4);
            } },
        ExportRow { "UserInfo", [](void *h) { AE_SetUserInfo(h, "12:00", "ann", "bob"); },
                    [](ExportSettings &t) {
                        // Three exports share the hostTexts array: music info starts at slot 0 and
                        // ends at 3, lyrics artist uses 4 and 5, user info 6 and 7. Looking at the
                        // first and last music slots is enough to reveal a shifted block.
                        return t.info().hostTexts[6] == "ann" && t.info().hostTexts[7] == "bob";
                    } },
        ExportRow { "MusicInfo", [](void *h) { AE_SetMusicInfo(h, "s", "l", "w", "album"); },
                    [](ExportSettings &t) {
                        return t.info().hostTexts[0] == "s" && t.info().hostTexts[3] == "album";
                    } },
        ExportRow { "LyricsArtist", [](void *h) { AE_SetLyricsArtistInfo(h, "song", "singer"); },
                    [](ExportSettings &t) {
                        return t.info().hostTexts[4] == "song" && t.info().hostTexts[5] == "singer";
                    } },
        ExportRow { "LyricsLanguage", [](void *h) { AE_SetLyricsLanguage(h, 2); },
                    [](ExportSettings &t) {
                        return t.info().lyricsLanguage == 2;
                    } },
        ExportRow { "KtvTag", [](void *h) { AE_SetKtvTag(h, 9); },
                    [](ExportSettings &t) {
                        return t.info().ktvTag == 9;
                    } },
        ExportRow { "FontDirGetsItsSeparator", [](void *h) { AE_SetFontDir(h, "/fonts"); },
                    [](ExportSettings &t) {
                        return t.info().fontFolder == "/fonts/";
                    } },
        ExportRow { "EditMode", [](void *h) { AE_SetEditMode(h, 3); },
                    [](ExportSettings &t) {
                        return t.info().editMode == 3;
                    } },
        ExportRow { "LayerEffectByPosition",
                    [](void *h) { EXPECT_TRUE(AE_SetLayerEffectEnable(h, "img_00", 1, false)); },
                    [](ExportSettings &t) {
                        // Switches off the second effect, while the next row must hit the first.
                        // The two rows together tell a lookup by position from a lookup by kind.
                        return !t.layerEffect(1)->IsEnabled();
                    } },
        ExportRow {
            "LayerEffectByKind",
            [](void *h) { EXPECT_TRUE(AE_SetLayerEffectEnableByID(h, "img_00", 0, false)); },
            [](ExportSettings &t) {
                return !t.layerEffect(0)->IsEnabled();
            } },
        ExportRow { "LayerVolume",
                    [](void *h) {
                        int32_t v = 40;
                        AE_SetLayerProperty(h, "img_00", 0, AePropData { false, AePropInt, 4, &v });
                    },
                    [](ExportSettings &t) {
                        return t.timeline()->Layers()[0]->Volume() == 40;
                    } },
        ExportRow { "TimelineLengthInFrames", [](void *h) { AE_SetTimelineLength(h, 2, 100); },
                    [](ExportSettings &t) {
                        // With 2 as the second argument, the 100 is stored unchanged as the end
                        // frame.
                        return t.info().endFrame == 100;
                    } },
        ExportRow { "ReplaceAsset",
                    [](void *h) { EXPECT_TRUE(AE_ReplaceAsset(h, "img_00", "/new.png")); },
                    [](ExportSettings &t) {
                        return t.info().Assets().GetAssetPath("img_00") == "/new.png";
                    } },
        ExportRow { "AssetCropInfo",
                    [](void *h) {
                        float values[4] = { 0, 0, 1, 1 };
                        AE_SetAssetCropInfo(h, "img_00", 3, values);
                    },
                    [](ExportSettings &t) {
                        return t.info().Assets().FindAsset("img_00")->quarterTurns == 3;
                    } },
        ExportRow { "TouchEvent",
                    [](void *h) {
                        float points[2] = { 11.0f, 12.0f };
                        AE_TouchEvent(h, points, 1, 2, 0);
                    },
                    [](ExportSettings &t) {
                        // The host passes a flat list, x then y, so two floats make one point.
                        // Count and action come back through the references.
                        AeTouchPoint points[2];
                        int count = 0;
                        int action = 0;
                        t.timeline()->GetGlobalState()->GetTouchPoints(points, count, action);
                        return count == 1 && action == 2 && points[0].x == 11.0f;
                    } },
        ExportRow { "TouchStrength", [](void *h) { AE_TouchStrength(h, 90.0f, 0.2f); },
                    [](ExportSettings &t) {
                        float a = 0.0f;
                        float b = 0.0f;
                        t.timeline()->GetGlobalState()->GetTouchStrength(a, b);
                        return a == 90.0f && b == 0.2f;
                    } }),
    [](const ::testing::TestParamInfo<ExportRow> &info) { return info.param.name; });

// Starting one byte into the buffer gives an address that does not suit the struct's alignment, so
// the export has to copy bytes and not read through a cast pointer. The memcmp covers padding as
// well, which holds as long as the whole block is copied.
TEST_F(ExportSettings, FaceBlockIsCopiedFromUnalignedBytes)
{
    AeFaceDetectInfo face;
    aeFaceInfoReset(face);
    face.faceCount = 2;
    face.faceRect[1].left = 17;
    std::vector<unsigned char> bytes(sizeof face + 1);
    std::memcpy(bytes.data() + 1, &face, sizeof face);
    AE_SetFaceDetectInfo(m_handle, bytes.data() + 1);
    EXPECT_EQ(std::memcmp(&timeline()->FaceInfo(), &face, sizeof face), 0);
    // Nothing is rendered in this test, so the count of 2 shows that the call itself hands the
    // faces on to the layer's shaping effect.
    EXPECT_EQ(dynamic_cast<RecordingFaceEffect *>(layerEffect(1)->Instance())->lastFaceCount, 2);
}

// The return value tells whether the text could be parsed: a JSON object is accepted, broken text
// is refused.
TEST_F(ExportSettings, UserCardFromText)
{
    EXPECT_TRUE(AE_SetTemplateInfo(m_handle, R"({"username":"ann"})", false));
    EXPECT_FALSE(AE_SetTemplateInfo(m_handle, "{not json", false));
}

// Slot 0 is the filter timeline. The ratio has to land on the LOOKUP inside that extra template,
// although the handle's own template exports the same effect.
TEST_F(ExportSettings, FilterTemplateTakesTheFilterRatio)
{
    const std::string filter = folderWith("exportfilter", templateWith(exported(kGuidLookup, 1)));
    EXPECT_TRUE(AE_SetExtraTemplate(m_handle, 0, filter.c_str(), "template.json", true, false));
    AeTimeline *loaded = timeline()->GetSubTimeline(Sub::Filter);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(AE_SetFilterRatio(m_handle, 0.4f));
    EXPECT_EQ(staticFloat(loaded->ExportedEffects().at(0), 0), 0.4f);
    EXPECT_EQ(staticFloat(exportedAt(0), 0), 0.0f) << "the handle's own LOOKUP is not touched";
    // A null folder empties the slot and still counts as success. The loaded pointer is not used
    // after this call.
    EXPECT_TRUE(AE_SetExtraTemplate(m_handle, 0, nullptr, nullptr, true, false));
    EXPECT_EQ(timeline()->GetSubTimeline(Sub::Filter), nullptr);
}

TEST_F(ExportSettings, LyricsLanguageByNameIsMinusOne)
{
    // Sets a valid language first, so that the -1 can come from nothing but the call by name.
    AE_SetLyricsLanguage(m_handle, 1);
    AE_SetLyricsLanguageName(m_handle, "whatever");
    EXPECT_EQ(info().lyricsLanguage, -1);
}

TEST_F(ExportSettings, CameraTextureEndsThePictureFromPlanes)
{
    // Set by hand to imitate an earlier frame delivered as planes. The texture call must clear the
    // flag as well as store the texture.
    info().camera.fromYuv = true;
    AE_SetCameraTex(m_handle, 5, 64, 64, 1, 180.0f, 0xFFFFFFFFu, 0);
    EXPECT_FALSE(info().camera.fromYuv);
    EXPECT_EQ(info().camera.texture, 5);
}

} // namespace
