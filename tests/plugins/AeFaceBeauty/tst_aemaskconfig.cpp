// mask.json of the face masks: what each mesh needs of "uvpoints" and "idx" (a file that
// would make GL read past a buffer is refused with a log line), the pictures and their
// frame times, and picture names that would leave the effect folder.
#include "effects/AeMaskConfig.h"
#include "engine/AeLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

// Joins the copies with commas and adds no brackets, so the caller writes the array around them.
// The value may be any JSON fragment: the ten-picture row repeats a whole picture object 12 times
// with it.
std::string numbers(int count, const std::string &value = "0.5")
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += (i == 0 ? "" : ",") + value;
    }
    return out;
}

// One mask.json text and what reading it must give. The four counts are compared for accepted rows
// only, so a refused row leaves them at zero.
struct ConfigRow
{
    const char *name;
    AeMaskMesh mesh;
    std::string text;
    bool accepted;
    // On an accepted row "" demands an empty log; on a refused row it only means that the log is
    // not looked at, as in NotJson.
    const char *logged; // a piece of a log line, or ""
    // Counts single numbers, not points: 150 numbers are 75 x, y pairs.
    int uvNumbers = 0; // accepted files
    int indices = 0;
    int pictures = 0;
    int firstPictureFrames = 0; // "s" of the first picture as kept
};
// gtest finds this by argument lookup and prints the row's name in a failure instead of the bytes
// of the struct.
void PrintTo(const ConfigRow &row, std::ostream *os)
{
    *os << row.name;
}

const std::string kPicture = R"("path":[{"p":"a.png"}])";
// 438 numbers are 219 points, so 218 is the highest index that "idx" may name.
const std::string kCutoutUv = R"("uvpoints":[)" + numbers(438) + "]";

class MaskConfig : public ::testing::TestWithParam<ConfigRow>
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique name over the six X characters in place, hence a writable
        // string that ends in them.
        std::string pattern = ::testing::TempDir() + "aemaskXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // The slash belongs to the folder name from here on, because file names are appended to it
        // directly.
        m_folder = pattern + "/";
        // The sink holds this fixture's address, so TearDown has to take it out before the fixture
        // is destroyed.
        setLogSink([this](const char *line) { m_log.emplace_back(line); });
    }
    void TearDown() override
    {
        setLogSink(nullptr);
        std::system(("rm -rf '" + m_folder + "'").c_str());
    }
    bool Logged(const std::string &text) const
    {
        for (const std::string &line : m_log) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::string m_folder;
    std::vector<std::string> m_log;
};

TEST_P(MaskConfig, ReadsWhatTheMeshCanDraw)
{
    const ConfigRow &row = GetParam();
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // readMaskConfig opens the file.
    std::ofstream(m_folder + "mask.json") << row.text;
    AeMaskConfig config;
    // An accepted file has to replace this entry, not add to it: rows with one picture expect a
    // size of 1, not 2.
    config.pictures.resize(1); // what a refused file must leave alone
    EXPECT_EQ(readMaskConfig(m_folder, row.mesh, config), row.accepted);
    if (*row.logged != '\0') {
        EXPECT_TRUE(Logged(row.logged)) << row.logged;
    } else if (row.accepted) {
        // The streamed part runs only when the check fails, that is when the log has a line, so
        // front() never meets an empty vector.
        EXPECT_TRUE(m_log.empty()) << m_log.front();
    }
    if (!row.accepted) {
        EXPECT_EQ(config.pictures.size(), 1u);
        return;
    }
    EXPECT_EQ(int(config.uvPoints.size()), row.uvNumbers);
    EXPECT_EQ(int(config.indices.size()), row.indices);
    EXPECT_EQ(int(config.pictures.size()), row.pictures);
    if (!config.pictures.empty()) {
        EXPECT_EQ(config.pictures[0].frames, row.firstPictureFrames);
    }
}

