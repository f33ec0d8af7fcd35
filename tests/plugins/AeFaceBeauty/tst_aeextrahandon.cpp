// What the handle's settings hand on to its extra timelines: the face block to the camera
// effect's timeline, asset replacement, crop and edit mode to the tail, a sticker's makeup to
// the main template's makeup effect (and away again when the next sticker fails to load), a
// lyrics language that replaces the music's lyrics.
#include "support/AeRecordingEffects.h"
#include "support/AeTemplateTestSupport.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeEffect.h"
#include "timeline/AeEffectTL.h"
#include "timeline/AeLayer.h"
#include "timeline/AeTimeline.h"

#include <functional>

using namespace AE_TL;
using namespace AeTemplateTest;

namespace {

using Sub = AeTimeline::SubTimeline;

// The description is spliced into the JSON after other members, so a non-empty one has to begin
// with a comma, as in R"(,"makeup":"m.json")". The segment is a complete JSON object. Callers
// append file names straight to the returned path, so they rely on it ending in a slash.
std::string folderWith(const std::string &name, const std::string &description,
                       const std::string &segment)
{
    return templateFolder("handon_" + name, description, segment);
}

// A layer on asset id whose only effect is the recording face effect.
std::string faceLayer(const char *asset)
{
    return std::string(R"({"id":1,"sf":0,"ef":10,"aid":")") + asset + R"(","effects":[{"id":")"
        + kGuidFaceDistort + R"("}]})";
}

// The block is reset before the count is set, so the rest of it holds reset values and not stack
// contents.
AeFaceDetectInfo faceBlock(int faces)
{
    AeFaceDetectInfo face;
    aeFaceInfoReset(face);
    face.faceCount = faces;
    return face;
}

// The makeup effect has to be the first exported effect of the main template, which is why the
// templates here list it at the top level with "export":1. at(0) throws when nothing is exported,
// and the cast gives null when the instance is of another class. Scenarios call this anew instead
// of keeping the pointer, since one of them sets a second main template.
RecordingMakeup *makeupOf(const AeTimeline &t)
{
    return dynamic_cast<RecordingMakeup *>(t.ExportedEffects().at(0)->Instance());
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores. The scenario gets the fixture's timeline with the main template already set.
struct HandOnRow
{
    const char *name;
    std::function<void(AeTimeline &)> scenario;
};

// Slot 3 builds a camera effect with a timeline of its own. The scenario checks two steps: the
// block set on the handle arrives in that timeline, and the timeline passes it on to the effect in
// its layer, which records the face count it was told.
void faceReachesTheCameraEffect(AeTimeline &t)
{
    const std::string folder
        = folderWith("camfx", "", R"({"ef":10,"layers":[)" + faceLayer("img_09") + "]}");
    ASSERT_TRUE(t.SetExtraTemplate(3, folder.c_str(), "template.json", true, false));
    ASSERT_NE(t.CameraEffect(), nullptr);
    const AeTimeline *effectTimeline = t.CameraEffect()->Timeline();
    const AeFaceDetectInfo face = faceBlock(3);
    t.SetFaceDetectInfo(&face);
    EXPECT_EQ(effectTimeline->FaceInfo().faceCount, 3);
    auto *effect = dynamic_cast<RecordingFaceEffect *>(
        effectTimeline->Layers().at(0)->Effects().at(0)->Instance());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->lastFaceCount, 3);
}

void tailTakesAssetsCropAndEditMode(AeTimeline &t)
{
    // The asset img_05 is declared by the tail alone; the main template has just cam_00. A true
    // answer from ReplaceAsset therefore has to come by way of the tail, while img_77, which
    // neither of them declares, gives false.
    const std::string tail
        = folderWith("tail", "", R"({"ef":30,"offset":10,"assets":[{"id":"img_05","p":"t.png"}]})");
    ASSERT_TRUE(t.SetExtraTemplate(6, tail.c_str(), "template.json", true, false));
    AeTimeline *held = t.TailTimeline();
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(t.ReplaceAsset("img_05", "/new.png"));
    EXPECT_EQ(held->Info()->Assets().GetAssetPath("img_05"), "/new.png");
    EXPECT_FALSE(t.ReplaceAsset("img_77", "/new.png"));
    const float crop[4] = { 0, 0, 1, 1 };
    t.SetAssetCropInfo("img_05", 2, crop);
    EXPECT_EQ(held->Info()->Assets().FindAsset("img_05")->quarterTurns, 2);
    t.SetEditMode(4);
    // Edit mode is set on the handle as well as handed on, so both are compared.
    EXPECT_EQ(t.Info()->editMode, 4);
    EXPECT_EQ(held->Info()->editMode, 4);
}

