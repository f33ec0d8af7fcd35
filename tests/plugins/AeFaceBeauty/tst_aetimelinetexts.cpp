// Colours and texts the host gives a timeline: template colours, user, song and music
// information, the font folder, the user card and the lyrics template a language chooses.
#include "support/AeSettingsTestSupport.h"
#include "timeline/AeAssetMgr.h"

#include <functional>

using namespace AeSettingsTest;

namespace {

// ---- colours and texts ----

TEST_F(SettingsTest, TemplateColoursGoToTheirTargetsAndTheLyrics)
{
    // The order accent, colours, colours, accent gives each kind of target a second copy. Entries
    // 0 and 1 of the exported list are expected to take the colours, while 2 and 3 have to stay
    // untouched.
    const std::string effects = exportedColors(kGuidAccent) + "," + exportedColors(kGuidColors)
        + "," + exportedColors(kGuidColors) + "," + exportedColors(kGuidAccent);
    SetHandle("colours", templateWith(effects));
    // The lyrics timeline is attached before any colour is set, so the last expectation shows that
    // SetTemplateColor passes the colours on.
    AeTimeline *lyrics = Extra(templateWith(exportedColors(kGuidColors)));
    m_handle.SetLyricsTimeline(lyrics);
    const float c1[4] = { 0.1f, 0.2f, 0.3f, 1.0f };
    const float c3[4] = { 0.7f, 0.8f, 0.9f, 0.5f };
    // Parameters 1 and 2 of the colours effect stand for the first and second colour, parameter 6
    // of the accent effect for the third. The null in the middle has to leave parameter 2 at its
    // four zeros.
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
    // The host call under test. It runs on m_handle alone, so a text found in the music timeline
    // got there by being passed on.
    std::function<void(AeTimeline &)> set;
    // Pairs of asset id and expected text. The first pair also decides whether the music timeline
    // is checked, so its position matters.
    std::vector<std::pair<const char *, const char *>> texts;
};

class HostTexts : public SettingsTest, public ::testing::WithParamInterface<TextRow>
{
};

TEST_P(HostTexts, LandInTheirTextAssetsHereAndInTheMusic)
{
    std::string assets;
    // Builds the ids tex_02 to tex_09, with a comma before each item except the first. The id has
    // a fixed zero before the number, so the loop has to stay within single digits.
    for (int i = 2; i <= 9; ++i) {
        assets += std::string(i > 2 ? "," : "") + R"({"id":"tex_0)" + std::to_string(i)
            + R"(","p":"t.txt"})";
    }
    SetHandle("texts", templateWith("", "", assets));
    // The music template holds only tex_04, which is therefore the one text that can be compared
    // there.
    AeTimeline *music = Extra(templateWith("", "", R"({"id":"tex_04","p":"t.txt"})"));
    m_handle.SetSubTimeline(Sub::Music, music);
    GetParam().set(m_handle);
    AeAssetMgr &own = m_handle.Info()->Assets();
    for (const auto &text : GetParam().texts) {
        EXPECT_EQ(own.FindAsset(text.first)->text, text.second) << text.first;
    }
    // Both user information rows begin with tex_04 and are checked in the music as well. The song
    // row begins with tex_02 and skips this step. Moving another pair to the front of a row would
    // drop the check without a failure.
    if (std::string(GetParam().texts[0].first) == "tex_04") {
        EXPECT_EQ(music->Info()->Assets().FindAsset("tex_04")->text, GetParam().texts[0].second);
    }
}

// Names are expected in two assets each: "ann" in tex_05 and tex_07, "bob" in tex_06 and tex_08.
// The song title likewise goes to tex_02 and tex_09, the artist to tex_03 only.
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
    // The second argument is null on purpose: its slot, hostTexts[1], has to read as an empty
    // string, and the later arguments must keep their own positions, with "album" in slot 3.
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
    // The composite timeline receives the tag but not the font folder, unlike the music and the
    // lyrics, which receive both.
    EXPECT_EQ(composite->Info()->ktvTag, 3);
    EXPECT_EQ(composite->Info()->fontFolder, "");
    // The call passes 0 because a timeline it does not reach reads 1, as the music does below.
    // With 1 the two cases would look the same.
    EXPECT_EQ(m_handle.Info()->editMode, 0);
    EXPECT_EQ(music->Info()->editMode, 1) << "the edit mode goes to the tail only";
}

// ---- the user card ----

struct CardRow
{
    const char *name;
    // The card as JSON text. The test passes false as the second argument of SetTemplateInfo,
    // which makes the string the card itself instead of a path.
    const char *card;
    std::vector<std::pair<const char *, const char *>> texts;
    // Pairs of asset id and expected path. A picture that must not be replaced is listed with the
    // template's own "a.png".
    std::vector<std::pair<const char *, const char *>> pictures;
};

