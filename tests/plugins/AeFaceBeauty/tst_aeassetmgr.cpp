// The asset manager without GL: kinds by path, ids, building a template's assets with
// user pictures, paths a template may name, writing back, texts, uses and seeks.
#include "engine/AeLog.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeTimeline.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

// Lets unique_ptr free a parsed tree through cJSON_Delete, which releases the root together with
// its children, so a test that leaves early on a failed ASSERT still frees it.
struct JsonDeleter
{
    void operator()(cJSON *node) const { cJSON_Delete(node); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

// cJSON_PrintUnformatted hands back a heap buffer that the caller owns, or null on failure. The
// text is copied into the string before the buffer is freed, and null becomes an empty string.
std::string printed(const cJSON *node)
{
    char *text = cJSON_PrintUnformatted(node);
    std::string result = text != nullptr ? text : "";
    std::free(text);
    return result;
}

// Holds one timeline rooted at /templates/one/ and collects the engine's log lines. The folder
// need not exist: these tests look at paths, ids and records, not at picture contents.
class AssetManagerTest : public ::testing::Test
{
protected:
    // EnsureInfo has to succeed first, because info() dereferences the pointer that Info()
    // returns. The sink captures this fixture by pointer and appends every line it gets to m_log.
    void SetUp() override
    {
        ASSERT_TRUE(m_timeline.EnsureInfo());
        info().root = "/templates/one/";
        setLogSink([this](const char *line) { m_log.emplace_back(line); });
    }
    // The sink refers to this fixture, so it must be taken out before the fixture dies; a later
    // log line would otherwise be written through a dangling pointer.
    void TearDown() override { setLogSink(nullptr); }

    AeTimelineInfo &info() { return *m_timeline.Info(); }
    AeAssetMgr &assets() { return info().Assets(); }

    // Parses a template and returns the list of old and new ids. The parsed tree is freed on
    // return, while the tests go on reading the assets. EXPECT is used because ASSERT needs a
    // function that returns void. Pictures are separated by semicolons, and clips holds one record
    // for each of them.
    AssetReplacements load(const std::string &json, const char *pictures = nullptr,
                           const AeClipInfo *clips = nullptr)
    {
        JsonPtr file(cJSON_Parse(json.c_str()));
        EXPECT_NE(file, nullptr) << json;
        return assets().LoadAssets(file.get(), pictures, clips);
    }

    // Searches the lines gathered since SetUp or the last m_log.clear(). A test that asks twice
    // for the same text must therefore clear the log in between, or the first hit answers both.
    bool logged(const std::string &text) const
    {
        for (const std::string &line : m_log) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Declared before m_log and so destroyed after it. That order is harmless because TearDown has
    // already removed the sink that writes to m_log.
    AeTimeline m_timeline;
    std::vector<std::string> m_log;
};

} // namespace

struct KindRow
{
    const char *path;
    int kind;
};

class AssetKindFromPath : public ::testing::TestWithParam<KindRow>
{
};

// The ending is compared without regard to case, as clip.MP4 and song.Mp3 show.
TEST_P(AssetKindFromPath, LastFourCharacters)
{
    EXPECT_EQ(assetKindFromPath(GetParam().path), GetParam().kind) << GetParam().path;
}

// Kind 1 is the fallback for endings the table does not know and for paths too short to have four
// characters, such as "abc". The ending "=mp4" means video just for an assets-library address:
// "lib/x=mp4" has the same last four characters and stays kind 1.
INSTANTIATE_TEST_SUITE_P(
    Table, AssetKindFromPath,
    ::testing::Values(KindRow { "clip.MP4", 2 }, KindRow { "a.mov", 2 }, KindRow { "a.mpeg", 2 },
                      KindRow { "assets-library://x?ext=mp4", 2 }, KindRow { "lib/x=mp4", 1 },
                      KindRow { "song.Mp3", 3 }, KindRow { "a.wav", 3 }, KindRow { "a.m4a", 3 },
                      KindRow { "abc", 1 }, KindRow { "", 1 }, KindRow { "face.cam", 6 },
                      KindRow { "host.tex", 7 }, KindRow { "face.sam", 8 }, KindRow { "t.txt", 9 },
                      KindRow { "x.gif", 10 }, KindRow { "y.sil", 11 }, KindRow { "z.emp", 20 },
                      KindRow { "photo.png", 1 }));

// The kind picks the prefix and the flag turns pic_ into eff_ for kind 1; kind 6 shares pic_ with
// pictures. Asking does not reserve a number, since two calls in a row return pic_02. The number
// is the lowest gap, not a running counter: once pic_01 is removed, it is handed out again.
TEST_F(AssetManagerTest, NewIdTakesTheFirstFreeNumber)
{
    load(R"({"assets":[{"id":"pic_00","p":"a.png"},{"id":"pic_01","p":"b.png"}]})");
    EXPECT_EQ(assets().NewId(1, false), "pic_02");
    EXPECT_EQ(assets().NewId(1, true), "eff_00");
    EXPECT_EQ(assets().NewId(6, false), "pic_02");
    EXPECT_EQ(assets().NewId(5, false), "tl_00");
    EXPECT_EQ(assets().NewId(9, false), "tex_00");
    assets().RemoveAsset("pic_01");
    EXPECT_EQ(assets().NewId(1, false), "pic_01");
}

// The ids are listed in sorted order, because the test compares them with the order in which the
// asset container is walked.
struct SlotRow
{
    const char *name;
    int templateType;
    std::vector<std::string> ids;
};

class AssetSlots : public AssetManagerTest, public ::testing::WithParamInterface<SlotRow>
{
};

// Two user pictures meet three picture assets. pic_05 and pic_06 become pic_00 and pic_01 in file
// order; the template type decides whether pic_07, for which no picture is left, is dropped or
// keeps its id. The camera asset takes no picture and does not appear in the replacement list.
TEST_P(AssetSlots, UserPicturesTakeTheSlots)
{
    info().type = GetParam().templateType;
    const AssetReplacements list = load(R"({"assets":[{"id":"pic_05","p":"a.png"},
        {"id":"pic_06","p":"b.png"},{"id":"pic_07","p":"c.png"},{"id":"cam_00","p":"x.cam"}]})",
                                        "/home/u/one.jpg;/home/u/two.jpg");
    std::vector<std::string> ids;
    for (const auto &entry : assets().Assets()) {
        ids.push_back(entry.first);
    }
    EXPECT_EQ(ids, GetParam().ids);
    // Stops the test here on a wrong length, since the lines below index the list.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].oldId, "pic_05");
    EXPECT_EQ(list[0].newId, "pic_00");
    EXPECT_EQ(list[1].newId, "pic_01");
    const AeAsset *first = assets().FindAsset("pic_00");
    ASSERT_NE(first, nullptr);
    // The host's picture is used as given, outside the template folder.
    EXPECT_EQ(first->MediaPath(), "/home/u/one.jpg");
}

