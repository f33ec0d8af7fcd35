// Template files: the description document, the header of a template file, loading, the
// layer list with its asset renames, saving and loading back, plain and scrambled, and names
// that would leave the template folder.
#include "support/AeTemplateTestSupport.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeCamera.h"
#include "timeline/AeEffect.h"
#include "timeline/AeLayer.h"
#include "timeline/AeTimeline.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <set>

using namespace AE_TL;
using namespace AeTemplateTest;

namespace {

// The catalogue is filled before a test body and cleared after it, so effect lookups during a load
// have entries to find. EffectNotMade adds its own entry between the two.
class TemplateFileTest : public ::testing::Test
{
protected:
    void SetUp() override { registerCatalogWithStandIns(); }
    void TearDown() override { clearCatalog(); }
};

// Loads a template from the text itself: the root is empty and the first flag is false, where
// loads from disk pass a folder, a file name and true. The result is the duration in milliseconds,
// and the tests treat 0 as a failed load.
int64_t loadText(AeTimeline &timeline, const std::string &json)
{
    return timeline.LoadTemplate("", json.c_str(), nullptr, false, false, false, nullptr, 0, 0);
}

// Saves the timeline and hands back the bytes on disk. The old file is removed first, since
// otherwise a save that wrote nothing would return the text of an earlier run and still compare
// well.
std::string saved(const AeTimeline &timeline, const std::string &name, bool scramble)
{
    const std::string path = tempDir() + name;
    std::remove(path.c_str());
    timeline.Serialize(path, scramble);
    return readAll(path);
}

} // namespace

struct HeaderRow
{
    const char *name;
    const char *json;
    float frameDuration;
    int length;
    // Whole milliseconds, with the fraction cut off: 299 frames of 33.333332 ms make 9966.67 and
    // the row expects 9966; 10 frames of 41.666668 ms give 416.
    int64_t durationMs;
    int repeatOffset;
    // Rows that give {} expect four zeros, which is what a template without a colour must read as.
    float color[4];
};

class TemplateHeader : public TemplateFileTest, public ::testing::WithParamInterface<HeaderRow>
{
};

// With "sf" at 0 or absent, the length equals "ef" with no extra frame added: "ef" 299 is 299
// frames, not 300.
TEST_P(TemplateHeader, ReadsClockRangeAndColour)
{
    const HeaderRow &row = GetParam();
    AeTimeline timeline;
    EXPECT_EQ(loadText(timeline, row.json), row.durationMs);
    const AeTimelineInfo &info = *timeline.Info();
    EXPECT_FLOAT_EQ(info.frameDuration, row.frameDuration);
    EXPECT_EQ(info.length, row.length);
    EXPECT_EQ(info.repeatOffset, row.repeatOffset);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(info.color[i], row.color[i]) << i;
    }
}

// The first row leaves out "fr" and gets 1000 / 24 = 41.666668 ms a frame. The third also leaves
// out "sf", and its repeat offset must be kept although no repeat duration comes with it. The last
// gives six colour numbers for a field of four, so the extra two must be dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, TemplateHeader,
    ::testing::Values(
        HeaderRow { "NoFrameRateRunsAt24", R"({"sf":0,"ef":24})", 41.666668f, 24, 1000, 0, {} },
        HeaderRow { "Thirty", R"({"fr":30,"sf":0,"ef":299})", 33.333332f, 299, 9966, 0, {} },
        HeaderRow { "RepeatOffsetWithoutDuration",
                    R"({"ef":10,"repeat_offset":7})",
                    41.666668f,
                    10,
                    416,
                    7,
                    {} },
        HeaderRow { "SixColoursKeepFour",
                    R"({"ef":0,"color":[0.1,0.2,0.3,0.4,0.5,0.6]})",
                    41.666668f,
                    0,
                    0,
                    0,
                    { 0.1f, 0.2f, 0.3f, 0.4f } }),
    [](const ::testing::TestParamInfo<HeaderRow> &info) { return info.param.name; });

