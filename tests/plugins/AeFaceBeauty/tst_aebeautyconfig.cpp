// beauty.json of the teeth and edge effects: the uv layout and the picture names, what a
// bad file leaves alone, and names that would leave the effect folder.
#include "effects/AeBeautyConfig.h"
#include "engine/AeLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

// Writes a small beauty.json into a fresh temporary folder, reads it over a config that already
// holds values, and checks which fields were replaced. Log lines are collected in memory while a
// test runs, so refused names can be checked by their message. A failed read must leave the
// earlier values, while a successful one replaces them all, including those whose keys are absent.
class BeautyConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string of its
        // own.
        std::string pattern = ::testing::TempDir() + "aebeautyXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // The slash is needed because file names are appended to the folder directly.
        m_folder = pattern + "/";
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        setLogSink([this](const char *line) { m_log.emplace_back(line); });
    }
    void TearDown() override
    {
        setLogSink(nullptr);
        std::system(("rm -rf '" + m_folder + "'").c_str());
    }
    void Write(const std::string &text)
    {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the reader opens it. Truncation lets one test write several files in turn.
        std::ofstream(m_folder + "beauty.json", std::ios::trunc) << text;
    }
    bool Logged(const std::string &text) const
    {
        for (const std::string &line : m_log) {
            // A substring is enough, so rows need not repeat the whole log line.
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::string m_folder;
    std::vector<std::string> m_log;
};

// Builds a JSON array of rising numbers: numbers(3, 1.0f) gives [1.000000,2.000000,3.000000], and
// a count of 0 gives an empty array.
std::string numbers(int count, float first)
{
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
        text += (i > 0 ? "," : "") + std::to_string(first + i);
    }
    return text + "]";
}

// What an earlier read left: a bad file must not change it.
AeBeautyConfig earlier()
{
    AeBeautyConfig config;
    config.hasUvPoints = true;
    config.uvPoints[0] = 0.25f;
    config.model = "old.png";
    config.mapTeeth = "oldmap.png";
    return config;
}

} // namespace

// One file and the state expected after reading it over earlier(). A failed read therefore expects
// the old names and 0.25.
struct ConfigRow
{
    const char *name;
    const char *text; // null: no file
    bool read;
    const char *model;
    const char *mapTeeth;
    bool hasUv;
    float uv0;
    // The last of the 150 numbers; together with uv0 it checks both ends of the layout.
    float uv149;
    // Null means the log is not checked, not that it must be empty.
    const char *logged;
};

void PrintTo(const ConfigRow &row, std::ostream *out)
{
    *out << row.name;
}

class BeautyConfigRows : public BeautyConfigTest, public ::testing::WithParamInterface<ConfigRow>
{
};

TEST_P(BeautyConfigRows, ReadsWhatTheFileSays)
{
    const ConfigRow &row = GetParam();
    if (row.text != nullptr) {
        Write(row.text);
    }
    // Starting from non-empty values separates a field that was cleared from one that was left
    // alone: after NamesOnly, hasUvPoints has gone from true to false and uvPoints[0] from 0.25 to
    // 0.
    AeBeautyConfig config = earlier();
    EXPECT_EQ(readBeautyConfig(m_folder, config), row.read);
    EXPECT_EQ(config.model, row.model);
    EXPECT_EQ(config.mapTeeth, row.mapTeeth);
    EXPECT_EQ(config.hasUvPoints, row.hasUv);
    EXPECT_FLOAT_EQ(config.uvPoints[0], row.uv0);
    EXPECT_FLOAT_EQ(config.uvPoints[149], row.uv149);
    if (row.logged != nullptr) {
        EXPECT_TRUE(Logged(row.logged)) << row.logged;
    }
}