INSTANTIATE_TEST_SUITE_P(
    Table, AssetSlots,
    ::testing::Values(SlotRow { "TypeOneDropsTheThird", 1, { "cam_00", "pic_00", "pic_01" } },
                      SlotRow {
                          "TypeFiveKeepsTheThird", 5, { "cam_00", "pic_00", "pic_01", "pic_07" } }),
    [](const ::testing::TestParamInfo<SlotRow> &info) { return info.param.name; });

// The template names a.png, yet the asset ends up as kind 2, because the kind follows the path of
// the user's clip. The clip record supplies the range 500 to 2500, and loading also starts the
// asset's thread and marks the timeline as having audio.
TEST_F(AssetManagerTest, ClipRecordsGiveRangeKindAndAudio)
{
    const AeClipInfo clips[1] = { { 500, 2500, 0, 1, { 0, 0, 0 } } };
    load(R"({"assets":[{"id":"pic_00","p":"a.png"}]})", "/media/clip.mp4", clips);
    const AeAsset *asset = assets().FindAsset("pic_00");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->kind, 2);
    EXPECT_EQ(asset->clipStart, 500);
    EXPECT_EQ(asset->clipEnd, 2500);
    EXPECT_TRUE(asset->thread.IsStarted());
    EXPECT_EQ(info().hasAudio, 1);
}

// A repeated id does not overwrite the earlier entry. GetAssetPath returns the path as the
// template wrote it, without the root that MediaPath puts in front.
TEST_F(AssetManagerTest, FirstOfTwoEqualIdsWins)
{
    load(R"({"assets":[{"id":"pic_00","p":"first.png"},{"id":"pic_00","p":"second.png"}]})");
    ASSERT_EQ(assets().Assets().size(), 1u);
    EXPECT_EQ(assets().GetAssetPath("pic_00"), "first.png");
}

