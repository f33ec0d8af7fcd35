// Timelines put together from several template files: the five-segment chain filled with user
// pictures, a continuation, slot renaming, picture-template slot filling and the template group
// switched on strong beats.
#include "support/AeTemplateTestSupport.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeEffect.h"
#include "timeline/AeLayer.h"
#include "timeline/AeTimeline.h"

#include <sys/stat.h>

#include <set>

using namespace AE_TL;
using namespace AeTemplateTest;

namespace {

// Builds timelines from template files on disk and checks the layers, effects and frame ranges
// that come out. The fixture registers the effect catalog around each test and holds a timeline
// that starts without a record. Describe gives it the parsed description and the root folder;
// after that InsertIndex places pictures, or LoadBeats followed by LoadTemplateGroup cuts the
// beats into effects. Chain and group templates run at 24 fps, and InsertIndex answers in
// milliseconds. The static helpers for slot ids and clip lengths are checked through tables,
// without a timeline.
class SegmentsTest : public ::testing::Test
{
protected:
    void SetUp() override { registerCatalogWithStandIns(); }
    void TearDown() override { clearCatalog(); }

    // What setting the template does before pictures arrive: the description and the root.
    void Describe(const std::string &root)
    {
        // EnsureInfo creates the record that Info() hands out, so it has to run before the lines
        // below use it. The ASSERT_ macros also need this helper to return void.
        ASSERT_TRUE(m_timeline.EnsureInfo());
        // The file name is appended directly, so root must end with a slash.
        JsonPtr description = parse(readAll(root + "description.json"));
        ASSERT_TRUE(m_timeline.Info()->ReadDescription(description.get(), 0, 0));
        m_timeline.Info()->root = root;
    }

    std::string PathOfLayer(size_t index) const
    {
        // Goes from layer to asset id to asset. An index past the last layer throws through at(),
        // while an id without an asset gives a readable marker, so a failed comparison shows what
        // was missing.
        const AeAsset *asset
            = m_timeline.Info()->assets->FindAsset(m_timeline.Layers().at(index)->AssetId());
        return asset != nullptr ? asset->path : "(no asset)";
    }

    bool HasPicture(const std::string &path) const
    {
        // Searches by path, not by id, because ids differ from segment to segment; a test can ask
        // whether a picture was placed without knowing its slot.
        for (const auto &entry : m_timeline.Info()->assets->Assets()) {
            if (entry.second->path == path) {
                return true;
            }
        }
        return false;
    }

    // GoogleTest makes a new fixture object for each test, so no layers carry over. The member is
    // destroyed after TearDown, that is, after the catalog has been cleared.
    AeTimeline m_timeline;
};

} // namespace

TEST_F(SegmentsTest, ThreePicturesPlaceFirstOneMiddleAndLast)
{
    Describe(sourceTemplates("chain"));
    // Three segments of 50 frames make 150 frames, and 150 * 1000 / 24 = 6250 ms.
    EXPECT_EQ(m_timeline.InsertIndex("/p/one.png;/p/two.png;/p/three.png", nullptr), 6250);
    const AeTimelineInfo &info = *m_timeline.Info();
    ASSERT_EQ(m_timeline.Layers().size(), 6u);
    const auto &layers = m_timeline.Layers();
    EXPECT_EQ(layers[0]->Id(), 10);
    // The middle is looked up in segmentOrder instead of being fixed, so the check holds for
    // whichever middle file that order puts first.
    EXPECT_EQ(layers[2]->Id(), 21 + info.segmentOrder.at(0)) << "middle chosen by the order";
    EXPECT_EQ(layers[4]->Id(), 30);
    // Every segment brings two layers, a picture layer at the even index and a text layer at the
    // odd one, so each start appears twice. A segment's end frame equals the start of the next.
    const int starts[] = { 0, 0, 50, 50, 100, 100 };
    for (size_t i = 0; i < layers.size(); ++i) {
        EXPECT_EQ(layers[i]->StartFrame(), starts[i]) << i;
        EXPECT_EQ(layers[i]->EndFrame(), starts[i] + 50) << i;
    }
    EXPECT_EQ(PathOfLayer(0), "/p/one.png");
    EXPECT_EQ(PathOfLayer(2), "/p/two.png");
    EXPECT_EQ(PathOfLayer(4), "/p/three.png");
    // The text ids are numbered by position in the chain, not by file: the last segment gets 02
    // because it is the third one placed.
    EXPECT_EQ(layers[1]->AssetId(), "txt_xq_00");
    EXPECT_EQ(layers[3]->AssetId(), "txt_xq_01");
    EXPECT_EQ(layers[5]->AssetId(), "txt_xq_02");
    // The renamed id must exist in the asset table too, or the layer would refer to nothing.
    EXPECT_NE(info.assets->FindAsset("txt_xq_02"), nullptr);
    EXPECT_EQ(info.endFrame, 150);
    EXPECT_EQ(m_timeline.PlacedSegments().size(), 3u);
    EXPECT_EQ(info.pictureCount, 0);
}

