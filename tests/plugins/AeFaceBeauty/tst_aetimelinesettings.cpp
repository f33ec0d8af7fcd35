// What the host sets on a running timeline: the numbered property space over the exported
// effects, makeup and filter strengths, face data and where it goes, colours and texts, the
// user card, layer values, asset replacement and the timeline length.
#include "support/AeRecordingEffects.h"
#include "support/AeTemplateTestSupport.h"
#include "engine/AeGlobalState.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeEffect.h"
#include "timeline/AeLayer.h"
#include "timeline/AeTimeline.h"

#include <sys/stat.h>

#include <cstring>
#include <functional>

using namespace AE_TL;
using namespace AeTemplateTest;

namespace {

using Sub = AeTimeline::SubTimeline;

constexpr const char *kGuidColors = "203C898C-4120-4463-9F9B-249715D41F02";
constexpr const char *kGuidAccent = "706E3F7A-C6B0-47D6-98ED-430E08D17309";
constexpr const char *kGuidTeeth = "9E6EE7DD-3B1B-4FEA-AD20-386E32B9E432";

// An exported effect object with n static float properties, all 0.
std::string exported(const char *guid, int n)
{
    std::string props;
    for (int i = 0; i < n; ++i) {
        props += std::string(i ? "," : "") + R"({"ty":3,"v":0})";
    }
    return std::string(R"({"id":")") + guid + R"(","export":1,"props":[)" + props + "]}";
}

std::string exportedColors(const char *guid)
{
    std::string props;
    for (int i = 0; i < 7; ++i) {
        props += std::string(i ? "," : "") + R"({"ty":6,"v":[0,0,0,0]})";
    }
    return std::string(R"({"id":")") + guid + R"(","export":1,"props":[)" + props + "]}";
}

std::string templateWith(const std::string &effects, const std::string &layers = "",
                         const std::string &assets = "")
{
    return R"({"fr":25,"sf":0,"ef":48,"w":64,"h":64,"assets":[)" + assets + R"(],"effects":[)"
        + effects + R"(],"layers":[)" + layers + "]}";
}

// A template folder whose description names one segment with the given template text.
std::string folderWith(const std::string &name, const std::string &segment,
                       const std::string &descriptionExtra = "")
{
    const std::string folder = tempDir() + "settings_" + name + "/";
    mkdir(folder.c_str(), 0700);
    writeAll(folder + "template.json",
             R"({"ty":3,"decode":0,"segs":[{"p":"s.json"}])" + descriptionExtra + "}");
    writeAll(folder + "s.json", segment);
    return folder;
}

float staticFloat(const AeEffect *effect, int n)
{
    AePropData record { false, 0, 0, nullptr };
    effect->GetStaticProp(n, record);
    float value = -100.0f;
    if (record.type == AePropFloat && record.value != nullptr) {
        std::memcpy(&value, record.value, 4);
    }
    return value;
}

std::vector<float> staticColor(const AeEffect *effect, int n)
{
    AePropData record { false, 0, 0, nullptr };
    effect->GetStaticProp(n, record);
    std::vector<float> value(4, -1.0f);
    if (record.type == AePropColor && record.value != nullptr) {
        std::memcpy(value.data(), record.value, 16);
    }
    return value;
}

AePropData floatRecord(float &value)
{
    return AePropData { false, AePropFloat, 4, &value };
}

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearEffectCatalog();
        registerRecordingEffects();
        for (const char *guid : { kGuidLookup, kGuidGaussianBlur, kGuidRandBlur, kGuidColors,
                                  kGuidAccent, kGuidTeeth }) {
            addEffectCatalogEntry(guid,
                                  AeEffectCatalogEntry { guid, "STANDIN", StandInEffect::Create });
        }
        registerEffectCatalog();
    }
    void TearDown() override
    {
        m_handle.Clear();
        clearCatalog();
    }

    // Sets the handle's template through a description, which also gives it its lock.
    void SetHandle(const std::string &name, const std::string &segment)
    {
        ASSERT_TRUE(
            m_handle.SetTemplate(folderWith(name, segment), "template.json", true, false, 0, 0));
        ASSERT_NE(m_handle.TimelineLock(), nullptr);
    }
    AeTimeline *Extra(const std::string &json)
    {
        auto *timeline = new AeTimeline(true, true, &m_handle, 0);
        EXPECT_GT(
            timeline->LoadTemplate("", json.c_str(), nullptr, false, false, false, nullptr, 0, 0),
            0);
        return timeline;
    }

    AeTimeline m_handle { true, false, nullptr };
};

// ---- the numbered property space ----

struct NumberRow
{
    const char *name;
    int number;
    int effect; // -1: none
    int property;
};

class PropertyNumber : public SettingsTest, public ::testing::WithParamInterface<NumberRow>
{
};

TEST_P(PropertyNumber, AddressesTheStaticPropertyOfItsEffect)
{
    // Exported effects with 2, 0 and 3 static properties.
    SetHandle("numbers",
              templateWith(exported(kGuidGaussianBlur, 2) + "," + exported(kGuidGaussianBlur, 0)
                           + "," + exported(kGuidGaussianBlur, 3)));
    ASSERT_EQ(m_handle.ExportedEffects().size(), 3u);
    float value = 7.5f;
    m_handle.SetProperty(GetParam().number, floatRecord(value));
    const int counts[3] = { 2, 0, 3 };
    for (int e = 0; e < 3; ++e) {
        for (int p = 0; p < counts[e]; ++p) {
            const bool hit = e == GetParam().effect && p == GetParam().property;
            EXPECT_EQ(staticFloat(m_handle.ExportedEffects()[e], p), hit ? 7.5f : 0.0f)
                << "effect " << e << " property " << p;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PropertyNumber,
                         ::testing::Values(NumberRow { "FirstOfFirst", 0, 0, 0 },
                                           NumberRow { "LastOfFirst", 1, 0, 1 },
                                           NumberRow { "TwoSkipsTheEmptyEffect", 2, 2, 0 },
                                           NumberRow { "LastOfThird", 4, 2, 2 },
                                           NumberRow { "FiveIsNobodys", 5, -1, -1 },
                                           NumberRow { "NegativeIsNobodys", -1, -1, -1 }),
                         [](const ::testing::TestParamInfo<NumberRow> &info) {
                             return info.param.name;
                         });

TEST_F(SettingsTest, APropertyOfAnotherTypeIsNotTaken)
{
    SetHandle("wrongtype", templateWith(exported(kGuidGaussianBlur, 1)));
    int32_t value = 3;
    m_handle.SetProperty(0, AePropData { false, AePropInt, 4, &value });
    EXPECT_EQ(staticFloat(m_handle.ExportedEffects()[0], 0), 0.0f);
}

// ---- filter strength ----

struct FilterRow
{
    const char *name;
    std::vector<int> counts; // static properties of the filter's exported effects
    std::vector<std::pair<int, int>> reached; // (effect, property) that take the ratio
};

class FilterRatio : public SettingsTest, public ::testing::WithParamInterface<FilterRow>
{
};

TEST_P(FilterRatio, EffectKTakesItAtKMinusItsFirstNumber)
{
    SetHandle("filterhandle", templateWith(exported(kGuidLookup, 1)));
    std::string effects;
    for (size_t k = 0; k < GetParam().counts.size(); ++k) {
        effects += std::string(k ? "," : "") + exported(kGuidGaussianBlur, GetParam().counts[k]);
    }
    AeTimeline *filter = Extra(templateWith(effects));
    m_handle.SetSubTimeline(Sub::Filter, filter);
    EXPECT_TRUE(m_handle.SetFilterRatio(0.25f));
    for (size_t k = 0; k < GetParam().counts.size(); ++k) {
        for (int p = 0; p < GetParam().counts[k]; ++p) {
            bool hit = false;
            for (const auto &cell : GetParam().reached) {
                hit = hit || (cell.first == static_cast<int>(k) && cell.second == p);
            }
            EXPECT_EQ(staticFloat(filter->ExportedEffects()[k], p), hit ? 0.25f : 0.0f)
                << "effect " << k << " property " << p;
        }
    }
    EXPECT_EQ(staticFloat(m_handle.ExportedEffects()[0], 0), 0.0f)
        << "the handle's own filter is not touched";
}

INSTANTIATE_TEST_SUITE_P(
    Table, FilterRatio,
    ::testing::Values(
        FilterRow { "OneEachAllReached", { 1, 1, 1 }, { { 0, 0 }, { 1, 0 }, { 2, 0 } } },
        FilterRow { "TwoThenOneOnlyTheFirst", { 2, 1 }, { { 0, 0 } } },
        FilterRow { "EmptyFirstPushesTheSecondOut", { 0, 1 }, {} },
        FilterRow { "OneThenTwoBothAtZero", { 1, 2 }, { { 0, 0 }, { 1, 0 } } }),
    [](const ::testing::TestParamInfo<FilterRow> &info) { return info.param.name; });

TEST_F(SettingsTest, FilterRatioWithoutFilterOrLockAnswersTrue)
{
    AeTimeline bare(true, false, nullptr);
    EXPECT_TRUE(bare.SetFilterRatio(0.5f));
    SetHandle("nofilter", templateWith(exported(kGuidLookup, 1)));
    EXPECT_TRUE(m_handle.SetFilterRatio(0.5f));
}

TEST_F(SettingsTest, LookupRatioGoesToTheLastExportedLookup)
{
    SetHandle("lookups",
              templateWith(exported(kGuidLookup, 1) + "," + exported(kGuidLookup, 1) + ","
                           + exported(kGuidGaussianBlur, 1)));
    m_handle.SetLookupRatio(0.6f);
    const auto &effects = m_handle.ExportedEffects();
    EXPECT_EQ(staticFloat(effects[0], 0), 0.0f);
    EXPECT_EQ(staticFloat(effects[1], 0), 0.6f);
    EXPECT_EQ(staticFloat(effects[2], 0), 0.0f);
    EXPECT_EQ(m_handle.GetFilterRatio(), 0.6f);
}

// ---- makeup ----

struct MakeupRow
{
    const char *name;
    std::function<void(AeTimeline &)> steps;
    const char *calls;
    std::vector<float> stored;
    bool enabled;
};

class MakeupForwarding : public SettingsTest, public ::testing::WithParamInterface<MakeupRow>
{
};

TEST_P(MakeupForwarding, ReachesTheFirstExportedMakeup)
{
    SetHandle("makeup", templateWith(exported(kGuidMakeup, 0) + "," + exported(kGuidMakeup, 0)));
    GetParam().steps(m_handle);
    const auto &effects = m_handle.ExportedEffects();
    auto *first = dynamic_cast<RecordingMakeup *>(effects[0]->Instance());
    auto *second = dynamic_cast<RecordingMakeup *>(effects[1]->Instance());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->calls, GetParam().calls);
    EXPECT_EQ(second->calls, "");
    const float *ratios = m_handle.MakeupRatios();
    EXPECT_EQ(std::vector<float>(ratios, ratios + 4), GetParam().stored);
    EXPECT_EQ(m_handle.MakeupEnabled(), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MakeupForwarding,
    ::testing::Values(MakeupRow { "RatioOutsideTheTypesStoresNothingButArrives",
                                  [](AeTimeline &t) { t.SetMakeupRatio(5, 0.3f); },
                                  "ratio 5 0.30; ",
                                  { 1, 1, 1, 1 },
                                  false },
                      MakeupRow { "ItemGivesTheStoredRatiosAgain",
                                  [](AeTimeline &t) {
                                      t.SetMakeupRatio(2, 0.3f);
                                      t.SetMakeupItem(2, "/m/lips.json");
                                  },
                                  "ratio 2 0.30; item 2 /m/lips.json; ratio 0 1.00; ratio 1 1.00; "
                                  "ratio 2 0.30; ratio 3 1.00; ",
                                  { 1, 1, 0.3f, 1 },
                                  true },
                      MakeupRow { "WholeConfigDoesNotReapply",
                                  [](AeTimeline &t) { t.SetMakeupItem(-1, "/m/all.json"); },
                                  "item -1 /m/all.json; ",
                                  { 1, 1, 1, 1 },
                                  true },
                      MakeupRow {
                          "EmptyWholeConfigReapplies",
                          [](AeTimeline &t) { t.SetMakeupItem(-1, nullptr); },
                          "item -1 ; ratio 0 1.00; ratio 1 1.00; ratio 2 1.00; ratio 3 1.00; ",
                          { 1, 1, 1, 1 },
                          false }),
    [](const ::testing::TestParamInfo<MakeupRow> &info) { return info.param.name; });

TEST_F(SettingsTest, MakeupWithoutMakeupEffectChangesOnlyTheStore)
{
    SetHandle("nomakeup", templateWith(exported(kGuidGaussianBlur, 1)));
    m_handle.SetMakeupItem(1, "/m/eyes.json");
    m_handle.SetMakeupRatio(1, 0.5f);
    EXPECT_FALSE(m_handle.MakeupEnabled());
    EXPECT_EQ(m_handle.MakeupRatios()[1], 0.5f);
}

// ---- face data ----

struct FaceRow
{
    const char *name;
    Sub which;
    bool reached;
};

class FacePropagation : public SettingsTest, public ::testing::WithParamInterface<FaceRow>
{
};

constexpr const char *kFaceLayer
    = R"({"id":1,"sf":0,"ef":48,"aid":"img_00","effects":[{"id":"CEC96A6F-86B2-428E-8F1B-4E9D1FA33A79"}]})";

RecordingFaceEffect *layerFaceEffect(const AeTimeline &timeline)
{
    return dynamic_cast<RecordingFaceEffect *>(
        timeline.Layers().at(0)->Effects().at(0)->Instance());
}

TEST_P(FacePropagation, ReachesTheFaceFedExtraTimelines)
{
    // A face effect in a layer and one over the whole frame.
    SetHandle("face",
              templateWith(R"({"id":")" + std::string(kGuidFaceDistort) + R"("})", kFaceLayer));
    AeTimeline *extra = Extra(templateWith("", kFaceLayer));
    m_handle.SetSubTimeline(GetParam().which, extra);
    AeFaceDetectInfo face;
    aeFaceInfoReset(face);
    face.faceCount = 2;
    face.faceRect[1].left = 17;
    m_handle.SetFaceDetectInfo(&face);

    EXPECT_EQ(std::memcmp(&m_handle.FaceInfo(), &face, sizeof face), 0);
    EXPECT_EQ(layerFaceEffect(m_handle)->lastFaceCount, 2);
    auto *wholeFrame = dynamic_cast<RecordingFaceEffect *>(m_handle.Effects().at(0)->Instance());
    EXPECT_EQ(wholeFrame->blocks, 0) << "whole-frame effects get no block here";
    EXPECT_EQ(layerFaceEffect(*extra)->blocks, GetParam().reached ? 1 : 0);
    EXPECT_EQ(extra->FaceInfo().faceCount, GetParam().reached ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, FacePropagation,
                         ::testing::Values(FaceRow { "Filter", Sub::Filter, true },
                                           FaceRow { "Sticker", Sub::Sticker, true },
                                           FaceRow { "Composite", Sub::Composite, false },
                                           FaceRow { "Music", Sub::Music, false }),
                         [](const ::testing::TestParamInfo<FaceRow> &info) {
                             return info.param.name;
                         });

TEST_F(SettingsTest, NullFaceBlockChangesNothing)
{
    SetHandle("noface", templateWith("", kFaceLayer));
    m_handle.SetFaceDetectInfo(nullptr);
    EXPECT_EQ(layerFaceEffect(m_handle)->blocks, 0);
    EXPECT_EQ(m_handle.FaceInfo().faceCount, 0);
    EXPECT_EQ(m_handle.FaceInfo().faceId[3], -1);
}

// ---- colours and texts ----

TEST_F(SettingsTest, TemplateColoursGoToTheirTargetsAndTheLyrics)
{
    const std::string effects = exportedColors(kGuidAccent) + "," + exportedColors(kGuidColors)
        + "," + exportedColors(kGuidColors) + "," + exportedColors(kGuidAccent);
    SetHandle("colours", templateWith(effects));
    AeTimeline *lyrics = Extra(templateWith(exportedColors(kGuidColors)));
    m_handle.SetLyricsTimeline(lyrics);
    const float c1[4] = { 0.1f, 0.2f, 0.3f, 1.0f };
    const float c3[4] = { 0.7f, 0.8f, 0.9f, 0.5f };
    m_handle.SetTemplateColor(c1, nullptr, c3);

    const auto &e = m_handle.ExportedEffects();
    const std::vector<float> none(4, 0.0f);
    const std::vector<float> first(c1, c1 + 4);
    const std::vector<float> third(c3, c3 + 4);
    EXPECT_EQ(staticColor(e[0], 6), third) << "the first accent target";
    EXPECT_EQ(staticColor(e[1], 1), first);
    EXPECT_EQ(staticColor(e[1], 2), none) << "no second colour given";
    EXPECT_EQ(staticColor(e[2], 1), none) << "only the first colour target";
    EXPECT_EQ(staticColor(e[3], 6), none) << "only the first accent target";
    EXPECT_EQ(staticColor(lyrics->ExportedEffects()[0], 1), first);
}

struct TextRow
{
    const char *name;
    std::function<void(AeTimeline &)> set;
    std::vector<std::pair<const char *, const char *>> texts;
};

class HostTexts : public SettingsTest, public ::testing::WithParamInterface<TextRow>
{
};

TEST_P(HostTexts, LandInTheirTextAssetsHereAndInTheMusic)
{
    std::string assets;
    for (int i = 2; i <= 9; ++i) {
        assets += std::string(i > 2 ? "," : "") + R"({"id":"tex_0)" + std::to_string(i)
            + R"(","p":"t.txt"})";
    }
    SetHandle("texts", templateWith("", "", assets));
    AeTimeline *music = Extra(templateWith("", "", R"({"id":"tex_04","p":"t.txt"})"));
    m_handle.SetSubTimeline(Sub::Music, music);
    GetParam().set(m_handle);
    AeAssetMgr &own = m_handle.Info()->Assets();
    for (const auto &text : GetParam().texts) {
        EXPECT_EQ(own.FindAsset(text.first)->text, text.second) << text.first;
    }
    if (std::string(GetParam().texts[0].first) == "tex_04") {
        EXPECT_EQ(music->Info()->Assets().FindAsset("tex_04")->text, GetParam().texts[0].second);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostTexts,
    ::testing::Values(TextRow { "UserInfo",
                                [](AeTimeline &t) { t.SetUserInfo("12:30", "ann", "bob"); },
                                { { "tex_04", "12:30" },
                                  { "tex_05", "ann" },
                                  { "tex_06", "bob" },
                                  { "tex_07", "ann" },
                                  { "tex_08", "bob" } } },
                      TextRow { "UserInfoNullIsEmpty",
                                [](AeTimeline &t) { t.SetUserInfo("x", nullptr, "b"); },
                                { { "tex_04", "x" }, { "tex_05", "" }, { "tex_08", "b" } } },
                      TextRow {
                          "SongAndArtist",
                          [](AeTimeline &t) { t.SetLyricsArtistInfo("Rain", "Lee"); },
                          { { "tex_02", "Rain" }, { "tex_09", "Rain" }, { "tex_03", "Lee" } } }),
    [](const ::testing::TestParamInfo<TextRow> &info) { return info.param.name; });

TEST_F(SettingsTest, InfoTextsAreKeptAndHandedToTheMusicAndLyrics)
{
    SetHandle("infotexts", templateWith(""));
    AeTimeline *music = Extra(templateWith(""));
    AeTimeline *lyrics = Extra(templateWith(""));
    AeTimeline *composite = Extra(templateWith(""));
    m_handle.SetSubTimeline(Sub::Music, music);
    m_handle.SetSubTimeline(Sub::Composite, composite);
    m_handle.SetLyricsTimeline(lyrics);
    m_handle.SetMusicInfo("singer", nullptr, "writer", "album");
    m_handle.SetFontDir("/fonts/");
    m_handle.SetKtvTag(3);
    m_handle.SetEditMode(0);
    for (const AeTimeline *t : { &m_handle, music }) {
        EXPECT_EQ(t->Info()->hostTexts[0], "singer");
        EXPECT_EQ(t->Info()->hostTexts[1], "");
        EXPECT_EQ(t->Info()->hostTexts[3], "album");
    }
    EXPECT_EQ(lyrics->Info()->hostTexts[0], "") << "music information is the music's only";
    for (const AeTimeline *t : { &m_handle, music, lyrics }) {
        EXPECT_EQ(t->Info()->fontFolder, "/fonts/");
        EXPECT_EQ(t->Info()->ktvTag, 3);
    }
    EXPECT_EQ(composite->Info()->ktvTag, 3);
    EXPECT_EQ(composite->Info()->fontFolder, "");
    EXPECT_EQ(m_handle.Info()->editMode, 0);
    EXPECT_EQ(music->Info()->editMode, 1) << "the edit mode goes to the tail only";
}

// ---- the user card ----

struct CardRow
{
    const char *name;
    const char *card;
    std::vector<std::pair<const char *, const char *>> texts;
    std::vector<std::pair<const char *, const char *>> pictures;
};

class UserCard : public SettingsTest, public ::testing::WithParamInterface<CardRow>
{
};

const char *const kCardAssets = R"({"id":"txt_id_00","p":"a.txt"},{"id":"txt_rq_01","p":"a.txt"},
    {"id":"txt_gm_00","p":"a.txt"},{"id":"txt_fmgs_00","p":"a.txt"},{"id":"img_bq_01","p":"a.png"},
    {"id":"img_fb_00","p":"a.png"},{"id":"img_gst_00","p":"a.png"},{"id":"img_xq_02","p":"a.png"},
    {"id":"img_ys_00","p":"a.png"})";

TEST_P(UserCard, WritesItsTextsAndPictures)
{
    SetHandle("card", templateWith("", "", kCardAssets));
    EXPECT_TRUE(m_handle.SetTemplateInfo(GetParam().card, false));
    AeAssetMgr &assets = m_handle.Info()->Assets();
    for (const auto &text : GetParam().texts) {
        EXPECT_EQ(assets.FindAsset(text.first)->text, text.second) << text.first;
    }
    for (const auto &picture : GetParam().pictures) {
        EXPECT_EQ(assets.GetAssetPath(picture.first), picture.second) << picture.first;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, UserCard,
    ::testing::Values(
        CardRow { "ReasonSevenStillWritesNameAndInputs",
                  R"({"username":"ann","reason":7,"moodPic":"/p/m.png",
                      "inputs":[{"songName":"Rain","textHolder1Background":"/p/y.png"},
                                {"generateDate":"May 1","pic":"/p/b.png"}]})",
                  { { "txt_id_00", "ann" }, { "txt_gm_00", "Rain" }, { "txt_rq_01", "May 1" } },
                  { { "img_bq_01", "/p/b.png" },
                    { "img_ys_00", "/p/y.png" },
                    { "img_fb_00", "a.png" } } },
        CardRow { "ReasonMissingMeansMood",
                  R"({"moodPic":"/p/m.png"})",
                  {},
                  { { "img_fb_00", "/p/m.png" } } },
        CardRow { "ScenesTakeTheSharedSlots",
                  R"({"reason":2,"scenesPic":"/p/s.png","scenesName":"Park","singerName":"x"})",
                  { { "txt_fmgs_00", "Park" } },
                  { { "img_gst_00", "/p/s.png" } } },
        CardRow { "SingerTakesTheSharedSlots",
                  R"({"reason":3,"singerPic":"/p/g.png","singerName":"Lee"})",
                  { { "txt_fmgs_00", "Lee" } },
                  { { "img_gst_00", "/p/g.png" } } },
        CardRow { "DaysNeedBothDayAndPicture",
                  R"({"reason":0,"daysInWeek":[{"dayInWeek":3,"moodPic":"/p/w.png"},
                      {"dayInWeek":3},{"moodPic":"/p/z.png"}]})",
                  {},
                  { { "img_xq_02", "/p/w.png" } } }),
    [](const ::testing::TestParamInfo<CardRow> &info) { return info.param.name; });