// A picture marked rndpic is renamed to a slot drawn at random. The seed makes std::rand
// repeatable, and the checks hold for whichever number is drawn: the old id is gone, the new one
// is not empty and it differs from pic_00, which the other picture already took.
TEST_F(AssetManagerTest, RandomSlotsGetUserPictures)
{
    info().pictureCount = 3;
    std::srand(5);
    const AssetReplacements list
        = load(R"({"assets":[{"id":"pic_00","p":"a.png"},{"id":"pic_09","rndpic":1,"p":"b.png"}]})",
               "/u/1.jpg");
    EXPECT_EQ(assets().FindAsset("pic_09"), nullptr);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].oldId, "pic_09");
    EXPECT_FALSE(list[1].newId.empty());
    EXPECT_NE(list[1].newId, "pic_00");
}

// mediaPath is what MediaPath() must return for the entry, and refusalLogged says whether the log
// must mention a refusal.
struct PathRow
{
    const char *name;
    const char *entry;
    const char *mediaPath;
    bool refusalLogged;
};

// One file name of 300 characters: longer than any file system takes.
const std::string kOverlongEntry
    = R"({"id":"pic_00","p":"img/)" + std::string(300, 'a') + R"(.png"})";

class TemplatePaths : public AssetManagerTest, public ::testing::WithParamInterface<PathRow>
{
};

// MediaPath is called before the log is searched, so a refusal counts whether it is reported on
// loading or on resolving the path.
TEST_P(TemplatePaths, StayInsideTheTemplateFolder)
{
    const PathRow &row = GetParam();
    load(std::string(R"({"assets":[)") + row.entry + "]}");
    const AeAsset *asset = assets().FindAsset("pic_00");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->MediaPath(), row.mediaPath);
    EXPECT_EQ(logged("refused"), row.refusalLogged);
    // The entry is written back as it was read.
    JsonPtr saved(cJSON_CreateObject());
    // A refused path is still saved unchanged: the refusal affects what MediaPath returns, not the
    // stored entry. Both sides of the comparison are parsed JSON, so an escaped backslash is
    // compared in its decoded form.
    assets().SaveAssets(saved.get());
    const cJSON *entry = cJSON_GetArrayItem(cJSON_GetObjectItem(saved.get(), "assets"), 0);
    JsonPtr original(cJSON_Parse(row.entry));
    EXPECT_STREQ(cJSON_GetObjectItem(entry, "p")->valuestring,
                 cJSON_GetObjectItem(original.get(), "p")->valuestring);
}

// A path is judged by how deep it stands after each part. "img/../b.png" goes to depth 1, then 0,
// and is accepted with its dots left in; "img/../../other/b.png" reaches -1 and is refused. A
// backslash separates folders like a slash, and the entry's own "absolute":1 does not make an
// absolute path acceptable. The c_str() pointer stays valid because kOverlongEntry lives as long
// as the program.
INSTANTIATE_TEST_SUITE_P(
    Table, TemplatePaths,
    ::testing::Values(
        PathRow { "Relative", R"({"id":"pic_00","p":"img/a.png"})", "/templates/one/img/a.png",
                  false },
        PathRow { "DotDotInside", R"({"id":"pic_00","p":"img/../b.png"})",
                  "/templates/one/img/../b.png", false },
        PathRow { "DotDotEscapes", R"({"id":"pic_00","p":"img/../../other/b.png"})", "", true },
        PathRow { "BackslashEscapes", R"({"id":"pic_00","p":"..\\secret.png"})", "", true },
        PathRow { "AbsoluteRefused", R"({"id":"pic_00","p":"/etc/passwd.png","absolute":1})", "",
                  true },
        PathRow { "OverlongName", kOverlongEntry.c_str(), "", true }),
    [](const ::testing::TestParamInfo<PathRow> &info) { return info.param.name; });