// The recorded calls are compared as one exact string, so an additional or missing call to the
// makeup effect fails as well as a wrong one. The sticker's relative makeup path is expected with
// the sticker's folder in front of it.
void stickerMakeupGoesToTheMakeupEffect(AeTimeline &t)
{
    const std::string sticker
        = folderWith("makeup", R"(,"makeup":"look/makeup.json")", R"({"ef":10})");
    ASSERT_TRUE(t.SetExtraTemplate(1, sticker.c_str(), "template.json", true, false));
    EXPECT_TRUE(t.MakeupInSticker());
    EXPECT_EQ(makeupOf(t)->calls, "item -1 " + sticker + "look/makeup.json; ");
    EXPECT_TRUE(t.MakeupEnabled());
    // Without clearing the record, the next comparison would still contain the call that set the
    // makeup.
    makeupOf(t)->calls.clear();
    // A null folder empties the slot. The makeup effect then gets an empty path, followed by the
    // ratios 0 to 3 set back to 1.00.
    ASSERT_TRUE(t.SetExtraTemplate(1, nullptr, nullptr, true, false));
    EXPECT_FALSE(t.MakeupInSticker());
    EXPECT_EQ(makeupOf(t)->calls,
              "item -1 ; ratio 0 1.00; ratio 1 1.00; ratio 2 1.00; ratio 3 1.00; ");
    EXPECT_FALSE(t.MakeupEnabled());
}

// Here the second sticker loads properly and merely names no makeup, so the old makeup has to go
// even though the slot stays occupied.
void stickerWithoutMakeupEmptiesIt(AeTimeline &t)
{
    const std::string withMakeup = folderWith("makeup2", R"(,"makeup":"m.json")", R"({"ef":10})");
    const std::string plain = folderWith("nomakeup", "", R"({"ef":10})");
    ASSERT_TRUE(t.SetExtraTemplate(1, withMakeup.c_str(), "template.json", true, false));
    makeupOf(t)->calls.clear();
    ASSERT_TRUE(t.SetExtraTemplate(1, plain.c_str(), "template.json", true, false));
    EXPECT_FALSE(t.MakeupInSticker());
    // rfind with position 0 can match just at the start of the string, so this tests for a prefix:
    // the emptying call comes first, and what follows it is left open.
    EXPECT_EQ(makeupOf(t)->calls.rfind("item -1 ; ", 0), 0u) << makeupOf(t)->calls;
    EXPECT_FALSE(t.MakeupEnabled());
}

// A sticker that does not load leaves nothing of the one before it: that sticker's makeup,
// its "effect" over "eff_00" and the main template's disabled face shaping go as for an
// empty sticker.
void failedStickerDropsTheLastOnesSideEffects(AeTimeline &t)
{
    // The fixture's main template has no "eff_00" and no look-up, so this scenario sets a fuller
    // one: makeup at the top level, then a look-up with ratio 0.8 and a face distortion, in that
    // order, on the camera layer.
    const std::string main
        = folderWith("lookmain", "",
                     std::string(R"({"ef":100,"effects":[{"id":")") + kGuidMakeup
                         + R"(","export":1,"props":[]}],"assets":[{"id":"eff_00","p":"table.png"},)"
                         + R"({"id":"cam_00","p":"face.cam"}],"layers":[{"id":1,"sf":0,"ef":10,)"
                         + R"("aid":"cam_00","effects":[{"id":")" + kGuidLookup
                         + R"(","export":1,"props":[{"ty":3,"v":0.8}]},{"id":")" + kGuidFaceDistort
                         + R"("}]}]})");
    ASSERT_TRUE(t.SetTemplate(main, "template.json", true, true, 0, 0));
    const std::string before = t.Info()->assets->GetAssetPath("eff_00");
    // Index 1 is the face distortion behind the look-up. The pointer is used across both sticker
    // calls, so it depends on a sticker switching the effect off and on without replacing it.
    const AeEffect *shaping = t.Layers().at(0)->Effects().at(1);
    // One sticker carries the three side effects together: makeup, an effect file with ratio 0.3,
    // and a face distortion in its own layer.
    const std::string sticker
        = folderWith("fullsticker", R"(,"makeup":"m.json","effect":"look.png","effectratio":0.3)",
                     R"({"ef":10,"layers":[)" + faceLayer("img_09") + "]}");
    // These assertions make sure that each side effect is really in force. Without them the checks
    // after the failed load could pass on a sticker that had changed nothing.
    ASSERT_TRUE(t.SetExtraTemplate(1, sticker.c_str(), "template.json", true, false));
    ASSERT_TRUE(t.MakeupInSticker());
    ASSERT_TRUE(t.StickerEffectOverride());
    ASSERT_FLOAT_EQ(t.GetFilterRatio(), 0.3f);
    ASSERT_FALSE(shaping->IsEnabled());
    makeupOf(t)->calls.clear();

    // The file name does not exist in the folder, so the load fails, yet the sticker slot still
    // answers true. The failure shows in the empty slot and the restored state, not in the return
    // value.
    EXPECT_TRUE(t.SetExtraTemplate(1, sticker.c_str(), "absent.json", true, false));
    EXPECT_EQ(t.GetSubTimeline(Sub::Sticker), nullptr) << "the failed sticker is dropped";
    EXPECT_FALSE(t.MakeupInSticker());
    EXPECT_EQ(makeupOf(t)->calls.rfind("item -1 ; ", 0), 0u) << makeupOf(t)->calls;
    EXPECT_FALSE(t.MakeupEnabled());
    EXPECT_FALSE(t.StickerEffectOverride());
    EXPECT_EQ(t.Info()->assets->GetAssetPath("eff_00"), before);
    EXPECT_FLOAT_EQ(t.GetFilterRatio(), 0.8f);
    EXPECT_TRUE(shaping->IsEnabled());
}