TEST_F(SegmentsTest, OnePicturePlacesOnlyTheFirstSegment)
{
    Describe(sourceTemplates("chain"));
    // A single segment of 50 frames is 2083.33 ms, answered as 2083.
    EXPECT_EQ(m_timeline.InsertIndex("/p/one.png", nullptr), 2083);
    ASSERT_EQ(m_timeline.Layers().size(), 2u);
    EXPECT_EQ(m_timeline.Layers()[0]->Id(), 10);
    EXPECT_EQ(PathOfLayer(0), "/p/one.png");
}

// Kept as the engine has always done it: a continuation of n pictures places the first n - 2
// in middle segments and the last one last, so the one before the last is not placed.
TEST_F(SegmentsTest, ContinuationLeavesOutThePictureBeforeTheLast)
{
    Describe(sourceTemplates("chain"));
    // The first call places a first and a last segment, 100 frames in 4 layers, which the
    // continuation then extends.
    ASSERT_GT(m_timeline.InsertIndex("/p/one.png;/p/two.png", nullptr), 0);
    ASSERT_EQ(m_timeline.Layers().size(), 4u);
    // With n = 3 one middle and one last segment are added: 4 more layers and 100 more frames. The
    // answer covers the whole timeline, 200 frames or 8333 ms, not just the added part.
    EXPECT_EQ(m_timeline.InsertIndex("/p/four.png;/p/five.png;/p/six.png", nullptr), 8333);
    EXPECT_EQ(m_timeline.Layers().size(), 8u);
    EXPECT_TRUE(HasPicture("/p/four.png"));
    EXPECT_FALSE(HasPicture("/p/five.png"));
    EXPECT_TRUE(HasPicture("/p/six.png"));
    EXPECT_EQ(m_timeline.Layers()[6]->Id(), 30);
    EXPECT_EQ(m_timeline.Layers()[6]->StartFrame(), 150);
}

TEST_F(SegmentsTest, WithoutARecordNothingIsBuilt)
{
    // Describe is not called here, so the timeline has no record, and the call must answer 0
    // instead of failing.
    EXPECT_EQ(m_timeline.InsertIndex("/p/one.png", nullptr), 0);
    EXPECT_TRUE(m_timeline.Layers().empty());
}

struct RenameRow
{
    const char *name;
    const char *text;
    int index;
    const char *expected;
};

class SlotRename : public ::testing::TestWithParam<RenameRow>
{
};

TEST_P(SlotRename, GivesEachSegmentItsOwnIds)
{
    std::string text = GetParam().text;
    // Edits the string in place. It works on plain text, so ids inside JSON and bare ids are
    // treated alike.
    AeTimeline::RenameSlots(text, GetParam().index);
    EXPECT_EQ(text, GetParam().expected);
}