// A frame's path is folder, prefix, the number padded to three digits, and extension, so frame 7
// gives img007.png. The check covers the joined path: seq_01's folder is harmless by itself, but
// its prefix climbs two levels from frames/ and leaves the template folder.
TEST_F(AssetManagerTest, SequenceFramePathAndItsEscape)
{
    load(R"({"assets":[{"id":"seq_00","p":"frames/","prefix":"img","ext":"png","s":10},
                       {"id":"seq_01","p":"frames/","prefix":"../../img","ext":"png","s":10}]})");
    const AeAsset *inside = assets().FindAsset("seq_00");
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->kind, 4);
    EXPECT_EQ(inside->SequenceFramePath(7), "/templates/one/frames/img007.png");
    EXPECT_EQ(assets().FindAsset("seq_01")->SequenceFramePath(7), "");
    EXPECT_TRUE(logged("refused"));
}

// A replacement comes from the host, so the folder rule for template paths does not apply and
// /data/new.MOV is returned as given. The kind is worked out again from the new ending, 1 becoming
// 2. An unknown id gives false.
TEST_F(AssetManagerTest, ReplaceAssetIsTheHostsPath)
{
    load(R"({"assets":[{"id":"pic_00","p":"a.png"}]})");
    EXPECT_TRUE(assets().ReplaceAsset("pic_00", "/data/new.MOV"));
    const AeAsset *asset = assets().FindAsset("pic_00");
    EXPECT_EQ(asset->kind, 2);
    EXPECT_TRUE(asset->changed);
    EXPECT_EQ(asset->MediaPath(), "/data/new.MOV");
    EXPECT_FALSE(assets().ReplaceAsset("pic_99", "/x.png"));
}

// replace_text is a list of from;to pairs. Three parts cannot be paired, so tex_00 gets none; for
// tex_01, "red cat" becomes "blue dog" as the text is set.
TEST_F(AssetManagerTest, TextsReplacePairsAndFontSize)
{
    load(R"({"assets":[{"id":"tex_00","p":"a.txt","replace_text":"a;b;c"},
                       {"id":"tex_01","p":"b.txt","replace_text":"cat;dog;red;blue"},
                       {"id":"tex_02","p":"c.txt","fontsize":40,"w":10,"h":20}]})");
    EXPECT_TRUE(assets().FindAsset("tex_00")->replacePairs.empty());
    assets().SetText("tex_01", "red cat", 3, 4);
    const AeAsset *text = assets().FindAsset("tex_01");
    EXPECT_EQ(text->text, "blue dog");
    EXPECT_TRUE(text->textChanged);
    EXPECT_EQ(text->textValue2, 4);
    int width = 0;
    int height = 0;
    // For a text asset the return value is the font size, 24 unless the template gives one, while
    // width and height are filled in through the references. An unknown id returns 0.
    EXPECT_EQ(assets().GetAssetInfo("tex_00", width, height), 24);
    EXPECT_EQ(assets().GetAssetInfo("tex_02", width, height), 40);
    EXPECT_EQ(height, 20);
    EXPECT_EQ(assets().GetAssetInfo("nothing", width, height), 0);
}

// Entries are written in id order, so pic_00 comes before tex_00 although the template lists it
// second. Members missing from the input are written with their defaults, and the font and text
// members appear just for the text asset. Neither audio nor buf is written back.
TEST_F(AssetManagerTest, SavesMembersInOrder)
{
    load(R"({"assets":[{"id":"tex_00","p":"a.txt","fontcolor":"ff00ff","text":"hi","audio":1,
                        "buf":[1,2]},{"id":"pic_00","p":"x.png","fixsize":3,"micdb":1}]})");
    JsonPtr saved(cJSON_CreateObject());
    assets().SaveAssets(saved.get());
    EXPECT_EQ(
        printed(saved.get()),
        R"({"assets":[{"id":"pic_00","w":0,"h":0,"p":"x.png","s":0,"sm":0,"ext":"","prefix":"",)"
        R"("absolute":0,"allseq":0,"rndpic":0,"timescale":1,"fixsize":3,"micdb":1},)"
        R"({"id":"tex_00","w":0,"h":0,"p":"a.txt","s":0,"sm":0,"ext":"","prefix":"","absolute":0,)"
        R"("allseq":0,"rndpic":0,"timescale":1,"fixsize":1,"micdb":0,"fontsize":24,)"
        R"("fontname":"simhei","fontpath":"","fontnameex":"","fontpathex":"","fontcolor":"ff00ff",)"
        R"("align":1,"valign":1,"vertical":0,"bold":0,"underline":0,"letterspace":0,)"
        R"("outlinecolor":"ffff0000","outlinesize":0,"text":"hi","prefix_text":"",)"
        R"("endfix_text":"","autosize":""}]})");
    int bytes = 0;
    const float *buffer = assets().GetAssetBuffer("tex_00", bytes);
    ASSERT_NE(buffer, nullptr);
    // The two numbers in buf give 16 bytes, the size of four 4-byte floats; the count returned is
    // in bytes, not in elements.
    EXPECT_EQ(bytes, 16);
    EXPECT_EQ(assets().GetAssetBuffer("pic_00", bytes), nullptr);
}