TEST_F(SettingsTest, UserCardFromAFileAndBadInput)
{
    SetHandle("cardfile", templateWith("", "", kCardAssets));
    const std::string path = tempDir() + "settings_card.json";
    writeAll(path, R"({"username":"from file"})");
    EXPECT_TRUE(m_handle.SetTemplateInfo(path.c_str(), true));
    EXPECT_EQ(m_handle.Info()->Assets().FindAsset("txt_id_00")->text, "from file");

    LogCapture log;
    EXPECT_FALSE(m_handle.SetTemplateInfo((tempDir() + "settings_nowhere.json").c_str(), true));
    EXPECT_FALSE(m_handle.SetTemplateInfo(R"({"username":)", false));
    EXPECT_FALSE(m_handle.SetTemplateInfo(nullptr, false));
    EXPECT_TRUE(log.Contains("user card not read"));
    EXPECT_TRUE(log.Contains("user card does not parse"));
    EXPECT_EQ(m_handle.Info()->Assets().FindAsset("txt_id_00")->text, "from file");

    AeTimeline bare(true, false, nullptr);
    EXPECT_FALSE(bare.SetTemplateInfo(R"({"username":"x"})", false)) << "no record";
}

// ---- lyrics language ----

struct LanguageRow
{
    const char *name;
    int language;
    bool hasEx;
    bool hasNo;
    const char *chosen;
};

