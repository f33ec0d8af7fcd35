// The 3D model effect on a software GL context: effect folders written by the test (OBJ
// quads, occluders, pictures and model.json), faces placed so that a model lands on known
// pixels, and what is drawn where: the model under the nose, turned with the head, hidden
// by a nearer occluder only when depth-tested, once per face or for the first face only,
// over the input or over what the target held.
#include "AeGLObjectNames.h"
#include "AeGLTestFixture.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AePropData.h"
#include "timeline/AeCameraCropScale.h"
#include "timeline/AeTimeline.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include <sys/stat.h>

using namespace AE_TL;

namespace {

constexpr int kSize = 64;
// With the visible side 640 on a square output, a face 1152 raw pixels wide puts its
// models at depth 100, where the view is 2 x 100 x tan(pi / 8) high: a model-space length
// of kHalf spans half the output.
constexpr float kFaceWidth = 1152.0f;
constexpr float kHalf = 41.421356f;

struct Colour
{
    uint8_t r, g, b;
};
constexpr Colour kInput { 40, 60, 80 };
constexpr Colour kModel { 200, 100, 50 }; // no two channels alike: a swapped order shows
constexpr Colour kOther { 30, 220, 140 };
constexpr Colour kTargetFill { 128, 128, 128 };

struct Nose
{
    float x;
    float y;
};

// Faces at depth 100, their nose points (landmark 46) as given, head angles (roll, yaw,
// pitch as the face block stores them).
AeFaceDetectInfo faces(std::initializer_list<Nose> noses, float roll = 0.0f, float yaw = 0.0f,
                       float pitch = 0.0f)
{
    AeFaceDetectInfo info;
    aeFaceInfoReset(info);
    int slot = 0;
    for (const Nose &nose : noses) {
        info.rawLandmarks[slot][0] = { 100.0f, 200.0f };
        info.rawLandmarks[slot][32] = { 100.0f + kFaceWidth, 200.0f };
        info.landmarks106[slot][46] = { nose.x, nose.y };
        info.faceAngles[slot][0] = roll;
        info.faceAngles[slot][1] = yaw;
        info.faceAngles[slot][2] = pitch;
        ++slot;
    }
    info.faceCount = slot;
    return info;
}

// A quad in the plane z with texture coordinates over the whole picture, as one face of
// four groups.
std::string quadObj(float x0, float y0, float x1, float y1, float z = 0.0f)
{
    std::ostringstream s;
    s << "# quad\n"
      << "v " << x0 << ' ' << y0 << ' ' << z << "\nv " << x1 << ' ' << y0 << ' ' << z << "\nv "
      << x1 << ' ' << y1 << ' ' << z << "\nv " << x0 << ' ' << y1 << ' ' << z << '\n'
      << "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
      << "f 1/1/1 2/2/1 3/3/1 4/4/1\n";
    return s.str();
}

// The same quad as an occluder: two faces of three "v//n" groups.
std::string occluderObj(float x0, float y0, float x1, float y1, float z)
{
    std::ostringstream s;
    s << "v " << x0 << ' ' << y0 << ' ' << z << "\nv " << x1 << ' ' << y0 << ' ' << z << "\nv "
      << x1 << ' ' << y1 << ' ' << z << "\nv " << x0 << ' ' << y1 << ' ' << z << '\n'
      << "vn 0 0 1\nf 1//1 2//1 3//1\nf 1//1 3//1 4//1\n";
    return s.str();
}

void writePicture(const std::string &path, int width, int height,
                  const std::function<Colour(int, int)> &colourAt)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour c = colourAt(x, y);
            pixels.insert(pixels.end(), { c.r, c.g, c.b, 255 });
        }
    }
    ASSERT_NE(stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4), 0);
}

::testing::AssertionResult pixelIs(const AeCpuPicture &picture, int x, int y, Colour c)
{
    const uint8_t *p = picture.At(x, y);
    const int want[4] = { c.r, c.g, c.b, 255 };
    for (int k = 0; k < 4; ++k) {
        if (std::abs(p[k] - want[k]) > 2) {
            return ::testing::AssertionFailure()
                << "pixel (" << x << ", " << y << ") is " << int(p[0]) << ' ' << int(p[1]) << ' '
                << int(p[2]) << ' ' << int(p[3]) << ", expected " << want[0] << ' ' << want[1]
                << ' ' << want[2] << " 255";
        }
    }
    return ::testing::AssertionSuccess();
}