struct DescriptionRow
{
    const char *name;
    const char *json;
    // A target of 0 by 0 stands for no target; the reader then takes the document's own "segs",
    // even when size variants are there too.
    int targetWidth;
    int targetHeight;
    // The expected result of ReadDescription. When it is false, the decode and firstSegment
    // columns are not looked at.
    bool accepted;
    bool decode;
    const char *firstSegment; // null: no segment read
};

class Description : public TemplateFileTest, public ::testing::WithParamInterface<DescriptionRow>
{
};

TEST_P(Description, VersionDecodeAndSizeVariants)
{
    const DescriptionRow &row = GetParam();
    AeTimelineInfo info;
    JsonPtr document = parse(row.json);
    ASSERT_EQ(info.ReadDescription(document.get(), row.targetWidth, row.targetHeight),
              row.accepted);
    if (!row.accepted) {
        // A refused document must leave no trace: its segment is not added, and its version 10
        // does not show up in the record, which reads 9.
        EXPECT_TRUE(info.segments.empty());
        EXPECT_EQ(info.version, 9);
        return;
    }
    EXPECT_EQ(info.decode, row.decode);
    if (row.firstSegment == nullptr) {
        EXPECT_TRUE(info.segments.empty());
    } else {
        // An assertion rather than an expectation, so that FirstSegment() is not called on an
        // empty list.
        ASSERT_FALSE(info.segments.empty());
        EXPECT_EQ(info.FirstSegment().name, row.firstSegment);
    }
}

// Three size variants as a fragment of a JSON object, without the outer braces, so a row can put
// other members before it. The literals join into one string. The square variant comes first and
// the wide one last, so taking simply the first or the last entry would fail some of the rows.
#define AE_VARIANTS                                                                                   \
    R"("autosize":[{"w":1,"h":1,"segs":[{"p":"square"}]},{"w":1080,"h":1920,"segs":[{"p":"tall"}]},)" \
    R"({"w":1920,"h":1080,"segs":[{"p":"wide"}]}])"

// Targets differ in size from the variants but share their proportions: 720 by 1280 is 0.5625, as
// is 1080 by 1920, giving "tall". 800 by 700 is 1.14, nearer to 1 than to 1.78 or 0.56, giving
// "square". The entry without a height comes before the good one of the same width, so it would be
// met first if it were not skipped. With a target but no variants, the document's own "segs" are
// not used as a fallback.
INSTANTIATE_TEST_SUITE_P(
    Table, Description,
    ::testing::Values(
        DescriptionRow { "VersionTenRefused", R"({"version":10,"segs":[{"p":"a"}]})", 0, 0, false,
                         true, nullptr },
        DescriptionRow { "VersionNineAccepted", R"({"version":9,"segs":[{"p":"a"}]})", 0, 0, true,
                         true, "a" },
        DescriptionRow { "NoDecodeMeansScrambled", R"({"segs":[{"p":"a"}]})", 0, 0, true, true,
                         "a" },
        DescriptionRow { "DecodeZeroIsPlain", R"({"decode":0})", 0, 0, true, false, nullptr },
        DescriptionRow { "OtherDecodeIsPlain", R"({"decode":2})", 0, 0, true, false, nullptr },
        DescriptionRow { "PortraitVariant", "{\"ty\":8," AE_VARIANTS "}", 720, 1280, true, true,
                         "tall" },
        DescriptionRow { "LandscapeVariant", "{\"ty\":8," AE_VARIANTS "}", 1280, 720, true, true,
                         "wide" },
        DescriptionRow { "SquareVariant", "{\"ty\":8," AE_VARIANTS "}", 800, 700, true, true,
                         "square" },
        DescriptionRow { "VariantWithoutHeightSkipped",
                         R"({"ty":8,"autosize":[{"w":1920,"segs":[{"p":"broken"}]},)"
                         R"({"w":1920,"h":1080,"segs":[{"p":"wide"}]}]})",
                         1280, 720, true, true, "wide" },
        DescriptionRow { "NoVariantsNoSegments", R"({"ty":8,"segs":[{"p":"a"}]})", 1280, 720, true,
                         true, nullptr },
        DescriptionRow { "NoTargetReadsOwnSegments",
                         "{\"ty\":8,\"segs\":[{\"p\":\"own\"}]," AE_VARIANTS "}", 0, 0, true, true,
                         "own" }),
    [](const ::testing::TestParamInfo<DescriptionRow> &info) { return info.param.name; });

