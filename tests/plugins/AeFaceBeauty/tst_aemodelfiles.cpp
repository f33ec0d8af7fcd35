// The 3D model effect's outside input and maths: the OBJ subset with malformed files (run
// under AddressSanitizer in the sanitiser build), model.json with names that climb out of
// the folder, and the face pose that places the models.
#include "effects/AeModelConfig.h"
#include "effects/AeModelPose.h"
#include "effects/AeObjMesh.h"
#include "engine/AeLog.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

// Feeds literal texts to the OBJ parsers and the model.json parser, and made-up faces to the pose
// maths, then compares the results with expected rows. Each table row pairs an input with its
// outcome, and a parameterised test runs the whole comparison once per row; the plain tests cover
// inputs that need their own checks. The parser tests share this fixture, which routes log lines
// into m_log between SetUp and TearDown, so a test can ask for a message as well as a result. The
// pose tests log nothing of interest and do without it.
class AeModelFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setLogSink([this](const char *line) { m_log.emplace_back(line); });
    }
    // The sink's lambda holds a pointer to this fixture, so it has to go before m_log is
    // destroyed; a line logged later would write into a dead object.
    void TearDown() override { setLogSink(nullptr); }

    // Matches any part of a line, so rows quote only the telling words of a message and not its
    // full wording.
    bool Logged(const std::string &text) const
    {
        for (const std::string &line : m_log) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> m_log;
};

// Vertex i sits at (i, 10 i, 100 i) and texture coordinate j is (j / 10, j / 20), so every
// float read back names the entry it came from.
const char *const kLists = "v 1 10 100\nv 2 20 200\nv 3 30 300\nv 4 40 400\n"
                           "vt 0.1 0.05\nvt 0.2 0.1\nvt 0.3 0.15\nvt 0.4 0.2\n";

// Both indices count from 1, as they are written in the OBJ text.
struct Corner
{
    int vertex;
    int coord; // 0: the (0, 0) stand-in
};

enum class Kind { Model, Occluder };