class ModelTest : public AeGLTest
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        registerEffectCatalog();
        setCameraCropScale({ 1.0f, 1.0f, 640.0f });
        char pattern[] = "/tmp/tst_aemodel_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = std::string(pattern) + "/";
        m_folder = m_root + "fx/";
        ASSERT_EQ(mkdir(m_folder.c_str(), 0700), 0);
        m_input = MakeTexture(AeCpuPicture::Make(4, 4, [](int, int, uint8_t *p) {
            p[0] = kInput.r;
            p[1] = kInput.g;
            p[2] = kInput.b;
            p[3] = 255;
        }));
        m_textures.push_back(m_input);
        ASSERT_TRUE(m_target.InitializeGL(kSize, kSize, AeDepth::Depth, AeStencil::None));
        WritePicture("model.png", kModel);
    }
    void TearDown() override
    {
        if (m_effect) {
            m_effect->ReleaseGL();
        }
        m_effect.reset();
        m_target.ReleaseGL();
        clearEffectCatalog();
        setCameraCropScale(AeCameraCropScale());
        std::system(("rm -rf '" + m_root + "'").c_str());
        AeGLTest::TearDown();
    }

    void Write(const std::string &name, const std::string &text)
    {
        std::ofstream(m_folder + name) << text;
    }
    void WritePicture(const std::string &name, Colour colour)
    {
        writePicture(m_folder + name, 4, 4, [colour](int, int) { return colour; });
    }

    bool SetFolder(const std::string &folder)
    {
        const AePropData record { false, AePropText, static_cast<int32_t>(folder.size()),
                                  const_cast<char *>(folder.data()) };
        return m_effect->SetProperty(1, &record);
    }

    // A new effect on the folder with this model.json, initialised for the output.
    void MakeEffect(const std::string &json)
    {
        Write("model.json", json);
        m_effect.reset(createEffectById(kGuidModel, AeEffectLookup::Perform));
        ASSERT_TRUE(m_effect);
        EXPECT_EQ(m_effect->GetDetectFlag(), 0x1101);
        ASSERT_TRUE(m_effect->NeedFaceInfo());
        ASSERT_TRUE(SetFolder(m_folder));
        ASSERT_TRUE(m_effect->InitializeGL(false, kSize, kSize));
    }

    // One frame over a target that holds kTargetFill and cleared depth.
    AeCpuPicture Draw(const AeFaceDetectInfo &face)
    {
        m_effect->SetFaceInfo(&face);
        m_target.Bind(AeClear::Keep);
        glClearColor(kTargetFill.r / 255.0f, kTargetFill.g / 255.0f, kTargetFill.b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        m_effect->Render(m_input, 0, 2, 0);
        AeCpuPicture out = ReadBack(kSize, kSize);
        m_target.Unbind();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        return out;
    }

    std::string m_root;
    std::string m_folder;
    GLuint m_input = 0;
    AeFrameBuffer m_target;
    std::unique_ptr<AeEffectInterface> m_effect;
};

const char *const kOneModel = R"({"models":[{"model":"quad.obj","diffusetex":"model.png"}]})";

// The model lands where the nose point says: normalised (x, y) puts its origin at output
// pixel ((1 - x) W, y H) of the read-back (row 0 at the bottom).
struct PlaceRow
{
    const char *name;
    Nose nose;
    int x;
    int y;
};

void PrintTo(const PlaceRow &row, std::ostream *os)
{
    *os << row.name;
}

class ModelPlace : public ModelTest, public ::testing::WithParamInterface<PlaceRow>
{
};

} // namespace