// CutoutLayoutAndTriangles lists seven indices and keeps six, as only whole triangles count, and
// its 218 is the last point that exists. IdxPastTheMeshRefused goes one further, to 219. A dropped
// picture still takes up an entry: those rows expect one picture with 0 frames, beside an accepted
// file.
INSTANTIATE_TEST_SUITE_P(
    Table, MaskConfig,
    ::testing::Values(
        ConfigRow { "ContourTakesTheFirst150", AeMaskMesh::Contour,
                    R"({"uvpoints":[)" + numbers(160) + "]," + kPicture + "}", true, "", 150, 0,
                    1 },
        ConfigRow { "ContourShortUvRefused", AeMaskMesh::Contour,
                    R"({"uvpoints":[)" + numbers(149) + "]," + kPicture + "}", false,
                    "\"uvpoints\" holds 149 numbers, the mesh needs 150" },
        ConfigRow { "ContourWithoutUvRefused", AeMaskMesh::Contour, "{" + kPicture + "}", false,
                    "\"uvpoints\" holds 0 numbers" },
        ConfigRow { "CutoutLayoutAndTriangles", AeMaskMesh::Cutout,
                    "{" + kCutoutUv + R"(,"idx":[0,1,218,3,4,5,7],)" + kPicture + "}", true, "",
                    438, 6, 1 },
        ConfigRow { "CutoutShortUvRefused", AeMaskMesh::Cutout,
                    R"({"uvpoints":[)" + numbers(437) + R"(],"idx":[0,1,2],)" + kPicture + "}",
                    false, "the mesh needs 438" },
        ConfigRow { "IdxPastTheMeshRefused", AeMaskMesh::Cutout,
                    "{" + kCutoutUv + R"(,"idx":[0,1,219],)" + kPicture + "}", false,
                    "\"idx\" names point 219, the mesh has 219" },
        ConfigRow { "NegativeIdxRefused", AeMaskMesh::Cutout,
                    "{" + kCutoutUv + R"(,"idx":[0,-1,2],)" + kPicture + "}", false,
                    "\"idx\" names point" },
        ConfigRow { "IdxNotANumberRefused", AeMaskMesh::Cutout,
                    "{" + kCutoutUv + R"(,"idx":[0,"1",2],)" + kPicture + "}", false,
                    "\"idx\" names point" },
        ConfigRow { "AtMostTenPictures", AeMaskMesh::Contour,
                    R"({"uvpoints":[)" + numbers(150) + R"(],"path":[)"
                        + numbers(12, R"({"p":"a.png"})") + "]}",
                    true, "", 150, 0, 10 },
        ConfigRow { "PictureOutsideTheFolderDropped", AeMaskMesh::Contour,
                    R"({"uvpoints":[)" + numbers(150) + R"(],"path":[{"p":"../a.png"}]})", true,
                    "picture \"../a.png\" refused", 150, 0, 1 },
        ConfigRow { "SequenceAtThePictureBound", AeMaskMesh::Contour,
                    R"({"uvpoints":[)" + numbers(150)
                        + R"(],"path":[{"p":"seq","s":100000,"ext":"png"}]})",
                    true, "", 150, 0, 1, 100000 },
        // A record per frame is kept for a sequence: a count past the bound is dropped
        // before anything is sized by it.
        ConfigRow { "SequencePastThePictureBoundDropped", AeMaskMesh::Contour,
                    R"({"uvpoints":[)" + numbers(150)
                        + R"(],"path":[{"p":"seq","s":2147483647,"ext":"png"}]})",
                    true, "picture \"seq\" of 2147483647 frames refused, at most 100000", 150, 0, 1,
                    0 },
        ConfigRow { "NotJson", AeMaskMesh::Contour, "uvpoints", false, "" }),
    [](const ::testing::TestParamInfo<ConfigRow> &info) { return info.param.name; });

// The last argument is the frame. A still ignores it, so frame 5 is plain face.png; a sequence
// takes its name as a folder and pads the frame to three digits, so frame 7 of "run" is
// run/007.png.
TEST(MaskPicturePath, StillsSequencesAndNamesOutsideTheFolder)
{
    AeMaskSequenceConfig still;
    still.name = "face.png";
    EXPECT_EQ(maskPicturePath("/fx/", still, 5), "/fx/face.png");
    AeMaskSequenceConfig sequence;
    sequence.name = "run";
    sequence.extension = "png";
    sequence.frames = 24;
    EXPECT_EQ(maskPicturePath("/fx/", sequence, 7), "/fx/run/007.png");
    // The extension is checked as well as the name: joined up, /fx/run/007.png/../../../x would
    // resolve to /x, outside the folder. The refusal is an empty path.
    sequence.extension = "png/../../../x";
    EXPECT_EQ(maskPicturePath("/fx/", sequence, 7), "");
}

// A frame lasts 1000 / (24 x timescale) ms. Without a timescale that is 1000 / 24 = 41.67, and
// with 2.5 it is 1000 / 60 = 16.67. The second picture also gives "s" as the string "8", which
// must be read as the number 8.
TEST(MaskFrameTime, TwentyFourFramesASecondScaled)
{
    std::string pattern = ::testing::TempDir() + "aemaskXXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern + "/";
    std::ofstream(folder + "mask.json")
        << R"({"uvpoints":[)" << numbers(150)
        << R"(],"path":[{"p":"a","s":24,"ext":"png"},{"p":"b","s":"8","timescale":2.5}]})";
    AeMaskConfig config;
    ASSERT_TRUE(readMaskConfig(folder, AeMaskMesh::Contour, config));
    ASSERT_EQ(config.pictures.size(), 2u);
    EXPECT_NEAR(config.pictures[0].frameMs, 41.67f, 0.01f);
    EXPECT_EQ(config.pictures[0].frames, 24);
    EXPECT_EQ(config.pictures[0].extension, "png");
    EXPECT_NEAR(config.pictures[1].frameMs, 16.67f, 0.01f);
    EXPECT_EQ(config.pictures[1].frames, 8);
    // This test has no fixture, so it removes its folder itself.
    std::system(("rm -rf '" + folder + "'").c_str());
}

} // namespace