class LyricsLanguage : public SettingsTest, public ::testing::WithParamInterface<LanguageRow>
{
};

TEST_P(LyricsLanguage, ChoosesTheLyricsTemplate)
{
    const LanguageRow &row = GetParam();
    std::string extra = R"(,"lyrics_tp":"plain.json")";
    extra += row.hasEx ? R"(,"lyrics_tpex":"ex.json")" : "";
    extra += row.hasNo ? R"(,"lyrics_tpno":"no.json")" : "";
    const std::string folder = folderWith(std::string("lang_") + row.name, templateWith(""), extra);
    for (const char *file : { "plain.json", "ex.json", "no.json" }) {
        writeAll(folder + file,
                 R"({"fr":24,"sf":0,"ef":)"
                     + std::to_string(10 + static_cast<int>(std::strlen(file)))
                     + R"(,"layers":[]})");
    }
    ASSERT_TRUE(m_handle.SetTemplate(folder, "template.json", true, false, 0, 0));
    m_handle.SetLyricsLanguage(row.language);
    EXPECT_EQ(m_handle.Info()->lyricsLanguage, row.language);
    EXPECT_EQ(m_handle.Info()->lyricsTemplateInUse, row.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LyricsLanguage,
    ::testing::Values(LanguageRow { "OneWithEx", 1, true, true, "ex.json" },
                      LanguageRow { "OneWithoutEx", 1, false, true, "plain.json" },
                      LanguageRow { "TwoWithNo", 2, true, true, "no.json" },
                      LanguageRow { "MinusOneWithNo", -1, false, true, "no.json" },
                      LanguageRow { "ZeroIsPlain", 0, true, true, "plain.json" },
                      LanguageRow { "TwoWithoutNo", 2, true, false, "plain.json" }),
    [](const ::testing::TestParamInfo<LanguageRow> &info) { return info.param.name; });

// ---- layers ----

constexpr const char *kTwoLayers = R"({"id":1,"sf":10,"ef":30,"offset":2,"aid":"img_00","effects":[
           {"id":"9E6EE7DD-3B1B-4FEA-AD20-386E32B9E432"},
           {"id":"CEC96A6F-86B2-428E-8F1B-4E9D1FA33A79"}]},
         {"id":2,"sf":0,"ef":48,"aid":"img_00","effects":[]})";