// Two uses of one asset merge into a single range that covers both: 10 to 20 and 5 to 15 give 5 to
// 20.
TEST_F(AssetManagerTest, UsesWidenAndSeeksSetPositions)
{
    load(R"({"assets":[{"id":"pic_00","p":"a.png"},{"id":"pic_01","p":"m.sil"},
                       {"id":"vid_00","p":"v.mp4","audio":1}]})");
    assets().NoteUse("pic_00", 10, 20);
    assets().NoteUse("pic_00", 5, 15);
    const AeAsset *picture = assets().FindAsset("pic_00");
    ASSERT_EQ(picture->uses.size(), 1u);
    EXPECT_EQ(picture->uses[0].firstFrame, 5);
    EXPECT_EQ(picture->uses[0].lastFrame, 20);

    // The position is frame times length: 12 * 40 = 480, while -3 * 40 = -120 is raised to 0. The
    // video is moved by SeekClip, 10 * 41.5 = 415, and the later Seek leaves it there.
    assets().Seek("pic_01", 12, 40.0f);
    EXPECT_EQ(assets().FindAsset("pic_01")->position, 480);
    assets().Seek("pic_01", -3, 40.0f);
    EXPECT_EQ(assets().FindAsset("pic_01")->position, 0);
    assets().SeekClip("vid_00", 10, 41.5f);
    EXPECT_EQ(assets().FindAsset("vid_00")->position, 415);
    assets().Seek("vid_00", 1, 1.0f);
    EXPECT_EQ(assets().FindAsset("vid_00")->position, 415);
}

// An entry with layers becomes a nested composition of kind 5 and takes a tl_ id, here comp to
// tl_00. Its layers' assets are reported as uses, with the layer's ef of 8 as the last frame.
TEST_F(AssetManagerTest, NestedCompositionRenamesItsLayersAssets)
{
    info().type = 0;
    const AssetReplacements list = load(R"({"assets":[{"id":"pic_00","p":"a.png"},
        {"id":"comp","layers":[{"id":1,"aid":"pic_00","sf":2,"ef":8}]}]})",
                                        "/u/a.jpg");
    const AeAsset *nested = assets().FindAsset("tl_00");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->kind, 5);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].oldId, "comp");
    const std::vector<AeAssetUse> uses = nested->GetAssetUses();
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0].assetId, "pic_00");
    EXPECT_EQ(uses[0].lastFrame, 8);
}

// An absent "assets" member and one that is an object instead of an array both load as an empty
// template, without a failure.
TEST_F(AssetManagerTest, MissingAssetsArrayGivesNothing)
{
    EXPECT_TRUE(load(R"({"layers":[]})").empty());
    EXPECT_TRUE(assets().Assets().empty());
    EXPECT_TRUE(load(R"({"assets":{"id":"pic_00"}})").empty());
}

struct SeekRow
{
    const char *name;
    int64_t count;
    float factor;
    int64_t position;
};

class SeekBounds : public ::testing::TestWithParam<SeekRow>
{
};

// Frame counts and lengths come from the host and the template: a product out of range
// lands on the nearest end instead of an undefined conversion.
TEST_P(SeekBounds, PositionIsHeldInRange)
{
    const SeekRow &row = GetParam();
    // Builds its own timeline, since this suite does not derive from AssetManagerTest.
    AeTimeline timeline;
    ASSERT_TRUE(timeline.EnsureInfo());
    timeline.Info()->root = "/templates/one/";
    const char *json = R"({"assets":[{"id":"vid_00","p":"v.mp4","audio":1}]})";
    JsonPtr file(cJSON_Parse(json));
    timeline.Info()->Assets().LoadAssets(file.get(), nullptr, nullptr);
    // Starts from 7, a value that no row expects, so the rows expecting 0 prove that the seek
    // wrote it.
    timeline.Info()->Assets().FindAsset("vid_00")->position = 7;
    timeline.Info()->Assets().SeekClip("vid_00", row.count, row.factor);
    EXPECT_EQ(timeline.Info()->Assets().FindAsset("vid_00")->position, row.position);
}