class UserCard : public SettingsTest, public ::testing::WithParamInterface<CardRow>
{
};

// One asset for each slot that the rows below name. A new row that expects another id needs that
// id added here, since the test dereferences the result of FindAsset directly.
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

// With reason 7 moodPic is ignored and img_fb_00 keeps "a.png", while a card without a reason
// writes it. The scenes row carries a singerName too, which must not displace "Park" in the shared
// text. In the last row day 3 belongs to img_xq_02, and the following entry for day 3 without a
// picture must not undo "/p/w.png".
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
    // Passing true makes the first argument a path, so the card is read from the file just
    // written.
    EXPECT_TRUE(m_handle.SetTemplateInfo(path.c_str(), true));
    EXPECT_EQ(m_handle.Info()->Assets().FindAsset("txt_id_00")->text, "from file");

    // Capturing starts after the successful read, so the messages looked for below come from the
    // failing calls.
    LogCapture log;
    EXPECT_FALSE(m_handle.SetTemplateInfo((tempDir() + "settings_nowhere.json").c_str(), true));
    // The JSON stops right after a colon, which makes it text that is present but cannot be
    // parsed.
    EXPECT_FALSE(m_handle.SetTemplateInfo(R"({"username":)", false));
    EXPECT_FALSE(m_handle.SetTemplateInfo(nullptr, false));
    EXPECT_TRUE(log.Contains("user card not read"));
    EXPECT_TRUE(log.Contains("user card does not parse"));
    // A refused card leaves the texts of the last good one in place.
    EXPECT_EQ(m_handle.Info()->Assets().FindAsset("txt_id_00")->text, "from file");

    // No template has been loaded into this timeline, so even a well-formed card has nowhere to go
    // and the call reports false.
    AeTimeline bare(true, false, nullptr);
    EXPECT_FALSE(bare.SetTemplateInfo(R"({"username":"x"})", false)) << "no record";
}

// ---- lyrics language ----

struct LanguageRow
{
    const char *name;
    int language;
    // The two flags say whether the template names an "ex" and a "no" lyrics file. They do not
    // affect which files exist on disk.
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
    // The plain lyrics file is named in every row, as the one to fall back on. Each piece starts
    // with a comma so that the optional ones can be appended in any combination.
    std::string extra = R"(,"lyrics_tp":"plain.json")";
    extra += row.hasEx ? R"(,"lyrics_tpex":"ex.json")" : "";
    extra += row.hasNo ? R"(,"lyrics_tpno":"no.json")" : "";
    const std::string folder = folderWith(std::string("lang_") + row.name, templateWith(""), extra);
    // All three files are written whatever the flags say, so the choice can depend only on the
    // language and the template's keys, not on a file that is absent.
    for (const char *file : { "plain.json", "ex.json", "no.json" }) {
        writeAll(folder + file,
                 R"({"fr":24,"sf":0,"ef":)"
                     + std::to_string(10 + static_cast<int>(std::strlen(file)))
                     + R"(,"layers":[]})");
    }
    // The template has to be loaded before the language is set, and an ASSERT is used because the
    // lines below dereference Info().
    ASSERT_TRUE(m_handle.SetTemplate(folder, "template.json", true, false, 0, 0));
    m_handle.SetLyricsLanguage(row.language);
    EXPECT_EQ(m_handle.Info()->lyricsLanguage, row.language);
    EXPECT_EQ(m_handle.Info()->lyricsTemplateInUse, row.chosen);
}

// Language 1 asks for the "ex" file, 2 and -1 for the "no" file, and 0 for the plain one even when
// both others are named. If the wanted key is absent the result is plain.json, never the other
// special file: language 1 without "ex" ignores "no".
INSTANTIATE_TEST_SUITE_P(
    Table, LyricsLanguage,
    ::testing::Values(LanguageRow { "OneWithEx", 1, true, true, "ex.json" },
                      LanguageRow { "OneWithoutEx", 1, false, true, "plain.json" },
                      LanguageRow { "TwoWithNo", 2, true, true, "no.json" },
                      LanguageRow { "MinusOneWithNo", -1, false, true, "no.json" },
                      LanguageRow { "ZeroIsPlain", 0, true, true, "plain.json" },
                      LanguageRow { "TwoWithoutNo", 2, true, false, "plain.json" }),
    [](const ::testing::TestParamInfo<LanguageRow> &info) { return info.param.name; });

} // namespace
