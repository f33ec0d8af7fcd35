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

} // namespace