// Checks the emboss template from disk against fixed numbers, so a change to that template's size,
// duration, assets or effects has to be carried over here.
TEST_F(TemplateFileTest, LoadsTheEmbossTemplate)
{
    AeTimeline timeline;
    const std::string root = sourceTemplates("emboss");
    EXPECT_EQ(
        timeline.LoadTemplate(root, "emboss.json", nullptr, true, false, false, nullptr, 0, 0),
        4166);
    const AeTimelineInfo &info = *timeline.Info();
    EXPECT_EQ(info.root, root);
    EXPECT_EQ(info.outputWidth, 64);
    EXPECT_EQ(info.designHeight, 48);
    EXPECT_EQ(info.showTime, 3);
    EXPECT_NE(timeline.GetCamera(), nullptr);
    // The count is asserted because the lines below index into the list.
    ASSERT_EQ(timeline.Layers().size(), 2u);
    // This is the layer that shows the asset "cam_00". It is not the object GetCamera() returns,
    // which comes from a layer entry of another type and is kept out of Layers().
    const AeLayer &camera = *timeline.Layers()[0];
    EXPECT_EQ(camera.AssetId(), "cam_00");
    ASSERT_EQ(camera.Effects().size(), 2u);
    // The position is checked as well as the presence: these two effects must stay in this order.
    EXPECT_EQ(camera.Effects()[0]->GetEffectId(), "3980BC84-8826-47FD-8D8C-2A3BAD7A8807");
    EXPECT_EQ(camera.Effects()[1]->GetEffectId(), "04281934-ECC6-4126-BA85-9561EEE46AB7");
    EXPECT_TRUE(timeline.Layers()[1]->Effects().empty());
    EXPECT_TRUE(timeline.HasAsset("cam_00"));
}

struct RoundTripRow
{
    const char *name;
    bool builtTwin; // the scrambled twin made by the build
    // Used twice: as the flag for the middle save, and as the flag for loading that file back. The
    // two must agree.
    bool scrambleOut;
};

class RoundTrip : public TemplateFileTest, public ::testing::WithParamInterface<RoundTripRow>
{
};

// Every save is compared with one plain text made from the source template. That text comes from
// Serialize, not from the file in the source folder, so differences of layout between the two do
// not matter. Text equality covers whatever the save writes, without listing fields here.
TEST_P(RoundTrip, SaveThenLoadGivesTheSameTemplate)
{
    const RoundTripRow &row = GetParam();
    AeTimeline reference;
    ASSERT_GT(reference.LoadTemplate(sourceTemplates("emboss"), "emboss.json", nullptr, true, false,
                                     false, nullptr, 0, 0),
              0);
    const std::string plain = saved(reference, "reference.json", false);
    // A plain save begins with the opening brace of the JSON object.
    ASSERT_EQ(plain.front(), '{');

    AeTimeline first;
    const std::string root
        = row.builtTwin ? builtTemplates("emboss_scrambled") : sourceTemplates("emboss");
    // The fifth argument tells the loader whether the file is scrambled, so it follows the folder
    // chosen above.
    ASSERT_GT(
        first.LoadTemplate(root, "emboss.json", nullptr, true, row.builtTwin, false, nullptr, 0, 0),
        0);
    EXPECT_EQ(saved(first, "first.json", false), plain);

    const std::string stored = saved(first, "stored.json", row.scrambleOut);
    // Scrambling keeps the length and changes only the bytes, so the size must match in both cases
    // and the contents only when the save was plain.
    EXPECT_EQ(stored.size(), plain.size());
    EXPECT_EQ(stored == plain, !row.scrambleOut);
    AeTimeline second;
    ASSERT_GT(second.LoadTemplate(tempDir(), "stored.json", nullptr, true, row.scrambleOut, false,
                                  nullptr, 0, 0),
              0);
    // The second timeline has seen nothing but the stored file, so whatever the save left out
    // would show as a difference here.
    EXPECT_EQ(saved(second, "second.json", false), plain);
    EXPECT_EQ(second.Layers().size(), 2u);
}