// The last row gives 2^62 * 2 = 2^63, one more than the largest int64_t, and must land on that
// maximum. Not-a-number has no nearest end and gives 0, as negative products do.
INSTANTIATE_TEST_SUITE_P(
    Table, SeekBounds,
    ::testing::Values(
        SeekRow { "Plain", 10, 41.5f, 415 },
        SeekRow { "InfiniteLength", 10, std::numeric_limits<float>::infinity(),
                  std::numeric_limits<int64_t>::max() },
        SeekRow { "NegativeInfinity", 10, -std::numeric_limits<float>::infinity(), 0 },
        SeekRow { "NotANumber", 10, std::numeric_limits<float>::quiet_NaN(), 0 },
        SeekRow { "HugeCount", std::numeric_limits<int64_t>::max(), 40.0f,
                  std::numeric_limits<int64_t>::max() },
        SeekRow { "HugeNegativeCount", std::numeric_limits<int64_t>::min(), 40.0f, 0 },
        SeekRow { "ProductAtTheLimit", int64_t { 1 } << 62, 2.0f,
                  std::numeric_limits<int64_t>::max() }),
    [](const ::testing::TestParamInfo<SeekRow> &info) { return info.param.name; });

// The accepted path is checked first and must log nothing, so the refusal found afterwards can
// come only from the second call.
TEST_F(AssetManagerTest, FontOutsideTheTemplateIsRefusedAndLogged)
{
    load(R"({"assets":[{"id":"tex_00","p":"t.txt","w":8,"h":4}]})");
    const AeAsset *text = assets().FindAsset("tex_00");
    EXPECT_EQ(text->ResolveFontPath("fonts/a.ttf"), "/templates/one/fonts/a.ttf");
    EXPECT_FALSE(logged("font path refused"));
    EXPECT_EQ(text->ResolveFontPath("../../etc/a.ttf"), "");
    EXPECT_TRUE(logged("font path refused"));
}

// A template whose compositions name themselves, directly or through another, is walked
// once around the loop instead of without end.
TEST_F(AssetManagerTest, CompositionLoopsStopAfterOneRound)
{
    // No user pictures are passed, so the test can look the compositions up by the ids written
    // here. tl_self names itself directly; tl_a and tl_b name each other.
    info().type = 1;
    load(R"({"assets":[{"id":"pic_00","p":"a.png"},
        {"id":"tl_self","layers":[{"id":1,"aid":"tl_self","sf":0,"ef":10},
                                  {"id":2,"aid":"pic_00","sf":1,"ef":4}]},
        {"id":"tl_a","layers":[{"id":1,"aid":"tl_b","sf":5,"ef":20}]},
        {"id":"tl_b","layers":[{"id":1,"aid":"tl_a","sf":0,"ef":10},
                               {"id":2,"aid":"pic_00","sf":2,"ef":3}]}]})");
    for (const char *id : { "tl_self", "tl_a", "tl_b" }) {
        SCOPED_TRACE(id);
        AeAsset *composition = assets().FindAsset(id);
        ASSERT_NE(composition, nullptr);
        ASSERT_NE(composition->nested, nullptr);
        // Cleared before each walk, so that a message left by the previous composition or by
        // GetAssetUses cannot satisfy the next check.
        m_log.clear();
        const std::vector<AeAssetUse> uses = composition->GetAssetUses();
        EXPECT_TRUE(logged("contains itself"));
        ASSERT_FALSE(uses.empty());
        // The looping layer adds no use of its own: the first one reported is the picture, which
        // tl_a reaches through tl_b.
        EXPECT_EQ(uses.front().assetId, "pic_00");
        m_log.clear();
        // Frame 6 lies inside every composition layer here, so each one is stretched.
        assets().AdjustDuration(id, 5, 6);
        EXPECT_TRUE(logged("contains itself"));
        // Walking again works: nothing is left marked.
        EXPECT_EQ(composition->GetAssetUses().size(), uses.size());
    }
}