void languageLyricsAreNoLongerTheMusics(AeTimeline &t)
{
    // The two lyrics files differ in their end frame, 30 for "lyrics_tp" and 40 for "lyrics_tpex",
    // so the end frame tells which of them is loaded.
    const std::string folder = tempDir() + "handon_music/";
    mkdir(folder.c_str(), 0700);
    writeAll(folder + "template.json",
             R"({"ty":3,"decode":0,"segs":[{"p":"s.json"}],)"
             R"("lyrics_tp":"words.json","lyrics_tpex":"ex.json"})");
    writeAll(folder + "s.json", R"({"fr":25,"ef":10})");
    writeAll(folder + "words.json", R"({"ef":30})");
    writeAll(folder + "ex.json", R"({"ef":40})");
    ASSERT_TRUE(t.SetExtraTemplate(5, folder.c_str(), "template.json", true, false));
    ASSERT_TRUE(t.LyricsFromMusic());
    ASSERT_EQ(t.LyricsTimeline()->Info()->endFrame, 30);
    t.SetLyricsLanguage(1);
    ASSERT_NE(t.LyricsTimeline(), nullptr);
    EXPECT_EQ(t.LyricsTimeline()->Info()->endFrame, 40) << "the language's own lyrics";
    EXPECT_EQ(t.GetSubTimeline(Sub::Music)->Info()->lyricsTemplateInUse, "ex.json");
    // The flag decides what emptying the music slot takes along: while it is set the lyrics go
    // with the music, and once the language has replaced them they stay.
    EXPECT_FALSE(t.LyricsFromMusic());
    // Emptying the music slot now leaves the language's lyrics in place.
    ASSERT_TRUE(t.SetExtraTemplate(5, nullptr, nullptr, true, false));
    EXPECT_NE(t.LyricsTimeline(), nullptr);
}

class HandOn : public ::testing::TestWithParam<HandOnRow>
{
protected:
    void SetUp() override
    {
        clearEffectCatalog();
        registerRecordingEffects(); // before the built-in rows, which would take their ids
        for (const char *guid : { kGuidLookup, kGuidGaussianBlur }) {
            addEffectCatalogEntry(guid,
                                  AeEffectCatalogEntry { guid, "STANDIN", StandInEffect::Create });
        }
        registerEffectCatalog();
        const std::string main = folderWith(
            "main", "",
            std::string(R"({"ef":100,"effects":[{"id":")") + kGuidMakeup
                + R"(","export":1,"props":[]}],"assets":[{"id":"cam_00","p":"face.cam"}],"layers":[)"
                + faceLayer("cam_00") + "]}");
        // A fatal failure in SetUp keeps the scenario from running, so scenarios may rely on the
        // template being set and on the makeup effect being the recording one.
        ASSERT_TRUE(m_timeline.SetTemplate(main, "template.json", true, true, 0, 0));
        ASSERT_NE(makeupOf(m_timeline), nullptr);
    }
    void TearDown() override
    {
        // The timeline is a member and would be destroyed after TearDown, so it is cleared by hand
        // while the catalogue still has its entries.
        m_timeline.Clear();
        clearCatalog();
    }

    AeTimeline m_timeline;
};

} // namespace

TEST_P(HandOn, Scenario)
{
    GetParam().scenario(m_timeline);
}

// A scenario runs just when it has a row here. The lambda uses the row's name in place of a
// running number.
INSTANTIATE_TEST_SUITE_P(
    Table, HandOn,
    ::testing::Values(
        HandOnRow { "FaceReachesTheCameraEffect", faceReachesTheCameraEffect },
        HandOnRow { "TailTakesAssetsCropAndEditMode", tailTakesAssetsCropAndEditMode },
        HandOnRow { "StickerMakeupGoesToTheMakeupEffect", stickerMakeupGoesToTheMakeupEffect },
        HandOnRow { "StickerWithoutMakeupEmptiesIt", stickerWithoutMakeupEmptiesIt },
        HandOnRow { "FailedStickerDropsTheLastOnesSideEffects",
                    failedStickerDropsTheLastOnesSideEffects },
        HandOnRow { "LanguageLyricsAreNoLongerTheMusics", languageLyricsAreNoLongerTheMusics }),
    [](const ::testing::TestParamInfo<HandOnRow> &info) { return info.param.name; });
