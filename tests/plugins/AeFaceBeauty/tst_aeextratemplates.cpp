// Extra templates of a handle timeline, one table of scenarios over a handle with a template
// set: the slots load and empty, the sticker's "effect" override is restored, stickers queue,
// the tail lengthens the handle, the camera effect joins the camera layer's chain and the
// sticker's face shaping replaces the main template's.
#include "support/AeTemplateTestSupport.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeEffect.h"
#include "timeline/AeEffectTL.h"
#include "timeline/AeLayer.h"
#include "timeline/AeTimeline.h"

#include <algorithm>
#include <functional>
#include <vector>

using namespace AE_TL;
using namespace AeTemplateTest;

namespace {

using Sub = AeTimeline::SubTimeline;

// The first four characters of these ids, CEC9 and FFCB, appear in the expected chain strings
// below, so changing an id means changing those strings too.
constexpr const char *kGuidFaceDistort = "CEC96A6F-86B2-428E-8F1B-4E9D1FA33A79";
constexpr const char *kGuidDistortVertex = "FFCB80CC-F553-475B-B38A-2CF88CCAA40C";

// The prefix "extra_" keeps these folders apart from those of other test files. As the description
// is spliced between JSON members, a non-empty one starts with its own comma.
std::string folderWith(const std::string &name, const std::string &description,
                       const std::string &segment)
{
    return templateFolder("extra_" + name, description, segment);
}

// Gives the chain of the first layer as one string, the first four characters of each effect id in
// order, so that a single comparison covers order, presence and count. The main template gives
// "287F,FFCB,CEC9". The timeline must have a layer, since front() on an empty list is undefined.
std::string effectsOfCameraLayer(const AeTimeline &t)
{
    std::string ids;
    for (const AeEffect *effect : t.Layers().front()->Effects()) {
        // The string is still empty at the first effect, so the comma goes in front of the later
        // ones and none is left at the end.
        ids += (ids.empty() ? "" : ",") + effect->GetEffectId().substr(0, 4);
    }
    return ids;
}

// The index is the place in the chain and is not checked. For the main template it is 0 for the
// look-up and 1 and 2 for the distortions; a camera effect in the chain would shift the last two
// by one.
bool enabled(const AeTimeline &t, size_t index)
{
    return t.Layers().front()->Effects()[index]->IsEnabled();
}

// Besides the timeline, a scenario gets the main template's folder, which it needs when it sets
// that template again or uses it as an extra.
struct ExtraRow
{
    const char *name;
    std::function<void(AeTimeline &, const std::string &main)> scenario;
};

// The fixture's timeline is left aside for a bare one that has its info but no template set. Slots
// 0 to 7 are given a folder that would load, and the call answers true for each of them while
// nothing is created.
void noLockAnswersTrue(AeTimeline &, const std::string &main)
{
    AeTimeline bare;
    ASSERT_TRUE(bare.EnsureInfo());
    for (int slot = 0; slot <= 7; ++slot) {
        EXPECT_TRUE(bare.SetExtraTemplate(slot, main.c_str(), "template.json", true, false))
            << slot;
    }
    for (Sub which : { Sub::Filter, Sub::Sticker, Sub::Composite, Sub::Music }) {
        EXPECT_EQ(bare.GetSubTimeline(which), nullptr);
    }
    EXPECT_EQ(bare.TailTimeline(), nullptr);
    EXPECT_EQ(bare.CameraEffect(), nullptr);
    EXPECT_EQ(bare.LyricsTimeline(), nullptr);
}

void stickerEffectOverrideRestored(AeTimeline &t, const std::string &)
{
    const std::string before = t.Info()->assets->GetAssetPath("eff_00");
    // The 0.8 is the look-up's property of type 3 in the main template. It is asserted first, so
    // that the return to 0.8 at the end means something.
    ASSERT_FLOAT_EQ(t.GetFilterRatio(), 0.8f);
    const std::string sticker
        = folderWith("look", R"(,"effect":"look.png","effectratio":0.3)", R"({"ef":10})");
    ASSERT_TRUE(t.SetExtraTemplate(1, sticker.c_str(), "template.json", true, false));
    EXPECT_TRUE(t.StickerEffectOverride());
    // The override's path is the sticker's folder followed by the file name from its description.
    EXPECT_EQ(t.Info()->assets->GetAssetPath("eff_00"), sticker + "look.png");
    EXPECT_FLOAT_EQ(t.GetFilterRatio(), 0.3f);
    // A second sticker with an effect keeps the first saved values.
    const std::string second
        = folderWith("look2", R"(,"effect":"other.png","effectratio":0.6)", R"({"ef":10})");
    ASSERT_TRUE(t.SetExtraTemplate(1, second.c_str(), "template.json", true, false));
    // The ratio goes from 0.8 to 0.3 to 0.6 and back to 0.8. Had the second sticker saved the
    // values it found in force, emptying the slot would give 0.3 and the first sticker's look.png.
    EXPECT_FLOAT_EQ(t.GetFilterRatio(), 0.6f);
    ASSERT_TRUE(t.SetExtraTemplate(1, nullptr, nullptr, true, false));
    EXPECT_FALSE(t.StickerEffectOverride());
    EXPECT_EQ(t.GetSubTimeline(Sub::Sticker), nullptr);
    EXPECT_EQ(t.Info()->assets->GetAssetPath("eff_00"), before);
    EXPECT_FLOAT_EQ(t.GetFilterRatio(), 0.8f);
}

// The restore also has to happen when the slot is filled by a sticker that names no effect. That
// the sticker timeline is not null tells this case apart from emptying the slot.
void stickerWithoutEffectRestoresToo(AeTimeline &t, const std::string &)
{
    const std::string before = t.Info()->assets->GetAssetPath("eff_00");
    const std::string look
        = folderWith("look3", R"(,"effect":"look.png","effectratio":0.3)", R"({"ef":10})");
    const std::string plain = folderWith("plain", "", R"({"ef":10})");
    ASSERT_TRUE(t.SetExtraTemplate(1, look.c_str(), "template.json", true, false));
    ASSERT_TRUE(t.SetExtraTemplate(1, plain.c_str(), "template.json", true, false));
    EXPECT_FALSE(t.StickerEffectOverride());
    EXPECT_NE(t.GetSubTimeline(Sub::Sticker), nullptr);
    EXPECT_EQ(t.Info()->assets->GetAssetPath("eff_00"), before);
    EXPECT_FLOAT_EQ(t.GetFilterRatio(), 0.8f);
}

void queuedSticker(AeTimeline &t, const std::string &)
{
    const std::string first = folderWith("queue_a", "", R"({"ef":10})");
    const std::string second = folderWith("queue_b", "", R"({"ef":20})");
    // The last argument asks for queueing. The slot is still free at the first call, so that
    // sticker loads at once; the second finds one playing and just its folder is kept.
    ASSERT_TRUE(t.SetExtraTemplate(1, first.c_str(), "template.json", true, true));
    const AeTimeline *playing = t.GetSubTimeline(Sub::Sticker);
    ASSERT_NE(playing, nullptr);
    EXPECT_TRUE(t.SetExtraTemplate(1, second.c_str(), "template.json", true, true));
    // The pointers are compared, so a sticker that was reloaded in place would be noticed as well
    // as a replaced one.
    EXPECT_EQ(t.GetSubTimeline(Sub::Sticker), playing) << "the playing sticker stays";
    ASSERT_EQ(t.QueuedStickerFolders().size(), 1u);
    EXPECT_EQ(t.QueuedStickerFolders().front(), second);
    // An emptying call has no folder to queue: it empties the slot.
    EXPECT_TRUE(t.SetExtraTemplate(1, nullptr, nullptr, true, false));
    EXPECT_EQ(t.GetSubTimeline(Sub::Sticker), nullptr);
}

// One face shaping effect in the sticker switches off both distortions of the main template,
// including the one of the other kind. They stay in the chain and are merely disabled, so their
// indices hold throughout.
void stickerFaceShapingReplacesTheMainOnes(AeTimeline &t, const std::string &)
{
    ASSERT_EQ(effectsOfCameraLayer(t), "287F,FFCB,CEC9");
    const std::string shaping = folderWith(
        "shaping", "",
        std::string(R"({"ef":10,"layers":[{"aid":"x","sf":0,"ef":10,"effects":[{"id":")")
            + kGuidFaceDistort + R"("}]}]})");
    ASSERT_TRUE(t.SetExtraTemplate(1, shaping.c_str(), "template.json", true, false));
    EXPECT_FALSE(enabled(t, 1));
    EXPECT_FALSE(enabled(t, 2));
    EXPECT_TRUE(enabled(t, 0)) << "the look-up is no face shaping";
    // The main distortions come back by two routes, a sticker without face shaping and an emptied
    // slot, so the shaping sticker is loaded a second time in between.
    const std::string plain = folderWith("plain2", "", R"({"ef":10})");
    ASSERT_TRUE(t.SetExtraTemplate(1, plain.c_str(), "template.json", true, false));
    EXPECT_TRUE(enabled(t, 1));
    ASSERT_TRUE(t.SetExtraTemplate(1, shaping.c_str(), "template.json", true, false));
    ASSERT_TRUE(t.SetExtraTemplate(1, nullptr, nullptr, true, false));
    EXPECT_TRUE(enabled(t, 1));
    EXPECT_TRUE(enabled(t, 2));
}