TEST_P(ModelPlace, DrawsTheModelUnderTheNose)
{
    const PlaceRow &row = GetParam();
    Write("quad.obj", quadObj(-kHalf / 8, -kHalf / 8, kHalf / 8, kHalf / 8));
    MakeEffect(kOneModel);
    const AeCpuPicture out = Draw(faces({ row.nose }));
    EXPECT_TRUE(pixelIs(out, row.x, row.y, kModel));
    // Everywhere well away from it the input shows.
    for (int y = 4; y < kSize; y += 8) {
        for (int x = 4; x < kSize; x += 8) {
            if (std::abs(x - row.x) > 8 || std::abs(y - row.y) > 8) {
                ASSERT_TRUE(pixelIs(out, x, y, kInput));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ModelPlace,
                         ::testing::Values(PlaceRow { "Centre", { 0.5f, 0.5f }, 32, 32 },
                                           PlaceRow { "NoseRight", { 0.75f, 0.5f }, 16, 32 },
                                           PlaceRow { "NoseHigh", { 0.5f, 0.25f }, 32, 16 },
                                           PlaceRow { "NoseInACorner", { 0.2f, 0.8f }, 51, 51 }),
                         [](const ::testing::TestParamInfo<PlaceRow> &info) {
                             return std::string(info.param.name);
                         });

namespace {

// A model in the upper left quadrant of its own space, turned by one head angle.
enum Quadrant { UpperLeft, UpperRight, LowerLeft, LowerRight };

struct TurnRow
{
    const char *name;
    float roll;
    float yaw;
    float pitch;
    Quadrant painted;
};

void PrintTo(const TurnRow &row, std::ostream *os)
{
    *os << row.name;
}

class ModelTurn : public ModelTest, public ::testing::WithParamInterface<TurnRow>
{
};

} // namespace

TEST_P(ModelTurn, TurnsWithTheHead)
{
    const TurnRow &row = GetParam();
    Write("quad.obj", quadObj(-0.8f * kHalf, 0.1f * kHalf, -0.1f * kHalf, 0.8f * kHalf));
    MakeEffect(kOneModel);
    const AeCpuPicture out = Draw(faces({ { 0.5f, 0.5f } }, row.roll, row.yaw, row.pitch));
    const struct
    {
        Quadrant quadrant;
        int x;
        int y;
    } probes[] = {
        { UpperLeft, 18, 46 }, { UpperRight, 46, 46 }, { LowerLeft, 18, 18 }, { LowerRight, 46, 18 }
    };
    for (const auto &probe : probes) {
        EXPECT_TRUE(pixelIs(out, probe.x, probe.y, probe.quadrant == row.painted ? kModel : kInput))
            << "quadrant " << probe.quadrant;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ModelTurn,
                         ::testing::Values(TurnRow { "Upright", 0, 0, 0, UpperLeft },
                                           // Roll turns about -z: clockwise on the output.
                                           TurnRow { "Roll90", 90, 0, 0, UpperRight },
                                           TurnRow { "Roll180", 180, 0, 0, LowerRight },
                                           TurnRow { "Yaw180", 0, 180, 0, UpperRight },
                                           TurnRow { "Pitch180", 0, 0, 180, LowerLeft }),
                         [](const ::testing::TestParamInfo<TurnRow> &info) {
                             return std::string(info.param.name);
                         });

namespace {

// A model over the middle half; an occluder over the left half at model-space depth z
// (positive is nearer the viewer), or none.
struct OccluderRow
{
    const char *name;
    int depth; // the model's "depth"
    bool occluder;
    float occluderZ;
    bool leftShowsModel;
};

void PrintTo(const OccluderRow &row, std::ostream *os)
{
    *os << row.name;
}

class ModelOccluder : public ModelTest, public ::testing::WithParamInterface<OccluderRow>
{
};

} // namespace

TEST_P(ModelOccluder, HidesOnlyDepthTestedModelsBehindIt)
{
    const OccluderRow &row = GetParam();
    Write("quad.obj", quadObj(-kHalf / 2, -kHalf / 2, kHalf / 2, kHalf / 2));
    Write("head.obj", occluderObj(-kHalf, -kHalf, 0.0f, kHalf, row.occluderZ));
    std::string json = R"({"models":[{"model":"quad.obj","diffusetex":"model.png","depth":)"
        + std::to_string(row.depth) + "}]";
    if (row.occluder) {
        json += R"(,"occluder":"head.obj")";
    }
    MakeEffect(json + "}");
    const AeCpuPicture out = Draw(faces({ { 0.5f, 0.5f } }));
    // The occluder itself paints nothing: the input shows where no model is.
    EXPECT_TRUE(pixelIs(out, 8, 32, kInput));
    EXPECT_TRUE(pixelIs(out, 24, 32, row.leftShowsModel ? kModel : kInput));
    EXPECT_TRUE(pixelIs(out, 40, 32, kModel));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ModelOccluder,
    ::testing::Values(OccluderRow { "DepthTestedBehindTheOccluder", 1, true, 20.0f, false },
                      OccluderRow { "UntestedOverTheOccluder", 0, true, 20.0f, true },
                      OccluderRow { "OccluderBehindTheModel", 1, true, -20.0f, true },
                      OccluderRow { "NoOccluder", 1, false, 0.0f, true }),
    [](const ::testing::TestParamInfo<OccluderRow> &info) { return std::string(info.param.name); });

namespace {

// Two faces, the first's models on the left and the second's on the right.
struct FacesRow
{
    const char *name;
    int count;
    bool oneFace;
    bool left;
    bool right;
};

void PrintTo(const FacesRow &row, std::ostream *os)
{
    *os << row.name;
}

class ModelFaces : public ModelTest, public ::testing::WithParamInterface<FacesRow>
{
};

} // namespace

TEST_P(ModelFaces, DrawsOncePerFaceOrForTheFirstOnly)
{
    const FacesRow &row = GetParam();
    Write("quad.obj", quadObj(-kHalf / 8, -kHalf / 8, kHalf / 8, kHalf / 8));
    MakeEffect(std::string(R"({"models":[{"model":"quad.obj","diffusetex":"model.png"}],)")
               + "\"oneface\":" + (row.oneFace ? "1" : "0") + "}");
    AeFaceDetectInfo info = faces({ { 0.75f, 0.5f }, { 0.25f, 0.5f } });
    info.faceCount = row.count;
    const AeCpuPicture out = Draw(info);
    EXPECT_TRUE(pixelIs(out, 16, 32, row.left ? kModel : kInput));
    EXPECT_TRUE(pixelIs(out, 48, 32, row.right ? kModel : kInput));
}

INSTANTIATE_TEST_SUITE_P(Rows, ModelFaces,
                         ::testing::Values(FacesRow { "TwoFaces", 2, false, true, true },
                                           FacesRow { "OneFaceSet", 2, true, true, false },
                                           FacesRow { "OneFaceSetOneFace", 1, true, true, false },
                                           FacesRow { "NoFace", 0, false, false, false }),
                         [](const ::testing::TestParamInfo<FacesRow> &info) {
                             return std::string(info.param.name);
                         });

namespace {

struct ShowRow
{
    const char *name;
    const char *showtex; // "" leaves it out
    Colour around;
};

void PrintTo(const ShowRow &row, std::ostream *os)
{
    *os << row.name;
}

class ModelShowInput : public ModelTest, public ::testing::WithParamInterface<ShowRow>
{
};

} // namespace

TEST_P(ModelShowInput, DrawsTheInputFirstOnlyWhenAsked)
{
    const ShowRow &row = GetParam();
    Write("quad.obj", quadObj(-kHalf / 4, -kHalf / 4, kHalf / 4, kHalf / 4));
    std::string json = R"({"models":[{"model":"quad.obj","diffusetex":"model.png"}])";
    if (*row.showtex != '\0') {
        json += std::string(",\"showtex\":") + row.showtex;
    }
    MakeEffect(json + "}");
    const AeCpuPicture out = Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_TRUE(pixelIs(out, 32, 32, kModel));
    EXPECT_TRUE(pixelIs(out, 4, 4, row.around));
    EXPECT_TRUE(pixelIs(out, 60, 50, row.around));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ModelShowInput,
    ::testing::Values(ShowRow { "Absent", "", kInput }, ShowRow { "One", "1", kInput },
                      ShowRow { "Zero", "0", kTargetFill }, ShowRow { "Two", "2", kTargetFill }),
    [](const ::testing::TestParamInfo<ShowRow> &info) { return std::string(info.param.name); });

// The picture's top row is at the model's top: v is turned over when read.
TEST_F(ModelTest, PictureKeepsItsTopUp)
{
    writePicture(m_folder + "halves.png", 2, 2,
                 [](int, int y) { return y == 0 ? kOther : kModel; });
    Write("quad.obj", quadObj(-kHalf / 2, -kHalf / 2, kHalf / 2, kHalf / 2));
    MakeEffect(R"({"models":[{"model":"quad.obj","diffusetex":"halves.png"}]})");
    const AeCpuPicture out = Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_TRUE(pixelIs(out, 32, 44, kOther)); // upper rows of the output
    EXPECT_TRUE(pixelIs(out, 32, 20, kModel));
}

// Models draw in list order, a later one over an earlier one at the same depth.
TEST_F(ModelTest, LaterModelsDrawOverEarlierOnes)
{
    WritePicture("other.png", kOther);
    Write("quad.obj", quadObj(-kHalf / 2, -kHalf / 2, kHalf / 2, kHalf / 2));
    Write("small.obj", quadObj(-kHalf / 4, -kHalf / 4, kHalf / 4, kHalf / 4));
    MakeEffect(R"({"models":[{"model":"quad.obj","diffusetex":"model.png"},
                             {"model":"small.obj","diffusetex":"other.png"}]})");
    const AeCpuPicture out = Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_TRUE(pixelIs(out, 32, 32, kOther));
    EXPECT_TRUE(pixelIs(out, 20, 20, kModel));
}

// An external model draws the texture its int property names, and nothing before that.
TEST_F(ModelTest, ExternalModelDrawsTheTextureOfItsProperty)
{
    Write("quad.obj", quadObj(-kHalf / 2, -kHalf / 2, kHalf / 2, kHalf / 2));
    Write("small.obj", quadObj(-kHalf / 8, -kHalf / 8, kHalf / 8, kHalf / 8));
    MakeEffect(R"({"models":[{"model":"small.obj","diffusetex":"model.png"},
                             {"model":"quad.obj","istex":1,"diffusetex":"model.png"}]})");
    // Blend mode, folder, the external model's texture, the face copy.
    ASSERT_EQ(m_effect->GetPropCount(), 4);
    AePropData *record = nullptr;
    ASSERT_TRUE(m_effect->GetPropItem(3, &record));
    EXPECT_EQ(record->type, AePropFaceInfo);
    EXPECT_EQ(record->size, 10360);

    AeCpuPicture out = Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_TRUE(pixelIs(out, 20, 20, kInput));
    EXPECT_TRUE(pixelIs(out, 32, 32, kModel));

    const GLuint external = MakeTexture(AeCpuPicture::Make(2, 2, [](int, int, uint8_t *p) {
        p[0] = kOther.r;
        p[1] = kOther.g;
        p[2] = kOther.b;
        p[3] = 255;
    }));
    m_textures.push_back(external);
    const int32_t name = static_cast<int32_t>(external);
    const AePropData value { false, AePropInt, sizeof name, const_cast<int32_t *>(&name) };
    ASSERT_TRUE(m_effect->SetProperty(2, &value));
    out = Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_TRUE(pixelIs(out, 20, 20, kOther));
    EXPECT_TRUE(pixelIs(out, 32, 32, kOther)); // the later model covers the first
}

