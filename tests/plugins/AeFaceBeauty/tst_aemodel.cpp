// The 3D model effect drawn on faces on a software GL context: the model under the nose,
// turned with the head, hidden by a nearer occluder only when depth-tested, once per face
// or for the first face only, over the input or over what the target held, and a cube that
// shows its near face only when depth-tested.
#include "AeModelFixture.h"

#include <ostream>
#include <string>

using namespace AE_TL;
using namespace AE_TL::modeltest;

namespace {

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

// Two faces, the first's models on the left and the second's on the right; the occluder,
// when there is one, stands nearer than the models one face to the right of each face, so
// that the first face's covers where the second face's model lands.
struct FacesRow
{
    const char *name;
    int count;
    bool oneFace;
    bool occluder;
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
    Write("head.obj", occluderObj(kHalf / 2, -kHalf / 2, 3 * kHalf / 2, kHalf / 2, 20.0f));
    MakeEffect(std::string(R"({"models":[{"model":"quad.obj","diffusetex":"model.png"}],)")
               + (row.occluder ? R"("occluder":"head.obj",)" : "")
               + "\"oneface\":" + (row.oneFace ? "1" : "0") + "}");
    AeFaceDetectInfo info = faces({ { 0.75f, 0.5f }, { 0.25f, 0.5f } });
    info.faceCount = row.count;
    const AeCpuPicture out = Draw(info);
    EXPECT_TRUE(pixelIs(out, 16, 32, row.left ? kModel : kInput));
    EXPECT_TRUE(pixelIs(out, 48, 32, row.right ? kModel : kInput));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ModelFaces,
    ::testing::Values(FacesRow { "TwoFaces", 2, false, false, true, true },
                      FacesRow { "OneFaceSet", 2, true, false, true, false },
                      FacesRow { "OneFaceSetOneFace", 1, true, false, true, false },
                      FacesRow { "NoFace", 0, false, false, false, false },
                      // Each face starts from cleared depth: the first face's occluder
                      // hides nothing of the second face's model.
                      FacesRow { "EachFaceHasItsOwnDepth", 2, false, true, true, true }),
    [](const ::testing::TestParamInfo<FacesRow> &info) { return std::string(info.param.name); });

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