// The tail ends at frame 100 and has an offset of 20, so the handle gains 100 - 20 = 80 frames.
// Emptying the slot has to take them back to 0, or the handle would stay longer than its content.
void tailAdds80Frames(AeTimeline &t, const std::string &)
{
    const int64_t before = t.Info()->DurationMs();
    const std::string tail = folderWith("tail", "", R"({"ef":100,"offset":20})");
    ASSERT_TRUE(t.SetExtraTemplate(6, tail.c_str(), "template.json", true, false));
    ASSERT_NE(t.TailTimeline(), nullptr);
    EXPECT_EQ(t.Info()->extraFrames, 80);
    EXPECT_GT(t.Info()->DurationMs(), before);
    EXPECT_TRUE(t.SetExtraTemplate(6, nullptr, nullptr, true, false));
    EXPECT_EQ(t.TailTimeline(), nullptr);
    EXPECT_EQ(t.Info()->extraFrames, 0);
    // Unlike the sticker slot, the tail slot reports a failed load with false.
    EXPECT_FALSE(t.SetExtraTemplate(6, tail.c_str(), "absent.json", true, false));
    EXPECT_EQ(t.TailTimeline(), nullptr);
}

// Goes through the slots with a file that does not exist, because they differ in two ways: what
// the call answers and whether the new timeline is kept. The filter drops it, composite and music
// keep it, and the camera effect answers true although there is no effect afterwards.
void failedLoadsBySlot(AeTimeline &t, const std::string &)
{
    const std::string folder = folderWith("fails", "", R"({"ef":10})");
    EXPECT_FALSE(t.SetExtraTemplate(0, folder.c_str(), "absent.json", true, false));
    EXPECT_EQ(t.GetSubTimeline(Sub::Filter), nullptr) << "filter drops it";
    EXPECT_FALSE(t.SetExtraTemplate(9, folder.c_str(), "absent.json", true, false))
        << "any other slot is the filter";
    EXPECT_FALSE(t.SetExtraTemplate(2, folder.c_str(), "absent.json", true, false));
    EXPECT_NE(t.GetSubTimeline(Sub::Composite), nullptr) << "composite keeps it";
    EXPECT_FALSE(t.SetExtraTemplate(5, folder.c_str(), "absent.json", true, false));
    EXPECT_NE(t.GetSubTimeline(Sub::Music), nullptr) << "music keeps it";
    EXPECT_TRUE(t.SetExtraTemplate(3, folder.c_str(), "absent.json", true, false));
    EXPECT_EQ(t.CameraEffect(), nullptr);
    EXPECT_FALSE(t.SetExtraTemplate(4, folder.c_str(), "absent.json", true, false));
    // A failed load must not block the slot: the same folder loads there with a proper file name.
    EXPECT_TRUE(t.SetExtraTemplate(0, folder.c_str(), "template.json", true, false));
    EXPECT_NE(t.GetSubTimeline(Sub::Filter), nullptr);
    // The missing folder alone empties the slot; the file name given with it has no effect.
    EXPECT_TRUE(t.SetExtraTemplate(0, nullptr, "template.json", true, false));
    EXPECT_EQ(t.GetSubTimeline(Sub::Filter), nullptr);
}