// The 00 ending of a known slot id becomes the segment index in two digits: 2 gives 02 and 12
// gives 12. Index 0 leaves the text as it was, and ids with other prefixes keep their 00 even at
// index 3.
INSTANTIATE_TEST_SUITE_P(
    Table, SlotRename,
    ::testing::Values(RenameRow { "IndexTwo", R"({"id":"txt_xq_00","aid":"img_bq_00"})", 2,
                                  R"({"id":"txt_xq_02","aid":"img_bq_02"})" },
                      RenameRow { "FirstKeepsIds", "txt_xq_00 img_ys_00", 0,
                                  "txt_xq_00 img_ys_00" },
                      RenameRow { "TwoDigits", "txt_fby_00 txt_gs_00 txt_mr_00", 12,
                                  "txt_fby_12 txt_gs_12 txt_mr_12" },
                      RenameRow { "OtherIdsStay", "pic_00 txt_zz_00", 3, "pic_00 txt_zz_00" }),
    [](const ::testing::TestParamInfo<RenameRow> &info) { return info.param.name; });

struct SlotRow
{
    const char *name;
    const char *pictures;
    std::vector<const char *> layerPictures;
};

// SegmentsTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class PictureSlots : public SegmentsTest, public ::testing::WithParamInterface<SlotRow>
{
};

TEST_P(PictureSlots, FillEverySlotFromTheUsersPictures)
{
    Describe(sourceTemplates("picture"));
    // The answer is the same for one, two or three pictures: the template sets the length, not the
    // number of pictures.
    EXPECT_EQ(m_timeline.InsertIndex(GetParam().pictures, nullptr), 3000);
    ASSERT_EQ(m_timeline.Layers().size(), GetParam().layerPictures.size());
    for (size_t i = 0; i < GetParam().layerPictures.size(); ++i) {
        EXPECT_EQ(PathOfLayer(i), GetParam().layerPictures[i]) << i;
    }
}

// When pictures run out the last one is repeated: a and b give a, b, b, and a alone gives a, a, a.
INSTANTIATE_TEST_SUITE_P(
    Table, PictureSlots,
    ::testing::Values(
        SlotRow {
            "TwoPicturesThreeSlots", "/p/a.png;/p/b.png", { "/p/a.png", "/p/b.png", "/p/b.png" } },
        SlotRow { "OnePictureEverywhere", "/p/a.png", { "/p/a.png", "/p/a.png", "/p/a.png" } },
        // Only two slots carry an asset: a third picture has none to fill.
        SlotRow { "MorePicturesThanSlotAssets",
                  "/p/a.png;/p/b.png;/p/c.png",
                  { "/p/a.png", "/p/b.png", "/p/b.png" } }),
    [](const ::testing::TestParamInfo<SlotRow> &info) { return info.param.name; });

// Beats 300 ms apart, strong at 3, 12, 15, 22, 25 and 33: switches at beats 12 and 22 only
// (ten beats apart at least); the last strong beat ends the loop.
TEST_F(SegmentsTest, TemplateGroupSwitchesOnStrongBeatsTenApart)
{
    // Which documents get picked is not pinned down, so the build is repeated from nothing and the
    // same ranges must come out on each run.
    for (int run = 0; run < 4; ++run) {
        AeTimeline timeline;
        ASSERT_TRUE(timeline.EnsureInfo());
        AeTimelineInfo &info = *timeline.Info();
        const std::string root = builtTemplates("group");
        JsonPtr description = parse(readAll(root + "description.json"));
        ASSERT_TRUE(info.ReadDescription(description.get(), 0, 0));
        info.root = root;
        // The beats have to be loaded before the group, since the group is cut at them.
        timeline.LoadBeats("");
        ASSERT_EQ(info.beatTimes.size(), 34u);
        timeline.LoadTemplateGroup();
        EXPECT_EQ(info.startFrame, 0);
        EXPECT_EQ(info.endFrame, 240);
        EXPECT_EQ(info.length, 240);
        EXPECT_FLOAT_EQ(info.frameDuration, 41.666668f);
        // The cuts are ten beats, or 3000 ms, apart, which is 72 frames: 93 + 72 = 165. Each range
        // starts one frame after the previous end, unlike chain segments, which share the boundary
        // frame.
        const int ranges[3][2] = { { 0, 93 }, { 94, 165 }, { 166, 240 } };
        ASSERT_EQ(timeline.Effects().size(), 3u);
        // No layer count is -1, so the first effect passes the comparison below; later ones are
        // compared with their direct neighbour.
        int previousLayers = -1;
        for (size_t i = 0; i < 3; ++i) {
            const AeEffect &effect = *timeline.Effects()[i];
            EXPECT_EQ(effect.StartFrame(), ranges[i][0]) << i;
            EXPECT_EQ(effect.EndFrame(), ranges[i][1]) << i;
            auto *group = dynamic_cast<RecordingGroup *>(effect.Instance());
            ASSERT_NE(group, nullptr);
            EXPECT_TRUE(group->beatDriven);
            EXPECT_EQ(group->info, &info);
            EXPECT_GE(group->layerCount, 1);
            EXPECT_NE(group->layerCount, previousLayers) << "a switch takes another document";
            previousLayers = group->layerCount;
        }
        EXPECT_NE(info.assets->FindAsset("img_g0"), nullptr);
        EXPECT_NE(info.assets->FindAsset("img_g2"), nullptr);
        EXPECT_EQ(info.assets->FindAsset("pic_00"), nullptr);
    }
}