// Names in model.json that climb out of the folder are refused: the mesh and picture
// beside the folder are never read.
TEST_F(ModelTest, NamesOutsideTheFolderAreNotRead)
{
    std::ofstream(m_root + "outside.obj") << quadObj(-kHalf / 2, -kHalf / 2, kHalf / 2, kHalf / 2);
    writePicture(m_root + "outside.png", 4, 4, [](int, int) { return kOther; });
    Write("quad.obj", quadObj(-kHalf / 2, -kHalf / 2, kHalf / 2, kHalf / 2));
    MakeEffect(R"({"models":[{"model":"../outside.obj","diffusetex":"model.png"},
                             {"model":"quad.obj","diffusetex":"../outside.png","depth":0}],
                  "occluder":"../outside.obj"})");
    const AeCpuPicture out = Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_TRUE(LogContains("leaves the template folder"));
    const uint8_t *p = out.At(32, 32);
    EXPECT_FALSE(std::abs(p[0] - kOther.r) <= 2 && std::abs(p[1] - kOther.g) <= 2
                 && std::abs(p[2] - kOther.b) <= 2);
    EXPECT_FALSE(std::abs(p[0] - kModel.r) <= 2 && std::abs(p[1] - kModel.g) <= 2
                 && std::abs(p[2] - kModel.b) <= 2);
}