struct ObjRow
{
    // Also becomes the test's name through the generator at each instantiation, so it must be
    // unique in its table and made of letters, digits and underscores, as GoogleTest demands.
    const char *name;
    Kind kind;
    std::string text; // after kLists
    std::vector<Corner> corners; // three per triangle, in drawing order
    // Counts faces, not triangles: a quad that is dropped adds one although it would have given
    // two triangles.
    int skipped;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of ObjRow; without it
// a failing row would be printed as raw bytes.
void PrintTo(const ObjRow &row, std::ostream *os)
{
    *os << row.name;
}

// Adds the parameter through WithParamInterface because AeModelFilesTest already derives from
// Test; TestWithParam would bring in a second Test base.
class AeObjRows : public AeModelFilesTest, public ::testing::WithParamInterface<ObjRow>
{
};

// These strings are defined ahead of kObjRows, which copies them while it is initialised; within
// one file, such objects are initialised in the order they are written.
const std::string kLongWord(200, 'x');
// 126 zeros and a "1" make 127 characters, the longest word the rows expect to be read.
const std::string kWord127 = std::string(126, '0') + "1"; // "00...01": index 1
// One character longer, 127 zeros and a "2". Skipping it leaves "f 2 3", two groups, so that face
// is the one counted as skipped in the WordOf127 row.
const std::string kWord128 = std::string(127, '0') + "2";

// A face is taken whole or not at all. In "1/1 2/2 3/3 9/4" the triangle 1 2 3 would be valid by
// itself, yet the row expects no corners and one skipped face. A missing texture index is allowed
// and gives coord 0, while a written 0 is out of range and drops the face.
const ObjRow kObjRows[] = {
    { "Triangle", Kind::Model, "f 1/1/1 2/2/1 3/3/1\n", { { 1, 1 }, { 2, 2 }, { 3, 3 } }, 0 },
    { "FourGroupsGive134Then123",
      Kind::Model,
      "f 1/1/1 2/2/1 3/3/1 4/4/1\n",
      { { 1, 1 }, { 3, 3 }, { 4, 4 }, { 1, 1 }, { 2, 2 }, { 3, 3 } },
      0 },
    { "FifthGroupIsNotRead",
      Kind::Model,
      "f 1/1 2/2 3/3 4/4 2/2\n",
      { { 1, 1 }, { 3, 3 }, { 4, 4 }, { 1, 1 }, { 2, 2 }, { 3, 3 } },
      0 },
    { "TextureLeftOutReadsTheStandIn",
      Kind::Model,
      "f 1//1 2//1 3\n",
      { { 1, 0 }, { 2, 0 }, { 3, 0 } },
      0 },
    { "FacesBeforeTheirVertices", Kind::Model, "", {}, 0 }, // text set below
    { "OtherStatementsPassedOver",
      Kind::Model,
      "vn 0 0 1\ng body\nusemtl skin\ns off\nf 3/3/1 2/2/1 1/1/1\n",
      { { 3, 3 }, { 2, 2 }, { 1, 1 } },
      0 },
    { "VertexZero", Kind::Model, "f 0/1 2/2 3/3\n", {}, 1 },
    { "NegativeVertex", Kind::Model, "f -1/1 2/2 3/3\n", {}, 1 },
    { "VertexPastTheList", Kind::Model, "f 1/1 2/2 5/3\n", {}, 1 },
    { "TextureZeroWritten", Kind::Model, "f 1/0 2/2 3/3\n", {}, 1 },
    { "NegativeTexture", Kind::Model, "f 1/-2 2/2 3/3\n", {}, 1 },
    { "TexturePastTheList", Kind::Model, "f 1/1 2/2 3/5\n", {}, 1 },
    { "QuadWithOneBadCornerDropsBoth", Kind::Model, "f 1/1 2/2 3/3 9/4\n", {}, 1 },
    { "IndexBeyondAnyInteger", Kind::Model, "f 99999999999999999999999/1 2/2 3/3\n", {}, 1 },
    { "TwoGroups", Kind::Model, "f 1/1 2/2\n", {}, 1 },
    { "NoGroups", Kind::Model, "f\nf usemtl\n", {}, 2 },
    { "FaceAtTheEnd", Kind::Model, "f 1/1 2/2", {}, 1 },
    { "GoodFaceAfterBadOnes",
      Kind::Model,
      "f 0 0 0\nf 1/1 2/2 3/3\nf 7 8 9\n",
      { { 1, 1 }, { 2, 2 }, { 3, 3 } },
      2 },
    { "BrokenGroupEndsTheFace", Kind::Model, "f 1/1 2/2x 3/3\n", {}, 1 },
    { "LongWordIsSkipped",
      Kind::Model,
      "g " + kLongWord + "\nf 1/1 2/2 " + kLongWord + " 3/3\n",
      { { 1, 1 }, { 2, 2 }, { 3, 3 } },
      0 },
    { "WordOf127IsRead128IsNot",
      Kind::Model,
      "f " + kWord127 + " 2 3\nf " + kWord128 + " 2 3\n",
      { { 1, 0 }, { 2, 0 }, { 3, 0 } },
      1 },
    { "Occluder", Kind::Occluder, "f 1//1 2//1 3//1\n", { { 1, 0 }, { 2, 0 }, { 3, 0 } }, 0 },
    { "OccluderReadsThreeGroups",
      Kind::Occluder,
      "f 1//1 2//1 3//1 4//1\n",
      { { 1, 0 }, { 2, 0 }, { 3, 0 } },
      0 },
    { "OccluderPastTheList", Kind::Occluder, "f 1//1 2//1 6//1\n", {}, 1 },
    { "OccluderZero", Kind::Occluder, "f 1//1 0//1 3//1\n", {}, 1 },
};

// Copies the constant table so that one row can be completed. Only the corners are filled in here;
// the text of that row is put together in the test body, so its name has to match in the table,
// here and there.
std::vector<ObjRow> objRows()
{
    std::vector<ObjRow> rows(std::begin(kObjRows), std::end(kObjRows));
    for (ObjRow &row : rows) {
        if (std::string(row.name) == "FacesBeforeTheirVertices") {
            row.corners = { { 4, 4 }, { 2, 2 }, { 1, 1 } };
        }
    }
    return rows;
}

} // namespace