// A sticker that does not load is logged as whole lines: its own description and the slot.
void failedStickerLoggedAsWholeLines(AeTimeline &t, const std::string &)
{
    const std::string folder = folderWith("logged", "", R"({"ef":10})");
    // The capture begins after the folder is written and lasts to the end of the scenario, so the
    // lines come from the one call below.
    LogCapture log;
    EXPECT_TRUE(t.SetExtraTemplate(1, folder.c_str(), "absent.json", true, false));
    const std::vector<std::string> expected { "template not set: absent.json\n",
                                              "sticker template not loaded: " + folder + "\n" };
    // Each expected text has to equal one captured entry, newline included, so a message logged in
    // pieces would not match. Their order and further lines are left open.
    for (const std::string &line : expected) {
        EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), line), log.lines.end()) << line;
    }
}

// The camera effect goes into the chain behind the look-up and in front of the distortions:
// "287F,FFCB,CEC9" becomes "287F,AeEf,FFCB,CEC9" with index 1. Loading again must not add a second
// one, and emptying the slot gives the first chain back and the index -1.
void cameraEffectJoinsTheCameraLayer(AeTimeline &t, const std::string &)
{
    const std::string folder = folderWith("camfx", "", R"({"ef":10})");
    ASSERT_TRUE(t.SetExtraTemplate(3, folder.c_str(), "template.json", true, false));
    ASSERT_NE(t.CameraEffect(), nullptr);
    EXPECT_EQ(t.CameraEffectIndex(), 1) << "before the first distortion";
    EXPECT_EQ(effectsOfCameraLayer(t), "287F,AeEf,FFCB,CEC9");
    ASSERT_TRUE(t.SetExtraTemplate(3, folder.c_str(), "template.json", true, false));
    EXPECT_EQ(effectsOfCameraLayer(t), "287F,AeEf,FFCB,CEC9") << "replaced, not added";
    ASSERT_TRUE(t.SetExtraTemplate(3, nullptr, nullptr, true, false));
    EXPECT_EQ(t.CameraEffect(), nullptr);
    EXPECT_EQ(t.CameraEffectIndex(), -1);
    EXPECT_EQ(effectsOfCameraLayer(t), "287F,FFCB,CEC9");
    // Removing the camera layer takes the camera effect with it, once.
    ASSERT_TRUE(t.SetExtraTemplate(3, folder.c_str(), "template.json", true, false));
    // The layer's chain holds the camera effect while the handle also gives access to it, so after
    // the layer is gone the handle must no longer point to it.
    EXPECT_TRUE(t.RemoveLayer("cam_00"));
    EXPECT_EQ(t.CameraEffect(), nullptr);
}