// A folder set after initialisation draws its models at the next frame; the replaced
// models' GL objects go, and text that is not JSON leaves no models and the three fixed
// properties.  A folder without model.json changes nothing.
TEST_F(ModelTest, ANewFolderReplacesEveryModel)
{
    Write("quad.obj", quadObj(-kHalf / 8, -kHalf / 8, kHalf / 8, kHalf / 8));
    MakeEffect(R"({"models":[{"model":"quad.obj","diffusetex":"model.png","istex":0}]})");
    Draw(faces({ { 0.5f, 0.5f } }));
    const std::set<GLuint> buffersBefore = liveGLNames(AeGLObject::Buffer);

    const std::string second = m_root + "second/";
    ASSERT_EQ(mkdir(second.c_str(), 0700), 0);
    std::ofstream(second + "wide.obj") << quadObj(-kHalf / 2, -kHalf / 2, kHalf / 2, kHalf / 2);
    writePicture(second + "p.png", 4, 4, [](int, int) { return kOther; });
    std::ofstream(second + "model.json")
        << R"({"models":[{"model":"wide.obj","diffusetex":"p.png"}]})";
    ASSERT_TRUE(SetFolder(second));
    AeCpuPicture out = Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_TRUE(pixelIs(out, 32, 32, kOther));
    EXPECT_TRUE(pixelIs(out, 20, 20, kOther));
    EXPECT_EQ(liveGLNames(AeGLObject::Buffer).size(), buffersBefore.size());

    const std::string empty = m_root + "empty/";
    ASSERT_EQ(mkdir(empty.c_str(), 0700), 0);
    ASSERT_TRUE(SetFolder(empty));
    out = Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_TRUE(pixelIs(out, 32, 32, kOther));

    const std::string broken = m_root + "broken/";
    ASSERT_EQ(mkdir(broken.c_str(), 0700), 0);
    std::ofstream(broken + "model.json") << R"({"models":[)";
    ASSERT_TRUE(SetFolder(broken));
    EXPECT_EQ(m_effect->GetPropCount(), 3);
    out = Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_TRUE(pixelIs(out, 32, 32, kInput));
}