TEST_P(AeObjRows, GivesTheTrianglesOfTheFacesWithinTheLists)
{
    const ObjRow &row = GetParam();
    // Here the face comes ahead of the lists it refers to, which shows that indices are checked
    // against the complete lists and not against what has been read so far.
    const bool beforeLists = std::string(row.name) == "FacesBeforeTheirVertices";
    const std::string text
        = beforeLists ? std::string("f 4/4 2/2 1/1\n") + kLists : kLists + row.text;
    const AeObjMesh mesh = row.kind == Kind::Model ? parseObjModel(text.c_str(), "m.obj")
                                                   : parseObjOccluder(text.c_str(), "o.obj");
    // Three floats per corner. This has to be an ASSERT, since the loop below indexes by the
    // expected corners and would run past a shorter result.
    ASSERT_EQ(mesh.positions.size(), row.corners.size() * 3);
    for (size_t c = 0; c < row.corners.size(); ++c) {
        const float i = static_cast<float>(row.corners[c].vertex);
        // Exact comparison is fine because these small whole numbers have exact float values.
        // Vertex 3 must read back as 3, 30, 300, so a mix-up of corners or of axes shows at once.
        EXPECT_EQ(mesh.positions[3 * c], i) << "corner " << c;
        EXPECT_EQ(mesh.positions[3 * c + 1], 10 * i) << "corner " << c;
        EXPECT_EQ(mesh.positions[3 * c + 2], 100 * i) << "corner " << c;
    }
    if (row.kind == Kind::Model) {
        ASSERT_EQ(mesh.texCoords.size(), row.corners.size() * 2);
        for (size_t c = 0; c < row.corners.size(); ++c) {
            const float j = static_cast<float>(row.corners[c].coord);
            // v is turned over: (u, 1 - v).
            EXPECT_FLOAT_EQ(mesh.texCoords[2 * c], j / 10) << "corner " << c;
            EXPECT_FLOAT_EQ(mesh.texCoords[2 * c + 1], 1.0f - j / 20) << "corner " << c;
        }
    } else {
        // An occluder keeps positions only, even where its face names other indices.
        EXPECT_TRUE(mesh.texCoords.empty());
    }
    EXPECT_EQ(mesh.skippedFaces, row.skipped);
    // Checked both ways: the message must appear when a face was skipped and must be absent when
    // none was. Faces with too few groups are reported with the same words.
    EXPECT_EQ(Logged("outside the lists"), row.skipped > 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, AeObjRows, ::testing::ValuesIn(objRows()),
                         [](const ::testing::TestParamInfo<ObjRow> &info) {
                             return std::string(info.param.name);
                         });

// Asserts only what must hold for whatever text comes in: whole triangles, and texture coordinates
// in step with positions. The values are left open, because the point is that reading stays within
// bounds.
TEST_F(AeModelFilesTest, HostileTextsReadWithoutFault)
{
    // Covers statements cut off at the end of the text, empty groups, a number beyond float range
    // (1e39), and words and blank runs far longer than a word of 127 characters.
    const std::string texts[] = {
        "",
        " \n\t\r\n",
        "v",
        "v 1",
        "vt",
        "f",
        "f 1/",
        "f /1/1 /2/2 /3/3",
        "f 1/2/3/4 1/2/3/4 1/2/3/4",
        "f ////// 1// //1",
        "v 1e39 -1e39 nan\nf 1 1 1",
        "v 0x10 1,5 +2\nf 1 1 1",
        std::string(100000, 'v'),
        "f " + std::string(5000, '1'),
        std::string(3000, ' ') + "f 1 2 3",
    };
    for (const std::string &text : texts) {
        const AeObjMesh model = parseObjModel(text.c_str(), "hostile.obj");
        const AeObjMesh occluder = parseObjOccluder(text.c_str(), "hostile.obj");
        // A triangle is three corners of three floats, so the count must be a multiple of 9. The
        // message shows 40 characters at most, as one of the texts is 100000 long.
        EXPECT_EQ(model.positions.size() % 9, 0u) << text.substr(0, 40);
        EXPECT_EQ(model.texCoords.size(), model.positions.size() / 9 * 6) << text.substr(0, 40);
        EXPECT_EQ(occluder.positions.size() % 9, 0u) << text.substr(0, 40);
    }
    // A null text counts as an empty one and gives a mesh without triangles.
    EXPECT_EQ(parseObjModel(nullptr, "none.obj").TriangleCount(), 0);
}

// A vertex with bad or missing components still takes its place in the list; were it dropped, the
// later indices of the face would point at the wrong vertices.
TEST_F(AeModelFilesTest, ComponentsThatAreNoNumbersReadAsZero)
{
    const AeObjMesh mesh = parseObjModel("v 1 2\nv 4 five 6\nv 7 8 9\nf 1 2 3", "m.obj");
    ASSERT_EQ(mesh.TriangleCount(), 1);
    // "v 1 2" ends at the next "v"; "five" ends the second vertex and is passed over, so
    // "6" is a word of its own.
    const std::vector<float> expected { 1, 2, 0, 4, 0, 0, 7, 8, 9 };
    EXPECT_EQ(mesh.positions, expected);
}

namespace {

// One model.json text with everything the parser should make of it.
struct ConfigRow
{
    const char *name;
    const char *text;
    std::vector<AeModelEntry> models;
    bool oneFace;
    // A number and not a flag: the row with "showtex":2 expects 2 back. It is 1 when the key is
    // left out.
    int showInput;
    // Tells whether the file names an occluder, not whether the name was usable: a refused name
    // leaves this true with an empty path.
    bool hasOccluder;
    const char *occluder;
    const char *logged; // "" for none expected
};

void PrintTo(const ConfigRow &row, std::ostream *os)
{
    *os << row.name;
}

class AeModelConfigRows : public AeModelFilesTest, public ::testing::WithParamInterface<ConfigRow>
{
};

// Builds an expected entry. Paths are given in full, with the "/fx/" folder the test passes to the
// parser.
AeModelEntry entry(const char *mesh, const char *picture, bool external, int slot, bool depth)
{
    AeModelEntry e;
    e.mesh = mesh;
    e.picture = picture;
    e.external = external;
    e.slot = slot;
    e.depthTest = depth;
    return e;
}

// A slot is the model's place among the entries kept, not a count of external ones. In "Full" the
// external model is second and has slot 1; in the row with skipped entries "c.obj" is fourth in
// the file but first kept, so it has slot 0. Place 9 is the last with a slot, and place 10 gets
// -1. A refused name empties the path but keeps the entry, so the places after it do not move.
const ConfigRow kConfigRows[] = {
    { "Full",
      R"({"models":[{"model":"a.obj","diffusetex":"a.png"},
                    {"model":"b.obj","istex":1,"depth":0}],
          "oneface":1,"showtex":0,"occluder":"head.obj"})",
      { entry("/fx/a.obj", "/fx/a.png", false, -1, true), entry("/fx/b.obj", "", true, 1, false) },
      true,
      0,
      true,
      "/fx/head.obj",
      "" },
    { "Defaults",
      R"({"models":[{"model":"a.obj"}]})",
      { entry("/fx/a.obj", "", false, -1, true) },
      false,
      1,
      false,
      "",
      "" },
    { "DepthOnlyOneIsTested",
      R"({"models":[{"model":"a.obj","depth":1},
                                           {"model":"b.obj","depth":2}]})",
      { entry("/fx/a.obj", "", false, -1, true), entry("/fx/b.obj", "", false, -1, false) },
      false,
      1,
      false,
      "",
      "" },
    { "EntriesWithoutModelAreSkipped",
      R"({"models":[{"diffusetex":"a.png"},7,{"model":5},{"model":"c.obj","istex":1}]})",
      { entry("/fx/c.obj", "", true, 0, true) },
      false,
      1,
      false,
      "",
      "has no \"model\"" },
    { "NamesThatLeaveTheFolderAreRefused",
      R"({"models":[{"model":"../../etc/a.obj","diffusetex":"x/../../a.png"}],
          "occluder":"../head.obj"})",
      { entry("", "", false, -1, true) },
      false,
      1,
      true,
      "",
      "leaves the template folder" },
    { "EleventhExternalModelHasNoSlot",
      R"({"models":[{"model":"0"},{"model":"1"},{"model":"2"},{"model":"3"},{"model":"4"},
                    {"model":"5"},{"model":"6"},{"model":"7"},{"model":"8"},
                    {"model":"9","istex":1},{"model":"10","istex":1}]})",
      { entry("/fx/0", "", false, -1, true), entry("/fx/1", "", false, -1, true),
        entry("/fx/2", "", false, -1, true), entry("/fx/3", "", false, -1, true),
        entry("/fx/4", "", false, -1, true), entry("/fx/5", "", false, -1, true),
        entry("/fx/6", "", false, -1, true), entry("/fx/7", "", false, -1, true),
        entry("/fx/8", "", false, -1, true), entry("/fx/9", "", true, 9, true),
        entry("/fx/10", "", true, -1, true) },
      false,
      1,
      false,
      "",
      "only the first 10 models have slots" },
    { "ModelsNotAList",
      R"({"models":{"model":"a.obj"},"showtex":2})",
      {},
      false,
      2,
      false,
      "",
      "" },
};

} // namespace