// The four rows are the four combinations of scrambled or plain input with scrambled or plain
// output.
INSTANTIATE_TEST_SUITE_P(Table, RoundTrip,
                         ::testing::Values(RoundTripRow { "Plain", false, false },
                                           RoundTripRow { "PlainToScrambled", false, true },
                                           RoundTripRow { "ScrambledTwin", true, true },
                                           RoundTripRow { "ScrambledTwinToPlain", true, false }),
                         [](const ::testing::TestParamInfo<RoundTripRow> &info) {
                             return info.param.name;
                         });

// The set-template path reads the first segment as the description says: scrambled unless
// "decode" is a number other than 1.
TEST_F(TemplateFileTest, DescriptionDecidesWhetherSegmentsAreScrambled)
{
    for (const std::string &root :
         { sourceTemplates("emboss"), builtTemplates("emboss_scrambled") }) {
        AeTimeline timeline;
        // The record has to exist before the description can be read into it; a new timeline does
        // not have one until EnsureInfo or a load.
        ASSERT_TRUE(timeline.EnsureInfo());
        AeTimelineInfo &info = *timeline.Info();
        JsonPtr description = parse(readAll(root + "description.json"));
        ASSERT_TRUE(info.ReadDescription(description.get(), 0, 0));
        // The two folders differ in the expected flag: true for the built twin, false for the
        // source folder.
        EXPECT_EQ(info.decode, root == builtTemplates("emboss_scrambled")) << root;
        // Both the file name and the scramble flag come from the description, and both folders
        // must end in the same duration. A wrong flag would hand the parser unreadable text.
        EXPECT_EQ(timeline.LoadTemplate(root, info.FirstSegment().name.c_str(), nullptr, true,
                                        info.decode, false, nullptr, 0, 0),
                  4166)
            << root;
        EXPECT_EQ(timeline.Layers().size(), 2u) << root;
    }
}

// The split member is left out when there is nothing to split, while "lyrics_split_head" is
// written even then.
TEST_F(TemplateFileTest, SavedWithoutLyricsSplitHasNoSplitMember)
{
    AeTimeline timeline;
    ASSERT_GT(loadText(timeline, R"({"ef":5,"layers":[]})"), 0);
    JsonPtr empty = parse(saved(timeline, "nosplit.json", false));
    EXPECT_EQ(cJSON_GetObjectItem(empty.get(), "lyrics_split"), nullptr);
    EXPECT_NE(cJSON_GetObjectItem(empty.get(), "lyrics_split_head"), nullptr);
    // Set straight on the record, so this tests the save alone and not the reading of the member.
    timeline.Info()->lyricsSplit = { 3, 9 };
    JsonPtr split = parse(saved(timeline, "split.json", false));
    EXPECT_EQ(cJSON_GetArraySize(cJSON_GetObjectItem(split.get(), "lyrics_split")), 2);
}