// ReleaseGL with someone else's GL error pending logs it, clears it and still deletes the
// programs, buffers and pictures.
TEST_F(ModelTest, ReleaseWithAPendingErrorStillDeletes)
{
    const std::set<GLuint> programs = liveGLNames(AeGLObject::Program);
    const std::set<GLuint> buffers = liveGLNames(AeGLObject::Buffer);
    const std::set<GLuint> textures = liveGLNames(AeGLObject::Texture);
    Write("quad.obj", quadObj(-kHalf / 2, -kHalf / 2, kHalf / 2, kHalf / 2));
    Write("head.obj", occluderObj(-kHalf, -kHalf, 0.0f, kHalf, 20.0f));
    MakeEffect(R"({"models":[{"model":"quad.obj","diffusetex":"model.png"}],
                  "occluder":"head.obj"})");
    Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_GT(liveGLNames(AeGLObject::Buffer).size(), buffers.size());
    glEnable(0xFFFF); // GL_INVALID_ENUM, left pending
    m_effect->ReleaseGL();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(LogContains("Error in AeModelEffect::ReleaseGL() glGetError != GL_NO_ERROR"));
    EXPECT_EQ(liveGLNames(AeGLObject::Program), programs);
    EXPECT_EQ(liveGLNames(AeGLObject::Buffer), buffers);
    EXPECT_EQ(liveGLNames(AeGLObject::Texture), textures);

    // Initialised again, it draws as before.
    ASSERT_TRUE(m_effect->InitializeGL(false, kSize, kSize));
    const AeCpuPicture out = Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_TRUE(pixelIs(out, 40, 32, kModel));
    EXPECT_TRUE(pixelIs(out, 24, 32, kInput));
}