void musicFollowsTheHandleAndBringsLyrics(AeTimeline &t, const std::string &)
{
    // The music's own segment is just 10 frames long at 25 fps. An end frame of 104 can therefore
    // not come from the segment; it is the handle's length counted in the music's frame rate, with
    // the fraction of 100 / 24 * 25 = 104.17 dropped.
    const std::string folder = tempDir() + "extra_music/";
    mkdir(folder.c_str(), 0700);
    writeAll(folder + "template.json",
             R"({"ty":3,"decode":0,"segs":[{"p":"s.json"}],"lyrics_tp":"words.json"})");
    writeAll(folder + "s.json", R"({"fr":25,"ef":10})");
    writeAll(folder + "words.json", R"({"ef":30})");
    ASSERT_TRUE(t.SetExtraTemplate(5, folder.c_str(), "template.json", true, false));
    const AeTimeline *music = t.GetSubTimeline(Sub::Music);
    ASSERT_NE(music, nullptr);
    // 100 frames at 24 fps are 4166 ms, 104 frames at 25 fps.
    EXPECT_EQ(music->Info()->endFrame, 104);
    EXPECT_EQ(music->Info()->length, 104);
    ASSERT_NE(t.LyricsTimeline(), nullptr);
    EXPECT_TRUE(t.LyricsFromMusic());
    EXPECT_EQ(music->Info()->lyricsTemplateInUse, "words.json");
    // The width of 320 is set by the fixture, so this shows that the lyrics take over the handle's
    // output size.
    EXPECT_EQ(t.LyricsTimeline()->Info()->outputWidth, t.Info()->outputWidth);
    // A new music template first drops the lyrics the old one brought.
    ASSERT_TRUE(t.SetExtraTemplate(5, nullptr, nullptr, true, false));
    EXPECT_EQ(t.LyricsTimeline(), nullptr);
    EXPECT_FALSE(t.LyricsFromMusic());
}

// The lyrics slot is given the segment file s.json itself and not a template.json. The name in use
// is then noted in the handle's own info, whereas lyrics brought by a music template are noted in
// the music's.
void lyricsSlot(AeTimeline &t, const std::string &)
{
    const std::string folder = folderWith("lyrics", "", R"({"ef":10})");
    ASSERT_TRUE(t.SetExtraTemplate(4, folder.c_str(), "s.json", true, false));
    ASSERT_NE(t.LyricsTimeline(), nullptr);
    EXPECT_EQ(t.Info()->lyricsTemplateInUse, "s.json");
    EXPECT_TRUE(t.SetExtraTemplate(4, nullptr, nullptr, true, false));
    EXPECT_EQ(t.LyricsTimeline(), nullptr);
}