TEST_P(AeModelConfigRows, ReadsWhatTheFileSays)
{
    const ConfigRow &row = GetParam();
    AeModelConfig config;
    ASSERT_TRUE(parseModelConfig(row.text, "/fx/", config));
    // Must stop the test on a mismatch, because the loop indexes both lists by the expected size.
    ASSERT_EQ(config.models.size(), row.models.size());
    for (size_t i = 0; i < row.models.size(); ++i) {
        const AeModelEntry &got = config.models[i];
        const AeModelEntry &want = row.models[i];
        EXPECT_EQ(got.mesh, want.mesh) << "model " << i;
        EXPECT_EQ(got.picture, want.picture) << "model " << i;
        EXPECT_EQ(got.external, want.external) << "model " << i;
        EXPECT_EQ(got.slot, want.slot) << "model " << i;
        EXPECT_EQ(got.depthTest, want.depthTest) << "model " << i;
    }
    EXPECT_EQ(config.oneFace, row.oneFace);
    EXPECT_EQ(config.showInput, row.showInput);
    EXPECT_EQ(config.hasOccluder, row.hasOccluder);
    EXPECT_EQ(config.occluder, row.occluder);
    if (*row.logged != '\0') {
        EXPECT_TRUE(Logged(row.logged));
    } else {
        // An empty "logged" asks for a silent parse, not merely for one message to be missing. The
        // call to front() is safe on an empty log, as GoogleTest evaluates the streamed part only
        // when the check fails.
        EXPECT_TRUE(m_log.empty()) << m_log.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, AeModelConfigRows, ::testing::ValuesIn(kConfigRows),
                         [](const ::testing::TestParamInfo<ConfigRow> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(AeModelFilesTest, TextThatIsNoObjectLeavesTheConfigAlone)
{
    // Two of these are broken JSON; the list, the number and null are valid JSON but not objects,
    // and are refused just the same.
    for (const char *text : { "", "[1,2]", "{\"models\":", "42", "null" }) {
        AeModelConfig config;
        // 7 differs from the 1 that a file without "showtex" gives, so a config that was reset
        // before the failure would be noticed too.
        config.showInput = 7;
        EXPECT_FALSE(parseModelConfig(text, "/fx/", config)) << text;
        EXPECT_EQ(config.showInput, 7) << text;
    }
    AeModelConfig config;
    EXPECT_FALSE(parseModelConfig(nullptr, "/fx/", config));
}

namespace {

// A face whose jaw ends (points 0 and 32) lie `width` pixels apart, with its nose point
// (46) at (noseX, noseY) of the normalised points and the given head angles.
AeFaceDetectInfo faceOfWidth(float width, float noseX, float noseY, float roll = 0.0f,
                             float yaw = 0.0f, float pitch = 0.0f)
{
    AeFaceDetectInfo info;
    // Reset comes first, as only the fields the pose tests need are set afterwards.
    aeFaceInfoReset(info);
    info.faceCount = 1;
    info.rawLandmarks[0][0] = { 300.0f, 400.0f };
    // The factors 0.6 and 0.8 form a 3-4-5 triangle, so the distance equals the width while both
    // axes take part. For 200 the offset is (120, 160), whose length is 200; a width measured
    // along x alone would come out as 120.
    info.rawLandmarks[0][32] = { 300.0f + width * 0.6f, 400.0f + width * 0.8f };
    info.landmarks106[0][46] = { noseX, noseY };
    info.faceAngles[0][0] = roll;
    info.faceAngles[0][1] = yaw;
    info.faceAngles[0][2] = pitch;
    return info;
}

// One face with an output size, and the translation expected for it.
struct PoseRow
{
    const char *name;
    AeFaceDetectInfo face;
    int width;
    int height;
    float side;
    // False where no pose can be worked out; tx, ty and tz are then not compared.
    bool placed;
    float tx;
    float ty;
    float tz;
};

void PrintTo(const PoseRow &row, std::ostream *os)
{
    *os << row.name;
}

// The pose rows check numbers and no log lines, so plain TestWithParam is enough here.
class AeModelPoseRows : public ::testing::TestWithParam<PoseRow>
{
};

// k = 2 tz tan(pi / 8) = -536.8208 for tz = -648.
const PoseRow kPoseRows[] = {
    { "Face200PxOn1280x720", faceOfWidth(200, 0.5f, 0.5f), 1280, 720, 720, true, 0, 0, -648 },
    { "PortraitUsesItsAspect", faceOfWidth(200, 0.5f, 0.5f), 720, 1280, 720, true, 0, 0, -1152 },
    { "WiderFaceComesNearer", faceOfWidth(400, 0.5f, 0.5f), 1280, 720, 720, true, 0, 0, -324 },
    { "NoseOffCentre", faceOfWidth(200, 0.75f, 0.25f), 1280, 720, 720, true,
      -536.8208f * (1280.0f / 720.0f) * 0.25f, -536.8208f * 0.25f, -648 },
    { "FaceWithoutWidth", faceOfWidth(0, 0.5f, 0.5f), 1280, 720, 720, false, 0, 0, 0 },
    { "EmptyOutput", faceOfWidth(200, 0.5f, 0.5f), 0, 720, 720, false, 0, 0, 0 },
};

} // namespace

TEST_P(AeModelPoseRows, PlacesTheModelsByTheFacesWidthAndNose)
{
    const PoseRow &row = GetParam();
    AeModelPose pose;
    // A mark to recognise an untouched pose by: when the computation refuses, the caller's value
    // must still be there.
    pose.tz = 12345.0f;
    ASSERT_EQ(computeModelPose(row.face, 0, row.width, row.height, row.side, pose), row.placed);
    if (!row.placed) {
        EXPECT_EQ(pose.tz, 12345.0f);
        return;
    }
    // Depth goes inversely with the face's width: 200 pixels give -648 and 400 give -324, the same
    // product of 129600.
    EXPECT_NEAR(pose.tz, row.tz, 0.01f);
    // With the nose at x 0.75 the offset from the centre is 0.25, times k and the aspect 1280 /
    // 720, which gives about -238.59.
    EXPECT_NEAR(pose.tx, row.tx, 0.01f);
    // The vertical sign is the other way round: y 0.25 lies above the centre and gives 0.25 k,
    // about -134.21, without the aspect.
    EXPECT_NEAR(pose.ty, row.ty, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Rows, AeModelPoseRows, ::testing::ValuesIn(kPoseRows),
                         [](const ::testing::TestParamInfo<PoseRow> &info) {
                             return std::string(info.param.name);
                         });

TEST(AeModelPose, CarriesTheHeadAnglesOfItsOwnSlot)
{
    AeFaceDetectInfo info = faceOfWidth(200, 0.5f, 0.5f);
    info.faceCount = 2;
    // Slot 1 needs jaw points of its own, since a face without width is not placed.
    info.rawLandmarks[1][32] = { 100.0f, 0.0f };
    // Three different angles, none of them the zeros of slot 0, so reading the wrong slot or
    // swapping two angles fails.
    info.faceAngles[1][0] = 170.0f;
    info.faceAngles[1][1] = -20.0f;
    info.faceAngles[1][2] = 5.0f;
    AeModelPose pose;
    ASSERT_TRUE(computeModelPose(info, 1, 64, 64, 640, pose));
    EXPECT_EQ(pose.angles[0], 170.0f);
    EXPECT_EQ(pose.angles[1], -20.0f);
    EXPECT_EQ(pose.angles[2], 5.0f);
    // Slots outside the range, above and below, are refused and not used as an index.
    EXPECT_FALSE(computeModelPose(info, 4, 64, 64, 640, pose));
    EXPECT_FALSE(computeModelPose(info, -1, 64, 64, 640, pose));
}