// A template with MODEL on its camera layer, its folder named relative to the template:
// the face given to the timeline carries the model, and the occluder hides its left half
// (the layer's target has the depth buffer the effect asks for).
TEST_F(ModelTest, DrawsThroughATemplate)
{
    Write("quad.obj", quadObj(-kHalf / 2, -kHalf / 2, kHalf / 2, kHalf / 2));
    Write("head.obj", occluderObj(-kHalf, -kHalf, 0.0f, kHalf, 20.0f));
    Write("model.json", R"({"models":[{"model":"quad.obj","diffusetex":"model.png"}],
                           "occluder":"head.obj"})");
    std::ofstream(m_root + "model_template.json")
        << R"({"v":"4.6.8","fr":24,"sf":0,"ef":100,"w":64,"h":64,
        "assets":[{"id":"cam_00","w":64,"h":64,"p":"face.cam"}],"effects":[],
        "cam":{"sf":0,"ef":100,"props":[]},
        "layers":[{"id":1,"parent":-1,"ty":2,"sf":0,"ef":100,"aid":"cam_00","effects":[
            {"id":"402619DB-475C-464C-B14B-329FCA45A9A3","sf":-1,"ef":-1,
             "props":[{"ty":5,"v":"fx/"}]}]}]})";
    AeTimeline timeline(true, false, nullptr);
    ASSERT_GT(timeline.LoadTemplate(m_root, "model_template.json", nullptr, true, false, false,
                                    nullptr, 0, 0),
              0);
    const AeFaceDetectInfo face = faces({ { 0.5f, 0.5f } });
    timeline.SetFaceDetectInfo(&face);
    timeline.Info()->camera
        = AeCameraValues { static_cast<int>(m_input), -1, 0, kSize, kSize, kSize, kSize, 0, 0 };
    setCameraCropScale({ 1.0f, 1.0f, 640.0f });
    timeline.RenderFrame(5, kSize, kSize, true, nullptr, 1, nullptr);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           static_cast<GLuint>(timeline.OutputTexture()), 0);
    const AeCpuPicture out = ReadBack(kSize, kSize);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    timeline.ReleaseGL();
    timeline.Clear();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(pixelIs(out, 8, 32, kInput));
    EXPECT_TRUE(pixelIs(out, 24, 32, kInput));
    EXPECT_TRUE(pixelIs(out, 40, 32, kModel));
}

namespace {

// A cube of half side 10 whose six faces each read one cell of a 3 x 2 picture of six
// colours; the face toward the viewer (+z) comes first in the file and the one away from
// it (-z) last.
constexpr Colour kCubeColours[6] = { { 220, 40, 40 },  { 40, 220, 40 },  { 40, 40, 220 },
                                     { 220, 220, 40 }, { 40, 220, 220 }, { 220, 40, 220 } };
constexpr int kCubeFront = 0;
constexpr int kCubeBack = 5;

std::string cubeObj()
{
    std::ostringstream s;
    const float h = 10.0f;
    for (int k = 0; k < 8; ++k) {
        s << "v " << ((k & 1) ? h : -h) << ' ' << ((k & 2) ? h : -h) << ' ' << ((k & 4) ? h : -h)
          << '\n';
    }
    // Cell c is at column c % 3, row c / 3 from the top; v counts from the bottom.
    for (int c = 0; c < 6; ++c) {
        s << "vt " << (c % 3 + 0.5f) / 3.0f << ' ' << 1.0f - (c / 3 + 0.5f) / 2.0f << '\n';
    }
    // Corners by bits (x, y, z); faces +z, +x, +y, -x, -y, -z.
    const int faces[6][4] = { { 5, 6, 8, 7 }, { 2, 4, 8, 6 }, { 3, 7, 8, 4 },
                              { 1, 5, 7, 3 }, { 1, 2, 6, 5 }, { 1, 3, 4, 2 } };
    for (int f = 0; f < 6; ++f) {
        s << 'f';
        for (int corner : faces[f]) {
            s << ' ' << corner << '/' << f + 1 << '/' << 1;
        }
        s << '\n';
    }
    return s.str();
}

struct CubeRow
{
    const char *name;
    int depth;
    Colour centre;
};

void PrintTo(const CubeRow &row, std::ostream *os)
{
    *os << row.name;
}

class ModelCube : public ModelTest, public ::testing::WithParamInterface<CubeRow>
{
};

} // namespace

// A depth-tested cube shows its near face whatever order its faces come in; drawn without
// the depth test, the last face in the file covers it.
TEST_P(ModelCube, ShowsItsNearFaceWhenDepthTested)
{
    const CubeRow &row = GetParam();
    writePicture(m_folder + "cells.png", 3, 2,
                 [](int x, int y) { return kCubeColours[y * 3 + x]; });
    Write("cube.obj", cubeObj());
    MakeEffect(R"({"models":[{"model":"cube.obj","diffusetex":"cells.png","depth":)"
               + std::to_string(row.depth) + "}]}");
    const AeCpuPicture out = Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_TRUE(pixelIs(out, 32, 32, row.centre));
    EXPECT_TRUE(pixelIs(out, 4, 4, kInput));
}

INSTANTIATE_TEST_SUITE_P(Rows, ModelCube,
                         ::testing::Values(CubeRow { "DepthTested", 1, kCubeColours[kCubeFront] },
                                           CubeRow { "Untested", 0, kCubeColours[kCubeBack] }),
                         [](const ::testing::TestParamInfo<CubeRow> &info) {
                             return std::string(info.param.name);
                         });