TEST_F(SettingsTest, LayerVolumeTakesAnIntOnlyAndIsLogged)
{
    SetHandle("volume", templateWith("", kTwoLayers));
    const AeLayer *layer = m_handle.Layers()[0];
    float wrong = 5.0f;
    m_handle.SetLayerProperty("img_00", 0, floatRecord(wrong));
    EXPECT_EQ(layer->Volume(), 0);
    LogCapture log;
    int32_t volume = 40;
    m_handle.SetLayerProperty("img_00", 0, AePropData { false, AePropInt, 4, &volume });
    EXPECT_EQ(layer->Volume(), 40);
    EXPECT_TRUE(layer->IsStreamed());
    EXPECT_EQ(m_handle.Layers()[1]->Volume(), 0) << "the first layer with the id only";
    EXPECT_TRUE(log.Contains("AE_SetVolume to layer: img_00, value: 40"));
    m_handle.SetLayerProperty("nobody", 0, AePropData { false, AePropInt, 4, &volume });
}

TEST_F(SettingsTest, LayerTimesWrittenBackAsReadLeaveTheLayerWhereItWas)
{
    SetHandle("times", templateWith("", kTwoLayers));
    const AeLayer *layer = m_handle.Layers()[0];
    int64_t times[3] = { 0, 0, 0 };
    AePropData record { false, 16, sizeof times, times };
    m_handle.GetLayerProperty("img_00", 1, record);
    m_handle.SetLayerProperty("img_00", 1, record);
    EXPECT_EQ(layer->StartFrame(), 10);
    EXPECT_EQ(layer->EndFrame(), 30);
    EXPECT_EQ(layer->Offset(), 2);

    // 25 fps: 500 ms is frame 12, 1000 ms frame 25, -250 ms an offset of 6.
    int64_t moved[3] = { 500, 1000, -250 };
    m_handle.SetLayerProperty("img_00", 1, AePropData { false, 16, sizeof moved, moved });
    EXPECT_EQ(layer->StartFrame(), 12);
    EXPECT_EQ(layer->EndFrame(), 25);
    EXPECT_EQ(layer->Offset(), 6);

    // A record too short for three times is refused.
    m_handle.SetLayerProperty("img_00", 1, AePropData { false, 16, 16, moved });
    int64_t far[3] = { 2000, 2000, 0 };
    m_handle.SetLayerProperty("img_00", 1, AePropData { false, 16, 16, far });
    EXPECT_EQ(layer->StartFrame(), 12);
}