// No load and no EnsureInfo has run, so the timeline has no record and Serialize must return
// without creating the file.
TEST_F(TemplateFileTest, NothingIsWrittenWithoutARecord)
{
    AeTimeline timeline;
    const std::string path = tempDir() + "never.json";
    std::remove(path.c_str());
    timeline.Serialize(path, false);
    // The struct keyword is needed, because stat is also the name of the function called below.
    struct stat status
    {
    };
    EXPECT_NE(stat(path.c_str(), &status), 0);
}

// Names in a folder, "." and ".." among them, which does no harm as the sets are only compared
// with each other. A folder that cannot be opened gives an empty set.
std::set<std::string> entriesOf(const std::string &folder)
{
    std::set<std::string> names;
    if (DIR *dir = opendir(folder.c_str())) {
        while (const dirent *entry = readdir(dir)) {
            // The name is copied into a string, since the next readdir may overwrite the entry.
            names.insert(entry->d_name);
        }
        closedir(dir);
    }
    return names;
}

struct FailedSaveRow
{
    const char *name;
    bool targetIsFolder; // else a file holding "old" that the save cannot fully write over
};

class FailedSave : public TemplateFileTest, public ::testing::WithParamInterface<FailedSaveRow>
{
};

// A save that cannot be completed leaves what was at the path as it was, with a log line,
// and no half-written file beside it.
TEST_P(FailedSave, KeepsWhatWasThere)
{
    const FailedSaveRow &row = GetParam();
    AeTimeline timeline;
    ASSERT_GT(timeline.LoadTemplate(sourceTemplates("emboss"), "emboss.json", nullptr, true, false,
                                    false, nullptr, 0, 0),
              0);
    const std::string folder = tempDir() + "failed_save_" + row.name + "/";
    // The result is not checked: the folder may remain from an earlier run. Its name holds the
    // row's name, so the rows do not share files.
    mkdir(folder.c_str(), 0700);
    const std::string path = folder + "template.json";
    std::remove(path.c_str()); // a file or an empty folder left by an earlier run
    if (row.targetIsFolder) {
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    } else {
        writeAll(path, "old");
    }
    // Taken after the target is in place and before the save, so a leftover temporary file of
    // whatever name shows up as an extra entry.
    const std::set<std::string> before = entriesOf(folder);
    LogCapture log;
    if (row.targetIsFolder) {
        timeline.Serialize(path, false);
    } else {
        // The disk fills up after 16 bytes of the new text.
        rlimit saved {};
        // Inside this block the local hides the saved() helper.
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one back afterwards without special rights.
        small.rlim_cur = 16;
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write fail with an error that Serialize can handle. It must be set before the
        // limit drops.
        void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        timeline.Serialize(path, false);
        // The limit holds for the whole process, so it is lifted right after the save, before the
        // checks read or write anything, and before the signal gets its old handling back.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    EXPECT_TRUE(log.Contains("template not written"));
    EXPECT_EQ(entriesOf(folder), before);
    struct stat status
    {
    };
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    if (row.targetIsFolder) {
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        // Removes the folder standing at the target path; rmdir works only on an empty folder.
        rmdir(path.c_str());
    } else {
        EXPECT_EQ(readAll(path), "old");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FailedSave,
                         ::testing::Values(FailedSaveRow { "DiskFull", false },
                                           FailedSaveRow { "PathIsAFolder", true }),
                         [](const ::testing::TestParamInfo<FailedSaveRow> &info) {
                             return info.param.name;
                         });

// Two layer entries go in and one comes out: the entry of type 13 becomes the timeline's camera
// and takes no place in the layer list, so the other is at index 0.
TEST_F(TemplateFileTest, LayerOfTypeThirteenIsTheCamera)
{
    AeTimeline timeline;
    ASSERT_GT(
        loadText(timeline, R"({"ef":10,"layers":[{"ty":13,"aid":"cam"},{"ty":2,"aid":"x"}]})"), 0);
    EXPECT_NE(timeline.GetCamera(), nullptr);
    ASSERT_EQ(timeline.Layers().size(), 1u);
    EXPECT_EQ(timeline.Layers()[0]->AssetId(), "x");
}

// The object is cut off after a comma and never closed. The load must return 0 and leave no
// layers.
TEST_F(TemplateFileTest, TextThatDoesNotParseFails)
{
    AeTimeline timeline;
    EXPECT_EQ(loadText(timeline, "{\"ef\": 10,"), 0);
    EXPECT_TRUE(timeline.Layers().empty());
}

struct RenameRow
{
    const char *name;
    const char *aid;
    // Pairs of the id to look for and the id to put in its place.
    AssetReplacements replacements;
    const char *expected;
    // The expected return value of LoadLayers: whether an id was changed.
    bool replaced;
};

class AssetRename : public TemplateFileTest, public ::testing::WithParamInterface<RenameRow>
{
};

TEST_P(AssetRename, OnlyPicturesAndCompositionsAreRenamed)
{
    const RenameRow &row = GetParam();
    AeTimeline timeline;
    // LoadLayers is called directly here, without LoadTemplate, so the record it is given must be
    // made first.
    ASSERT_TRUE(timeline.EnsureInfo());
    JsonPtr layers = parse(std::string(R"([{"sf":0,"ef":5,"aid":")") + row.aid + "\"}]");
    EXPECT_EQ(timeline.LoadLayers(layers.get(), row.replacements, timeline.Info()), row.replaced);
    ASSERT_EQ(timeline.Layers().size(), 1u);
    EXPECT_EQ(timeline.Layers()[0]->AssetId(), row.expected);
}

// In "LastMatchWins" both pairs match "pic_00", and the later one decides: "pic_07". "img_00" has
// a pair that matches exactly and still keeps its id, because it is neither a picture nor a
// composition id; the result is then false, just as when no pair matches.
INSTANTIATE_TEST_SUITE_P(
    Table, AssetRename,
    ::testing::Values(
        RenameRow { "Picture", "pic_00", { { "pic_00", "pic_05" } }, "pic_05", true },
        RenameRow { "LastMatchWins",
                    "pic_00",
                    { { "pic_00", "pic_05" }, { "pic_00", "pic_07" } },
                    "pic_07",
                    true },
        RenameRow {
            "CompositionAnywhere", "comp_tl_1", { { "comp_tl_1", "tl_09" } }, "tl_09", true },
        RenameRow { "OtherIdNeverRenamed", "img_00", { { "img_00", "pic_09" } }, "img_00", false },
        RenameRow {
            "OtherPictureUntouched", "pic_01", { { "pic_00", "pic_05" } }, "pic_01", false }),
    [](const ::testing::TestParamInfo<RenameRow> &info) { return info.param.name; });

struct EscapeRow
{
    const char *name;
    // A string rather than a pointer, as the overlong name is built at run time.
    std::string file;
    // Names are joined to the root as they stand, with or without a trailing separator.
    std::string root = "folder/";
};

class EscapingName : public TemplateFileTest, public ::testing::WithParamInterface<EscapeRow>
{
};

// A template file beside the folder parses well: only the name keeps it from loading.
TEST_P(EscapingName, FailsTheLoadWithALogLine)
{
    const std::string outside = tempDir() + "outside.json";
    // The file lies one level above the folder, where the climbing names of the table lead.
    writeAll(outside, R"({"ef":10,"layers":[{"aid":"x"}]})");
    mkdir((tempDir() + "folder/").c_str(), 0700);
    const std::string root = tempDir() + GetParam().root;
    LogCapture log;
    AeTimeline timeline;
    EXPECT_EQ(timeline.LoadTemplate(root, GetParam().file.c_str(), nullptr, true, false, false,
                                    nullptr, 0, 0),
              0);
    EXPECT_TRUE(timeline.Layers().empty());
    // The log line tells a refused name from a load that failed for some other reason, which would
    // also return 0.
    EXPECT_TRUE(log.Contains("template file refused")) << GetParam().file;
}

// "sub/../../outside.json" goes down one level and up two, so it ends outside. "x/../outside.json"
// looks balanced by itself, but joined to "folder" it becomes "folderx/../outside.json", which
// leaves the folder: the check has to judge the joined path and not the name alone. The overlong
// name has 305 characters and climbs nowhere, yet must be refused with the same line.
INSTANTIATE_TEST_SUITE_P(
    Table, EscapingName,
    ::testing::Values(EscapeRow { "Parent", "../outside.json" },
                      EscapeRow { "DownThenUpTwice", "sub/../../outside.json" },
                      EscapeRow { "UpOnceFromARootWithoutSeparator", "x/../outside.json",
                                  "folder" },
                      EscapeRow { "OverlongName", std::string(300, 'a') + ".json" }),
    [](const ::testing::TestParamInfo<EscapeRow> &info) { return info.param.name; });

struct HostFileRow
{
    const char *name;
    bool hostGiven; // a picture the host put in, else the template's own
};
// GoogleTest finds this by the argument's type and prints the row's name. Without it the row would
// be shown as raw bytes, including a pointer value that can change from run to run.
void PrintTo(const HostFileRow &row, std::ostream *os)
{
    *os << row.name;
}

class HostFileSave : public TemplateFileTest, public ::testing::WithParamInterface<HostFileRow>
{
};

// A template saved after the host put a picture in loads back with that picture: the file
// is copied beside the saved template and the entry names the copy.
TEST_P(HostFileSave, LoadsBackWithThePicture)
{
    const HostFileRow &row = GetParam();
    const std::string source = tempDir() + "host_save_src_" + row.name + "/";
    const std::string target = tempDir() + "host_save_dst_" + row.name + "/";
    mkdir(source.c_str(), 0700);
    mkdir(target.c_str(), 0700);
    writeAll(source + "own.png", "template's own bytes");
    // The target has its own copy from the start, so the template's picture can be found there
    // after loading back. In the host row its different bytes show that the entry does not point
    // at the old picture.
    writeAll(target + "own.png", "template's own bytes");
    writeAll(source + "user.png", "user picture bytes");
    AeTimeline timeline;
    ASSERT_GT(timeline.LoadTemplate(source, R"({"ef":5,"assets":[{"id":"pic_00","p":"own.png"}],
                                              "layers":[]})",
                                    nullptr, false, false, false, nullptr, 0, 0),
              0);
    if (row.hostGiven) {
        // Done after the load, because the asset must be in the list before it can be replaced.
        ASSERT_TRUE(timeline.Info()->assets->ReplaceAsset("pic_00", source + "user.png"));
    }
    timeline.Serialize(target + "template.json", false);

    // Started after the save, so the check for "refused" below concerns only the loading back: the
    // saved name must be one the loader accepts within the target folder.
    LogCapture log;
    AeTimeline reloaded;
    ASSERT_GT(
        reloaded.LoadTemplate(target, "template.json", nullptr, true, false, false, nullptr, 0, 0),
        0);
    const AeAsset *asset = reloaded.Info()->assets->FindAsset("pic_00");
    ASSERT_NE(asset, nullptr);
    // Compares the contents and not the path, so the name given to the copy is left open.
    EXPECT_EQ(readAll(asset->MediaPath()),
              row.hostGiven ? "user picture bytes" : "template's own bytes");
    EXPECT_EQ(asset->kind, AeAssetPicture);
    EXPECT_FALSE(log.Contains("refused"));
}