TEST_F(SegmentsTest, TemplateGroupNeedsBeats)
{
    ASSERT_TRUE(m_timeline.EnsureInfo());
    // Files and root are both set, which leaves the missing beats as the reason that no effect is
    // made.
    m_timeline.Info()->groupFiles = { "g0.json" };
    m_timeline.Info()->root = builtTemplates("group");
    m_timeline.LoadTemplateGroup();
    EXPECT_TRUE(m_timeline.Effects().empty());
}

struct OutsideRow
{
    const char *name;
    const char *description; // every name points one folder up, where good files wait
};

class NamesLeavingTheFolder : public SegmentsTest, public ::testing::WithParamInterface<OutsideRow>
{
};

// The files beside the template folder are valid: only their names keep them out.
TEST_P(NamesLeavingTheFolder, AreRefusedWithALogLine)
{
    const std::string up = tempDir();
    writeAll(up + "segment.json",
             R"({"ef":50,"assets":[{"id":"pic_00","p":"a.png"}],"layers":[{"aid":"pic_00"}]})");
    writeAll(up + "beat.txt", "10000\n300,0.5,1\n");
    const std::string root = up + "inside/";
    mkdir(root.c_str(), 0700);
    // The template folder itself holds nothing but the description, so anything that loads must
    // have come from the folder above.
    writeAll(root + "description.json", GetParam().description);
    LogCapture log;
    Describe(root);
    m_timeline.LoadBeats("");
    EXPECT_TRUE(m_timeline.Info()->beatTimes.empty());
    m_timeline.InsertIndex("/p/one.png;/p/two.png", nullptr);
    EXPECT_TRUE(m_timeline.Layers().empty());
    EXPECT_FALSE(log.lines.empty());
}

// One name climbs directly, the others first step into a folder that is never created and then
// climb two levels, ending at the same file. Both template types are covered, as is the beat file.
INSTANTIATE_TEST_SUITE_P(
    Table, NamesLeavingTheFolder,
    ::testing::Values(
        OutsideRow { "ChainSegments",
                     R"({"ty":0,"decode":0,"beat":"../beat.txt",)"
                     R"("segs":[{"p":"../segment.json"},{"p":"x/../../segment.json"}]})" },
        OutsideRow {
            "PictureTemplate",
            R"({"ty":1,"decode":0,"beat":"sub/../../beat.txt","segs":[{"p":"../segment.json"}]})" }),
    [](const ::testing::TestParamInfo<OutsideRow> &info) { return info.param.name; });

TEST_F(SegmentsTest, GroupFilesLeavingTheFolderAreSkipped)
{
    ASSERT_TRUE(m_timeline.EnsureInfo());
    AeTimelineInfo &info = *m_timeline.Info();
    info.root = builtTemplates("group") + "empty/";
    // The beat data is filled in by hand, one strong beat at 300 ms, so that missing beats cannot
    // explain the empty result.
    info.beatTimes = { 300 };
    info.beatFlags = { true };
    info.beatHeader = 10000;
    info.groupFiles = { "../g0.json", "../g1.json" };
    LogCapture log;
    m_timeline.LoadTemplateGroup();
    EXPECT_TRUE(m_timeline.Effects().empty());
    EXPECT_TRUE(log.Contains("template file refused"));
    // The end still follows the beat header: 10000 ms at 24 fps is 240 frames, even though no file
    // was accepted.
    EXPECT_EQ(info.endFrame, 240);
}