TEST_F(SettingsTest, LayerEffectSwitches)
{
    SetHandle("switches", templateWith("", kTwoLayers));
    const AeLayer *layer = m_handle.Layers()[0];
    EXPECT_TRUE(m_handle.SetLayerEffectEnable("img_00", 1, false));
    EXPECT_FALSE(layer->Effects()[1]->IsEnabled());
    EXPECT_FALSE(m_handle.SetLayerEffectEnable("img_00", 2, false));
    EXPECT_FALSE(m_handle.SetLayerEffectEnable("nobody", 0, false));
    // By kind: only the first effect counts, and it is teeth (kind 0), not face shaping.
    EXPECT_FALSE(m_handle.SetLayerEffectEnableById("img_00", 1, false));
    EXPECT_TRUE(m_handle.SetLayerEffectEnableById("img_00", 0, false));
    EXPECT_FALSE(layer->Effects()[0]->IsEnabled());
    EXPECT_FALSE(m_handle.SetLayerEffectEnableById("img_00", 7, true));
}

// ---- assets ----

struct ReplaceRow
{
    const char *name;
    const char *id;
    bool answer;
    const char *ownPath;
    const char *musicPath;
};

class ReplaceAssetFallThrough : public SettingsTest,
                                public ::testing::WithParamInterface<ReplaceRow>
{
};