// Fills the slots so that each has something to lose: a sticker with an override, a second one in
// the queue, a camera effect, a tail of 100 - 20 = 80 frames and a filter. The same main template
// is then set again, so its chain can be compared with the known one.
void newTemplateDropsEveryExtra(AeTimeline &t, const std::string &main)
{
    const std::string look
        = folderWith("look4", R"(,"effect":"look.png","effectratio":0.3)", R"({"ef":10})");
    const std::string plain = folderWith("plain3", "", R"({"ef":100,"offset":20})");
    ASSERT_TRUE(t.SetExtraTemplate(1, look.c_str(), "template.json", true, true));
    ASSERT_TRUE(t.SetExtraTemplate(1, plain.c_str(), "template.json", true, true));
    ASSERT_EQ(t.QueuedStickerFolders().size(), 1u);
    ASSERT_TRUE(t.SetExtraTemplate(3, plain.c_str(), "template.json", true, false));
    ASSERT_TRUE(t.SetExtraTemplate(6, plain.c_str(), "template.json", true, false));
    ASSERT_TRUE(t.SetExtraTemplate(0, plain.c_str(), "template.json", true, false));
    ASSERT_TRUE(t.SetTemplate(main, "template.json", true, true, 0, 0));
    EXPECT_EQ(t.GetSubTimeline(Sub::Sticker), nullptr);
    EXPECT_EQ(t.GetSubTimeline(Sub::Filter), nullptr);
    EXPECT_EQ(t.TailTimeline(), nullptr);
    EXPECT_EQ(t.CameraEffect(), nullptr);
    EXPECT_EQ(effectsOfCameraLayer(t), "287F,FFCB,CEC9");
    EXPECT_FALSE(t.StickerEffectOverride());
    EXPECT_TRUE(t.QueuedStickerFolders().empty());
    EXPECT_EQ(t.Info()->extraFrames, 0);
}

class ExtraTemplates : public ::testing::TestWithParam<ExtraRow>
{
protected:
    void SetUp() override
    {
        registerCatalogWithStandIns({ kGuidFaceDistort, kGuidDistortVertex });
        // The parts of this template that scenarios lean on are the asset "eff_00" for the
        // override, the layer on "cam_00" as the camera layer, the end frame 100 for the music and
        // the effect order look-up, vertex distortion, face distortion.
        m_main = folderWith(
            "main", "",
            std::string(R"({"ef":100,"assets":[{"id":"eff_00","p":"table.png"},)")
                + R"({"id":"cam_00","p":"face.cam"}],"layers":[{"id":1,"aid":"cam_00",)"
                + R"("sf":0,"ef":100,"effects":[{"id":")" + kGuidLookup
                + R"(","export":1,"props":[{"ty":3,"v":0.8}]},{"id":")" + kGuidDistortVertex
                + R"("},{"id":")" + kGuidFaceDistort + R"("}]}]})");
        ASSERT_TRUE(m_timeline.SetTemplate(m_main, "template.json", true, true, 0, 0));
        // The output size is set by hand after the template, as a known value that the lyrics can
        // be compared with.
        m_timeline.Info()->outputWidth = 320;
        m_timeline.Info()->outputHeight = 240;
    }
    void TearDown() override
    {
        // Cleared here because the member's destructor would run after the catalogue has been
        // emptied.
        m_timeline.Clear();
        clearCatalog();
    }

    AeTimeline m_timeline;
    std::string m_main;
};

} // namespace

TEST_P(ExtraTemplates, Scenario)
{
    GetParam().scenario(m_timeline, m_main);
}

// The names can differ a little from the functions' names; it is the name given here that a test
// filter has to use.
INSTANTIATE_TEST_SUITE_P(
    Table, ExtraTemplates,
    ::testing::Values(ExtraRow { "NoLockAnswersTrue", noLockAnswersTrue },
                      ExtraRow { "StickerEffectOverrideRestored", stickerEffectOverrideRestored },
                      ExtraRow { "StickerWithoutEffectRestores", stickerWithoutEffectRestoresToo },
                      ExtraRow { "QueuedSticker", queuedSticker },
                      ExtraRow { "StickerFaceShaping", stickerFaceShapingReplacesTheMainOnes },
                      ExtraRow { "TailAdds80Frames", tailAdds80Frames },
                      ExtraRow { "FailedLoadsBySlot", failedLoadsBySlot },
                      ExtraRow { "FailedStickerLogged", failedStickerLoggedAsWholeLines },
                      ExtraRow { "CameraEffectInCameraLayer", cameraEffectJoinsTheCameraLayer },
                      ExtraRow { "MusicFollowsTheHandle", musicFollowsTheHandleAndBringsLyrics },
                      ExtraRow { "LyricsSlot", lyricsSlot },
                      ExtraRow { "NewTemplateDropsEveryExtra", newTemplateDropsEveryExtra }),
    [](const ::testing::TestParamInfo<ExtraRow> &info) { return info.param.name; });