// The first three rows fail and keep the old state. An empty uvpoints array still counts as a
// layout, of zeros. A path with ".." is accepted and kept as written while it stays inside the
// folder; one that climbs out is emptied and logged, yet the read succeeds and the other name is
// still taken. A name of the wrong type reads as empty.
INSTANTIATE_TEST_SUITE_P(
    Files, BeautyConfigRows,
    ::testing::Values(
        ConfigRow { "NoFile", nullptr, false, "old.png", "oldmap.png", true, 0.25f, 0.0f, nullptr },
        ConfigRow { "NotJson", "{\"model\": ", false, "old.png", "oldmap.png", true, 0.25f, 0.0f,
                    nullptr },
        ConfigRow { "NotAnObject", "[1, 2]", false, "old.png", "oldmap.png", true, 0.25f, 0.0f,
                    nullptr },
        ConfigRow { "NamesOnly", R"({"model":"mask.png","mapteeth":"map.png"})", true, "mask.png",
                    "map.png", false, 0.0f, 0.0f, nullptr },
        ConfigRow { "KeysInAnyCase", R"({"Model":"m.png","MAPTEETH":"t.png","UvPoints":[0.5]})",
                    true, "m.png", "t.png", true, 0.5f, 0.0f, nullptr },
        ConfigRow { "MissingKeysLeaveNamesEmpty", R"({"uvpoints":[]})", true, "", "", true, 0.0f,
                    0.0f, nullptr },
        ConfigRow { "ModelInASubfolder", R"({"model":"pics/../mask.png"})", true,
                    "pics/../mask.png", "", false, 0.0f, 0.0f, nullptr },
        ConfigRow { "ModelClimbsOut", R"({"model":"../other/mask.png","mapteeth":"map.png"})", true,
                    "", "map.png", false, 0.0f, 0.0f, "\"model\" refused" },
        ConfigRow { "TableClimbsOutBackslashed", R"({"mapteeth":"..\\..\\map.png"})", true, "", "",
                    false, 0.0f, 0.0f, "\"mapteeth\" refused" },
        ConfigRow { "NameNotAText", R"({"model":5})", true, "", "", false, 0.0f, 0.0f, nullptr }));

TEST_F(BeautyConfigTest, UvPointsTakeTheFirst150NumbersAndZeroFillTheRest)
{
    const struct
    {
        const char *name;
        int count;
        float at0;
        float at99;
        float at149;
    } rows[] = {
        { "Exactly150", 150, 1.0f, 100.0f, 150.0f },
        { "MoreThan150", 160, 1.0f, 100.0f, 150.0f },
        { "Fewer", 100, 1.0f, 100.0f, 0.0f },
    };
    for (const auto &row : rows) {
        // The numbers start at 1, so element i holds i + 1: index 99 holds 100 and index 149 holds
        // 150. With 160 numbers, 151 to 160 are dropped.
        Write("{\"uvpoints\":" + numbers(row.count, 1.0f) + "}");
        // A fresh config for each row keeps one row's numbers out of the next.
        AeBeautyConfig config = earlier();
        ASSERT_TRUE(readBeautyConfig(m_folder, config)) << row.name;
        EXPECT_TRUE(config.hasUvPoints) << row.name;
        EXPECT_FLOAT_EQ(config.uvPoints[0], row.at0) << row.name;
        EXPECT_FLOAT_EQ(config.uvPoints[99], row.at99) << row.name;
        EXPECT_FLOAT_EQ(config.uvPoints[149], row.at149) << row.name;
    }
}

TEST_F(BeautyConfigTest, AnElementThatIsNoNumberReadsAsZeroAndKeepsThePairsInPlace)
{
    // If bad elements were skipped instead, 0.3 would slide from index 2 to index 1 and turn from
    // the first half of a pair into the second half.
    Write(R"({"uvpoints":[0.1, "x", 0.3, null, 0.5]})");
    AeBeautyConfig config;
    ASSERT_TRUE(readBeautyConfig(m_folder, config));
    EXPECT_FLOAT_EQ(config.uvPoints[0], 0.1f);
    EXPECT_FLOAT_EQ(config.uvPoints[1], 0.0f);
    EXPECT_FLOAT_EQ(config.uvPoints[2], 0.3f);
    EXPECT_FLOAT_EQ(config.uvPoints[3], 0.0f);
    EXPECT_FLOAT_EQ(config.uvPoints[4], 0.5f);
}