TEST_P(ReplaceAssetFallThrough, OwnAssetsFirstThenTheMusic)
{
    SetHandle("replace",
              templateWith("", "", R"({"id":"img_00","p":"a.png"},{"id":"img_01","p":"b.png"})"));
    AeTimeline *music
        = Extra(templateWith("", "", R"({"id":"img_00","p":"m.png"},{"id":"img_02","p":"c.png"})"));
    m_handle.SetSubTimeline(Sub::Music, music);
    EXPECT_EQ(m_handle.ReplaceAsset(GetParam().id, "/new.png"), GetParam().answer);
    EXPECT_EQ(m_handle.Info()->Assets().GetAssetPath("img_00"), GetParam().ownPath);
    EXPECT_EQ(music->Info()->Assets().GetAssetPath(GetParam().id), GetParam().musicPath);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceAssetFallThrough,
    ::testing::Values(ReplaceRow { "OwnAssetStopsThere", "img_00", true, "/new.png", "m.png" },
                      ReplaceRow { "MusicOnly", "img_02", true, "a.png", "/new.png" },
                      ReplaceRow { "Nobody", "img_09", false, "a.png", "" }),
    [](const ::testing::TestParamInfo<ReplaceRow> &info) { return info.param.name; });

TEST_F(SettingsTest, ReplaceAssetWithoutRecordOrIdAnswersFalse)
{
    AeTimeline bare(true, false, nullptr);
    EXPECT_FALSE(bare.ReplaceAsset("img_00", "/x.png"));
    SetHandle("replacenull", templateWith("", "", R"({"id":"img_00","p":"a.png"})"));
    EXPECT_FALSE(m_handle.ReplaceAsset(nullptr, "/x.png"));
    EXPECT_FALSE(m_handle.ReplaceAsset("img_00", nullptr));
}