INSTANTIATE_TEST_SUITE_P(Table, HostFileSave,
                         ::testing::Values(HostFileRow { "HostPicture", true },
                                           HostFileRow { "TemplatePicture", false }),
                         [](const ::testing::TestParamInfo<HostFileRow> &info) {
                             return info.param.name;
                         });

// The host's file is gone by the time of the save: said, and the entry written as before.
TEST_F(TemplateFileTest, HostFileThatCannotBeCopiedIsLogged)
{
    AeTimeline timeline;
    ASSERT_GT(loadText(timeline, R"({"ef":5,"assets":[{"id":"pic_00","p":"a.png"}]})"), 0);
    // The replacement succeeds although no file exists at that path; the problem only comes to
    // light when the save tries to copy it.
    ASSERT_TRUE(timeline.Info()->assets->ReplaceAsset("pic_00", "/nonexistent/user.png"));
    LogCapture log;
    JsonPtr document = parse(saved(timeline, "host_missing.json", false));
    EXPECT_TRUE(log.Contains("not copied beside the saved template"));
    const cJSON *entry = cJSON_GetArrayItem(cJSON_GetObjectItem(document.get(), "assets"), 0);
    EXPECT_STREQ(cJSON_GetObjectItem(entry, "p")->valuestring, "/nonexistent/user.png");
}

