// Setting a template from its description: the first segment loads (plain or scrambled, from
// a file or from text), and a description that cannot be used leaves the timeline empty.
#include "support/AeTemplateTestSupport.h"
#include "timeline/AeLayer.h"
#include "timeline/AeTimeline.h"

using namespace AE_TL;
using namespace AeTemplateTest;

namespace {

class SetTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override { registerCatalogWithStandIns(); }
    void TearDown() override { clearCatalog(); }
};

struct LoadRow
{
    const char *name;
    bool builtTwin; // the scrambled twin the build makes, its description asking to unscramble
    bool isFile;
    const char *text;
};

class SetTemplateLoads : public SetTemplateTest, public ::testing::WithParamInterface<LoadRow>
{
};

TEST_P(SetTemplateLoads, TheFirstSegmentOfTheDescription)
{
    const LoadRow &row = GetParam();
    const std::string root
        = row.builtTwin ? builtTemplates("emboss_scrambled") : sourceTemplates("emboss");
    AeTimeline timeline(true, false, nullptr);
    ASSERT_TRUE(timeline.SetTemplate(root, row.text, row.isFile, true, 0, 0));
    ASSERT_NE(timeline.Info(), nullptr);
    EXPECT_EQ(timeline.Info()->root, root);
    EXPECT_EQ(timeline.Info()->DurationMs(), 4166);
    ASSERT_EQ(timeline.Layers().size(), 2u);
    EXPECT_EQ(timeline.Layers()[0]->AssetId(), "cam_00");
    EXPECT_NE(timeline.TimelineLock(), nullptr);
    timeline.Clear();
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetTemplateLoads,
    ::testing::Values(LoadRow { "PlainFile", false, true, "description.json" },
                      LoadRow { "ScrambledFile", true, true, "description.json" },
                      LoadRow {
                          "Text", false, false,
                          R"({"version":9,"ty":3,"decode":0,"segs":[{"p":"emboss.json"}]})" }),
    [](const ::testing::TestParamInfo<LoadRow> &info) { return info.param.name; });

// A makeup strength set for one template does not carry into the next one.
TEST_F(SetTemplateTest, NextTemplateStartsWithFullMakeupStrength)
{
    AeTimeline timeline(true, false, nullptr);
    ASSERT_TRUE(
        timeline.SetTemplate(sourceTemplates("emboss"), "description.json", true, true, 0, 0));
    for (int type = 0; type < 4; ++type) {
        timeline.SetMakeupRatio(type, 0.2f + 0.1f * static_cast<float>(type));
    }
    ASSERT_TRUE(
        timeline.SetTemplate(sourceTemplates("emboss"), "description.json", true, true, 0, 0));
    for (int type = 0; type < 4; ++type) {
        EXPECT_EQ(timeline.MakeupRatios()[type], 1.0f) << type;
    }
    timeline.Clear();
}

struct RefusedRow
{
    const char *name;
    bool isFile;
    const char *text;
};

class SetTemplateRefuses : public SetTemplateTest, public ::testing::WithParamInterface<RefusedRow>
{
};

// The template set before is released either way: nothing of it stays half in place.
TEST_P(SetTemplateRefuses, AndLeavesTheTimelineEmpty)
{
    const RefusedRow &row = GetParam();
    AeTimeline timeline(true, false, nullptr);
    ASSERT_TRUE(
        timeline.SetTemplate(sourceTemplates("emboss"), "description.json", true, true, 0, 0));
    ASSERT_FALSE(timeline.Layers().empty());
    EXPECT_FALSE(timeline.SetTemplate(sourceTemplates("emboss"), row.text, row.isFile, true, 0, 0));
    EXPECT_TRUE(timeline.Layers().empty());
    EXPECT_EQ(timeline.Info(), nullptr);
    timeline.Clear();
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetTemplateRefuses,
    ::testing::Values(RefusedRow { "MissingFile", true, "absent.json" },
                      RefusedRow { "NameLeavingTheFolder", true, "../emboss/description.json" },
                      RefusedRow { "NoText", true, nullptr },
                      RefusedRow { "TextThatDoesNotParse", false, "{\"version\":" },
                      RefusedRow { "VersionTooNew", false,
                                   R"({"version":10,"ty":3,"segs":[{"p":"emboss.json"}]})" }),
    [](const ::testing::TestParamInfo<RefusedRow> &info) { return info.param.name; });

struct LyricsRow
{
    const char *name;
    const char *lyricsTemplate;
    bool loads;
};

class LyricsTemplate : public SetTemplateTest, public ::testing::WithParamInterface<LyricsRow>
{
};

// The lyrics template is a name inside the template folder; one leaving it is refused with
// a log line and the lyrics timeline stays empty, while the template itself is set.
TEST_P(LyricsTemplate, StaysInsideTheTemplateFolder)
{
    const LyricsRow &row = GetParam();
    const std::string root = tempDir() + "lyrics_root/";
    mkdir(root.c_str(), 0700);
    const char *lyricsFile = R"({"ef":10,"layers":[{"aid":"x","sf":0,"ef":10}]})";
    writeAll(root + "main.json", R"({"ef":10,"layers":[]})");
    writeAll(root + "lyrics.json", lyricsFile);
    writeAll(tempDir() + "lyrics_outside.json", lyricsFile);
    const std::string description
        = std::string(R"({"version":9,"ty":3,"decode":0,"segs":[{"p":"main.json"}],"lyrics_tp":")")
        + row.lyricsTemplate + "\"}";
    LogCapture log;
    AeTimeline timeline(true, false, nullptr);
    ASSERT_TRUE(timeline.SetTemplate(root, description.c_str(), false, true, 0, 0));
    ASSERT_NE(timeline.LyricsTimeline(), nullptr);
    EXPECT_EQ(timeline.LyricsTimeline()->Layers().size(), row.loads ? 1u : 0u);
    EXPECT_EQ(log.Contains("template file refused"), !row.loads);
    timeline.Clear();
}

INSTANTIATE_TEST_SUITE_P(
    Table, LyricsTemplate,
    ::testing::Values(LyricsRow { "Inside", "lyrics.json", true },
                      LyricsRow { "Escaping", "../lyrics_outside.json", false },
                      LyricsRow { "DownThenUpTwice", "sub/../../lyrics_outside.json", false }),
    [](const ::testing::TestParamInfo<LyricsRow> &info) { return info.param.name; });

} // namespace