// ---- length ----

struct LengthRow
{
    const char *name;
    int type;
    int64_t value;
    int endFrame;
    int length;
};

class TimelineLength : public SettingsTest, public ::testing::WithParamInterface<LengthRow>
{
};

TEST_P(TimelineLength, SetsTheEndHereAndInTheMusic)
{
    SetHandle("length", R"({"fr":24,"sf":4,"ef":48,"layers":[]})");
    AeTimeline *music = Extra(R"({"fr":24,"sf":0,"ef":10,"layers":[]})");
    m_handle.SetSubTimeline(Sub::Music, music);
    m_handle.SetTimelineLength(GetParam().type, GetParam().value);
    EXPECT_EQ(m_handle.Info()->endFrame, GetParam().endFrame);
    EXPECT_EQ(m_handle.Info()->length, GetParam().length);
    if (GetParam().type == 1 || GetParam().type == 2) {
        EXPECT_EQ(music->Info()->endFrame, GetParam().endFrame);
        EXPECT_EQ(music->Info()->length, GetParam().endFrame);
    } else {
        EXPECT_EQ(music->Info()->endFrame, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TimelineLength,
                         ::testing::Values(LengthRow { "Milliseconds", 1, 1000, 24, 20 },
                                           LengthRow { "MillisecondsTruncated", 1, 1030, 24, 20 },
                                           LengthRow { "Frames", 2, 100, 100, 96 },
                                           LengthRow { "OtherTypeNothing", 3, 100, 48, 44 }),
                         [](const ::testing::TestParamInfo<LengthRow> &info) {
                             return info.param.name;
                         });

// ---- touch ----

TEST_F(SettingsTest, TouchGoesToTheGlobalStateOfTheHandleOnly)
{
    SetHandle("touch", templateWith(""));
    const float points[6] = { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f };
    m_handle.TouchEvent(points, 3, 1, 0);
    m_handle.TouchStrength(90.0f, 0.2f);
    AeGlobalState *state = m_handle.GetGlobalState();
    AeTouchPoint current[2] = {};
    int count = 0;
    int action = 0;
    state->GetTouchPoints(current, count, action);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(action, 1);
    EXPECT_EQ(current[1].x, 3.0f);
    EXPECT_EQ(current[1].y, 4.0f);
    float a = 0.0f;
    float b = 0.0f;
    state->GetTouchStrength(a, b);
    EXPECT_EQ(a, 90.0f);
    EXPECT_EQ(b, 0.2f);

    AeTimeline *extra = Extra(templateWith(""));
    m_handle.SetSubTimeline(Sub::Music, extra);
    extra->TouchStrength(1.0f, 1.0f);
    state->GetTouchStrength(a, b);
    EXPECT_EQ(a, 90.0f) << "an extra timeline has no global state of its own";
}

} // namespace