struct NotMadeRow
{
    const char *name;
    const char *guid;
    // How the log line must begin: the effect's id and, in brackets, the name it is reported
    // under.
    const char *line;
};
void PrintTo(const NotMadeRow &row, std::ostream *os)
{
    *os << row.name;
}

class EffectNotMade : public TemplateFileTest, public ::testing::WithParamInterface<NotMadeRow>
{
};

// An effect the catalogue cannot make is dropped with one line naming it and its layer.
TEST_P(EffectNotMade, IsLoggedWithItsLayer)
{
    const NotMadeRow &row = GetParam();
    // An entry that is found by its id but whose factory yields nothing, as opposed to an id the
    // catalogue does not know at all.
    addEffectCatalogEntry("0AB0E6F2-0000-4000-8000-00000000C1A5",
                          AeEffectCatalogEntry { "0AB0E6F2-0000-4000-8000-00000000C1A5", "NOCLASS",
                                                 [](const std::string &) {
                                                     // The cast gives the lambda the pointer type as its
                                                     // result; a bare nullptr would make it
                                                     // std::nullptr_t.
                                                     return static_cast<AeEffectInterface *>(
                                                         nullptr);
                                                 } });
    const std::string effect = std::string(R"({"id":")") + row.guid + R"(","nm":"MINE"})";
    AeTimeline timeline;
    LogCapture log;
    // The same effect is placed on the template and on layer 7, and the load must still succeed:
    // an effect that cannot be made does not fail the template.
    ASSERT_GT(loadText(timeline,
                       R"({"ef":5,"effects":[)" + effect
                           + R"(],"layers":[{"id":7,)"
                             R"("ty":2,"effects":[)"
                           + effect + "]}]}"),
              0);
    int lines = 0;
    for (const std::string &line : log.lines) {
        lines += line.find("not made") != std::string::npos ? 1 : 0;
    }
    // One line for each of the two places. Counting them also catches an effect that is reported
    // twice.
    EXPECT_EQ(lines, 2);
    EXPECT_TRUE(log.Contains(std::string(row.line) + " not made on layer 7")) << row.name;
    EXPECT_TRUE(log.Contains(std::string(row.line) + " not made for the template's effects"));
}

// The effect's "nm" is "MINE" in both rows. An unknown id is logged with that name, while an id
// found in the catalogue is logged with the catalogue's own name, "NOCLASS".
INSTANTIATE_TEST_SUITE_P(
    Table, EffectNotMade,
    ::testing::Values(NotMadeRow { "Unknown", "11111111-2222-3333-4444-555555555555",
                                   "effect 11111111-2222-3333-4444-555555555555 (MINE)" },
                      NotMadeRow { "RowWithoutClass", "0AB0E6F2-0000-4000-8000-00000000C1A5",
                                   "effect 0AB0E6F2-0000-4000-8000-00000000C1A5 (NOCLASS)" }),
    [](const ::testing::TestParamInfo<NotMadeRow> &info) { return info.param.name; });