namespace {

struct ClipRow
{
    const char *name;
    bool withRecords;
    int index;
    int duration;
    int expected;
};

class ClipExtraFrames : public ::testing::TestWithParam<ClipRow>
{
};

} // namespace

// A clip longer than its segment adds frames, a shorter one takes them away; 24 fps.
TEST_P(ClipExtraFrames, AreTheClipsFramesBeyondTheSegment)
{
    // The first two values are the clip's start and end in milliseconds. 0 to 2550 is 61 whole
    // frames, 11 more than 50; 1000 to 2300 is 1300 ms or 31 frames, 19 fewer. Without records the
    // answer is 0.
    const AeClipInfo clips[] = { { 0, 2550, 0, 0, {} }, { 1000, 2300, 0, 0, {} } };
    const ClipRow &row = GetParam();
    EXPECT_EQ(AeTimeline::ClipExtraFrames(row.withRecords ? clips : nullptr, row.index,
                                          row.duration, 1000.0f / 24.0f),
              row.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ClipExtraFrames,
                         ::testing::Values(ClipRow { "Longer", true, 0, 50, 11 },
                                           ClipRow { "Shorter", true, 1, 50, -19 },
                                           ClipRow { "NoRecords", false, 0, 50, 0 }),
                         [](const ::testing::TestParamInfo<ClipRow> &info) {
                             return info.param.name;
                         });

// Each placed segment is stretched at its split frame by its clip's extra frames (the first
// through the template load, the others as they are appended) and the next one follows its
// new end.
TEST_F(SegmentsTest, ClipsStretchTheirSegmentsAtTheSplitFrame)
{
    const std::string chain = sourceTemplates("chain");
    const std::string root = tempDir() + "clip_chain/";
    mkdir(root.c_str(), 0700);
    // The segment files are copied unchanged, so the new description can add a duration and split
    // frame to each of them.
    for (const char *name :
         { "first.json", "middle1.json", "middle2.json", "middle3.json", "last.json" }) {
        writeAll(root + name, readAll(chain + name));
    }
    // Starts with a comma and ends with the closing brace, because each entry below is left open
    // after its file name.
    const char *segment = R"(,"duration":50,"split":25})";
    writeAll(root + "description.json",
             std::string(R"({"version":9,"ty":0,"decode":0,"segs":[)") + R"({"p":"first.json")"
                 + segment + R"(,{"p":"middle1.json")" + segment + R"(,{"p":"middle2.json")"
                 + segment + R"(,{"p":"middle3.json")" + segment + R"(,{"p":"last.json")" + segment
                 + "]}");
    Describe(root);
    const AeClipInfo clips[]
        = { { 0, 2550, 0, 0, {} }, { 1000, 2300, 0, 0, {} }, { 0, 2100, 0, 0, {} } };
    ASSERT_GT(m_timeline.InsertIndex("/p/one.png;/p/two.png;/p/three.png", clips), 0);
    const auto &layers = m_timeline.Layers();
    ASSERT_EQ(layers.size(), 6u);
    // 61 frames for the first clip, 31 for the second, 50 for the third.
    const int starts[] = { 0, 0, 61, 61, 92, 92 };
    const int ends[] = { 61, 61, 92, 92, 142, 142 };
    for (size_t i = 0; i < layers.size(); ++i) {
        EXPECT_EQ(layers[i]->StartFrame(), starts[i]) << i;
        EXPECT_EQ(layers[i]->EndFrame(), ends[i]) << i;
    }
    // The total follows the stretched segments, 61 + 31 + 50, instead of three times 50.
    EXPECT_EQ(m_timeline.Info()->endFrame, 142);
}
