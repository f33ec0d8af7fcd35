// The face warps DISTORT, DISTORTVERTEX and FACEDISTORTMUL on a software GL context, each
// against the warp worked out on the CPU from the elements of a distort.json the test
// writes; the reading of distort.json with bad and oversized files; the grid.
#include "AeGLTestFixture.h"

#include "effects/AeDistortConfig.h"
#include "effects/AeDistortGrid.h"
#include "effects/AeEffectGuids.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace AE_TL;

namespace {

constexpr int kW = 64;
constexpr int kH = 48;
// Height over width, 48 / 64 = 0.75. Multiplying a vertical difference by it puts it in the same
// unit as a horizontal one, so a radius describes a circle in pixels and not an ellipse.
constexpr float kAspect = static_cast<float>(kH) / kW;

struct Vec2
{
    float x;
    float y;
};

// One element as the test writes it; factor stays off unless a row says otherwise.
struct Element
{
    // Both are indexes into the face's points. The warp is centred on from; to matters only for
    // method 0, where it gives the direction of the pull.
    int from;
    int to;
    int method;
    float radScale;
    float dirScale;
};

// A face whose extra points are spread over the picture; point 2 and 3 are the eyes.
AeFaceDetectInfo faceWithPoints(int faces, const std::vector<Vec2> &centres)
{
    AeFaceDetectInfo info;
    aeFaceInfoReset(info);
    info.faceCount = faces;
    // Every face slot is filled, even those past faceCount, so an effect that warps a face beyond
    // the count changes the picture and is caught.
    for (int f = 0; f < kAeMaxFaces; ++f) {
        for (int k = 0; k < kAeExtraPoints; ++k) {
            info.extraPoints[f][k] = { 0.1f + 0.02f * k, 0.2f + 0.015f * k };
        }
        // Faces beyond the end of the list reuse its last centre, so the list must hold at least
        // one.
        const Vec2 c = centres[static_cast<size_t>(std::min<int>(f, centres.size() - 1))];
        info.extraPoints[f][0] = { c.x, c.y };
        info.extraPoints[f][1] = { c.x + 0.15f, c.y + 0.05f };
        // The eyes are the same for all faces, level and 0.3 apart, which keeps the eye distance
        // used by cpuWarp constant.
        info.extraPoints[f][2] = { 0.35f, 0.5f };
        info.extraPoints[f][3] = { 0.65f, 0.5f };
    }
    return info;
}

std::string elementsJson(const std::vector<Element> &elements)
{
    std::string text;
    for (const Element &e : elements) {
        char item[200];
        // %g writes up to six significant digits, enough for the short factors of the tables, so
        // the effect reads the same numbers that cpuWarp is given.
        std::snprintf(item, sizeof item,
                      R"({"from":%d,"to":%d,"method":%d,"rad_scale":%g,"dir_scale":%g})", e.from,
                      e.to, e.method, e.radScale, e.dirScale);
        text += (text.empty() ? "" : ",") + std::string(item);
    }
    return "[" + text + "]";
}

// The warp of the formulas, factor switch off (all scales 1).
Vec2 cpuWarp(Vec2 t, const std::vector<Element> &elements, const AeFacePoint *d, int arrayEntries)
{
    // The eye distance is measured in units of the width and taken at 0.72 of its length: eyes 0.3
    // apart on one level give 0.216.
    const float ex = (d[3].x - d[2].x) * 0.72f;
    const float ey = (d[3].y - d[2].y) * 0.72f * kAspect;
    const float eyes = std::sqrt(ex * ex + ey * ey);
    // Elements past the effect's arrays are left out here as well, so the expected picture
    // contains just the ones it can hold.
    const int count = std::min<int>(elements.size(), arrayEntries);
    // Each element starts from the coordinate left by the one before, so the order of the list is
    // part of the result. Methods without a branch here leave the coordinate as it is.
    for (int j = 0; j < count; ++j) {
        const Element &e = elements[static_cast<size_t>(j)];
        const Vec2 c { d[e.from].x, d[e.from].y };
        const float r = 1.0f / e.radScale;
        const float dx = t.x - c.x;
        const float dy = t.y - c.y;
        if (e.method == 0) {
            float lx = (d[e.to].x - c.x) * e.dirScale;
            float ly = (d[e.to].y - c.y) * e.dirScale;
            const float len = std::hypot(lx, ly);
            const float limit = std::min(len, e.radScale * eyes);
            lx = lx * len / limit;
            ly = ly * len / limit;
            // The pull has full strength at the centre and falls in a straight line to 0 at a
            // distance of radScale, where the clamp stops it.
            const float infect = std::clamp(1.0f - std::hypot(dx, dy * kAspect) * r, 0.0f, 1.0f);
            t = { t.x - lx * infect, t.y - ly * infect };
        } else if (e.method == 1 || e.method == 2) {
            // w is the squared distance over the squared radius: 0 at the centre, 1 at the rim
            // and, through the clamp, everywhere outside.
            float w = std::clamp((dx * dx + dy * kAspect * dy * kAspect) * r * r, 0.0f, 1.0f);
            // This maps w to the range from 1 - dirScale at the centre to 1 at the rim, so nothing
            // jumps at the edge. With dirScale 0.6 the centre gets 0.4: samples are taken nearer
            // to it and the picture looks enlarged.
            w = 1.0f - e.dirScale + e.dirScale * w;
            if (e.method == 2) {
                // The reciprocal moves the samples outward, so the picture shrinks towards the
                // centre. The lower bound prevents a division by zero when dirScale is 1.
                w = 1.0f / std::clamp(w, 0.001f, 1.0f);
            }
            t = { c.x + dx * w, c.y + dy * w };
        }
    }
    return t;
}

// Smooth enough that half-texel differences stay far inside the tolerance.
AeCpuPicture gradient()
{
    // No channel leaves the range of a byte: red ends at 20 + 63 x 3 = 209, green at 30 + 47 x 4 =
    // 218, and blue runs from 81 to 191. A wrap would put a hard edge into the picture and spoil
    // the comparison.
    return AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>(20 + x * 3);
        p[1] = static_cast<uint8_t>(30 + y * 4);
        p[2] = static_cast<uint8_t>(128 + (x - y));
        p[3] = 255;
    });
}

class DistortTest : public AeGLTest
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        clearEffectCatalog();
        registerEffectCatalog();
        char folder[] = "/tmp/aedistortXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = std::string(folder) + "/";
    }
    void TearDown() override
    {
        std::remove((m_folder + "distort.json").c_str());
        // rmdir takes an empty folder only, so distort.json has to be gone by now.
        rmdir(m_folder.c_str());
        clearEffectCatalog();
        AeGLTest::TearDown();
    }

    void WriteConfig(const std::string &json)
    {
        // Mode "w" cuts the file to nothing first, so a second call in the same test replaces the
        // config.
        FILE *file = std::fopen((m_folder + "distort.json").c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(json.c_str(), file);
        std::fclose(file);
    }

    // Setting the folder already reads distort.json, so WriteConfig has to come first. GL objects
    // are left to the caller, which calls InitializeGL once the face and any parameters are set.
    std::unique_ptr<AeEffectInterface> Make(const char *guid)
    {
        std::unique_ptr<AeEffectInterface> effect(createEffectById(guid, AeEffectLookup::Perform));
        EXPECT_TRUE(effect) << guid;
        const AePropData folder { false, AePropText, static_cast<int32_t>(m_folder.size()),
                                  const_cast<char *>(m_folder.data()) };
        EXPECT_TRUE(effect->SetProperty(1, &folder));
        return effect;
    }

    AeCpuPicture Render(AeEffectInterface &effect, const AeCpuPicture &input)
    {
        const GLuint texture = MakeTexture(input);
        m_textures.push_back(texture);
        AeFrameBuffer target;
        // The target has the size given to InitializeGL, so one output pixel stands for one input
        // pixel and the formulas can work with kW and kH throughout.
        EXPECT_TRUE(target.InitializeGL(kW, kH, AeDepth::None, AeStencil::None));
        target.Bind(AeClear::Clear);
        effect.Render(texture, 0, 2, 0);
        AeCpuPicture out = ReadBack(kW, kH);
        target.Unbind();
        target.ReleaseGL();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return out;
    }

    std::string m_folder;
};

// A row gives the elements, the number of faces reported and the number expected to warp.
// arrayEntries is how many elements the CPU side applies.
struct WarpRow
{
    const char *name;
    const char *guid;
    std::vector<Element> elements;
    int faces;
    // Faces whose warp the picture shows (DISTORT has two slots).
    int warpedFaces;
    int arrayEntries;
};
void PrintTo(const WarpRow &row, std::ostream *os)
{
    *os << row.name;
}

class DistortWarps : public DistortTest, public ::testing::WithParamInterface<WarpRow>
{
};

// Per pixel for DISTORT; for the grid variants at the pixels beside each grid vertex,
// where the interpolated warp equals the warp of the vertex.
TEST_P(DistortWarps, MatchTheWarpOfTheElements)
{
    const WarpRow &row = GetParam();
    WriteConfig(R"({"name":"test","elements":)" + elementsJson(row.elements) + "}");
    auto effect = Make(row.guid);
    ASSERT_TRUE(effect);
    const std::vector<Vec2> centres { { 0.3f, 0.4f }, { 0.7f, 0.6f }, { 0.5f, 0.25f } };
    const AeFaceDetectInfo info = faceWithPoints(row.faces, centres);
    effect->SetFaceInfo(&info);
    ASSERT_TRUE(effect->InitializeGL(false, kW, kH));
    const AeCpuPicture input = gradient();
    const AeCpuPicture out = Render(*effect, input);
    const bool grid = std::string(row.guid) != kGuidDistort;
    EXPECT_TRUE(pictureMatches(out, [&](int x, int y, AeRgba &want) {
        // Cells are 16 pixels wide, so a column with remainder 0 or 15 lies half a pixel from a
        // vertex. Returning false leaves a pixel out: inside a cell the grid interpolates, and the
        // exact formula would differ from it.
        if (grid && (x % 16 != 0 && x % 16 != 15)) {
            return false;
        }
        if (grid && (y % 16 != 0 && y % 16 != 15)) {
            return false;
        }
        // Rounding finds the vertex next to the pixel: for x = 15, 15.5 / 16 rounds to 1 and gives
        // 16, and x = 16 gives 16 as well.
        const float gx = grid ? std::round((x + 0.5f) / 16.0f) * 16.0f : x + 0.5f;
        const float gy = grid ? std::round((y + 0.5f) / 16.0f) * 16.0f : y + 0.5f;
        Vec2 t { gx / kW, gy / kH };
        // The faces are applied one after the other, each to the coordinate the previous one left.
        for (int f = 0; f < row.warpedFaces; ++f) {
            t = cpuWarp(t, row.elements, info.extraPoints[f], row.arrayEntries);
        }
        // The grid's texture coordinate is interpolated from the vertex half a pixel away.
        if (grid) {
            t.x += (x + 0.5f - gx) / kW;
            t.y += (y + 0.5f - gy) / kH;
        }
        want = input.Sample(t.x, t.y);
        return true;
    })) << row.name;
    effect->ReleaseGL();
}

const std::vector<Element> kDilation { { 0, 1, 1, 0.3f, 0.6f } };
// Enlarges, shrinks and pulls in turn. The centres change between points 0 and 1, so the areas
// overlap and an element applied out of order would show.
const std::vector<Element> kThreeKinds { { 0, 1, 1, 0.25f, 0.5f },
                                         { 1, 0, 2, 0.2f, 0.4f },
                                         { 0, 1, 0, 0.3f, 0.2f } };
// Methods 3 and 4 have no function in these two: only the dilation shows.
const std::vector<Element> kOvalAround { { 0, 1, 3, 0.3f, 0.5f },
                                         { 0, 1, 4, 0.3f, 0.5f },
                                         { 0, 1, 1, 0.3f, 0.6f } };

std::vector<Element> twentyDilations()
{
    // Sixteen weak dilations at one point fill the arrays and still add up to a visible warp.
    std::vector<Element> elements(16, Element { 0, 1, 1, 0.2f, 0.05f });
    // Past the arrays: would pull the picture strongly if they were drawn.
    elements.insert(elements.end(), 4, Element { 1, 0, 1, 0.5f, 0.9f });
    return elements;
}

// The row without a face expects the input unchanged although the points are filled in. The two
// rows with three faces differ by effect: DISTORT warps the first two, DISTORTVERTEX all three.
INSTANTIATE_TEST_SUITE_P(
    Table, DistortWarps,
    ::testing::Values(
        WarpRow { "DistortNoFace", kGuidDistort, kDilation, 0, 0, 16 },
        WarpRow { "DistortDilation", kGuidDistort, kDilation, 1, 1, 16 },
        WarpRow { "DistortThreeKinds", kGuidDistort, kThreeKinds, 1, 1, 16 },
        WarpRow { "DistortThirdFaceLeftAlone", kGuidDistort, kDilation, 3, 2, 16 },
        WarpRow { "DistortOvalMethodsDrawNothing", kGuidDistort, kOvalAround, 1, 1, 16 },
        WarpRow { "DistortTwentyElementsUseSixteen", kGuidDistort, twentyDilations(), 1, 1, 16 },
        WarpRow { "VertexDilation", kGuidDistortVertex, kDilation, 1, 1, 16 },
        WarpRow { "VertexThreeFaces", kGuidDistortVertex, kDilation, 3, 3, 16 },
        WarpRow { "VertexOvalMethodsDrawNothing", kGuidDistortVertex, kOvalAround, 1, 1, 16 }),
    [](const ::testing::TestParamInfo<WarpRow> &info) { return info.param.name; });

// FACEDISTORTMUL reads the 106 landmarks, mirrored: eyes 0.6 apart so that the oval's
// reach (0.35 x the eye distance) covers grid vertices of a 64 x 48 picture.
AeFaceDetectInfo landmarkFace(float leftEyeX)
{
    AeFaceDetectInfo info = faceWithPoints(1, { { 0.3f, 0.4f } });
    AeFacePoint *n = info.landmarks106[0];
    // Landmarks that no test uses are put in the middle of the picture, so none is left undefined.
    for (int k = 0; k < kAeRawLandmarks; ++k) {
        n[k] = { 0.5f, 0.5f };
    }
    // Landmarks are stored mirrored, so an x of 0.8 stands for 0.2 in the picture and the 0.2 of
    // the next point for 0.8. That gives the distance of 0.6 and a reach of 0.35 x 0.6 = 0.21.
    n[74] = { leftEyeX, 0.5f };
    n[77] = { 0.2f, 0.5f };
    n[84] = { 0.65f, 0.75f };
    n[90] = { 0.35f, 0.75f };
    // These two points give the oval its height: half of 0.62 - 0.3 is a short radius of 0.16.
    n[43] = { 0.5f, 0.3f };
    n[46] = { 0.5f, 0.62f };
    n[0] = { 0.7f, 0.4f };
    n[1] = { 0.55f, 0.5f };
    // Seen "in the future": a parameter acts at its full value at once.
    info.firstSeenMs[0] = INT64_MAX;
    return info;
}

Vec2 mirroredPoint(const AeFacePoint &p)
{
    return { 1.0f - p.x, p.y };
}

// The oval enlargement of the formulas (no aspect scaling).
Vec2 cpuOval(Vec2 t, Vec2 left, Vec2 right, Vec2 top, Vec2 bottom, float intensity, float radius)
{
    // The long radius is half the distance of the two eye points, stretched by 1.6: for 0.6 it is
    // 0.48. The oval's centre lies midway between those points, not between top and bottom.
    const float longRadius = std::hypot(left.x - right.x, left.y - right.y) * 0.5f * 1.6f;
    const float shortRadius = std::hypot(top.x - bottom.x, top.y - bottom.y) * 0.5f;
    const Vec2 o { (left.x + right.x) * 0.5f, (left.y + right.y) * 0.5f };
    const float axisLength = std::hypot(right.x - left.x, right.y - left.y);
    const Vec2 axis { (right.x - left.x) / axisLength, (right.y - left.y) / axisLength };
    // The point is projected onto the line through the eyes. Its distance from that line and the
    // distance along it are then measured against the short and the long radius, which makes the
    // oval turn with a tilted face.
    const float along = (t.x - o.x) * axis.x + (t.y - o.y) * axis.y;
    const Vec2 foot { o.x + axis.x * along, o.y + axis.y * along };
    const float dy = std::hypot(t.x - foot.x, t.y - foot.y);
    const float dx = std::hypot(foot.x - o.x, foot.y - o.y);
    // e is 1 on the oval's outline, below 1 inside and above 1 outside.
    const float e
        = std::sqrt(dy * dy / (shortRadius * shortRadius) + dx * dx / (longRadius * longRadius));
    // Full strength inside the oval, then a linear fade that reaches 0 at 2.6. At e = 1.8 the
    // strength is 1 - 0.8 / 1.6 = 0.5.
    const float s = e > 2.6f ? 0.0f : (e > 1.0f ? 1.0f - (e - 1.0f) / 1.6f : 1.0f);
    const float q = std::hypot(t.x - o.x, t.y - o.y) / radius;
    // At the centre, with s = 1 and an intensity of 0.8, w is 0.2. Beyond the radius 1 - q x q
    // turns negative and would push w over 1; the clamp holds it there, so those points stay put.
    const float w = std::clamp(1.0f - s * intensity * (1.0f - q * q), 0.0f, 1.0f);
    return { o.x + (t.x - o.x) * w, o.y + (t.y - o.y) * w };
}

struct MulRow
{
    const char *name;
    const char *json;
    float leftEyeX;
    // The warp at texture point t of the face's landmarks n, or null for none.
    std::function<Vec2(Vec2, const AeFacePoint *)> warp;
};
void PrintTo(const MulRow &row, std::ostream *os)
{
    *os << row.name;
}

class DistortMul : public DistortTest, public ::testing::WithParamInterface<MulRow>
{
};

TEST_P(DistortMul, WarpsAtTheGridVerticesAsTheFormulasSay)
{
    const MulRow &row = GetParam();
    WriteConfig(row.json);
    auto effect = Make(kGuidFaceDistortMul);
    ASSERT_TRUE(effect);
    const AeFaceDetectInfo info = landmarkFace(row.leftEyeX);
    effect->SetFaceInfo(&info);
    ASSERT_TRUE(effect->InitializeGL(false, kW, kH));
    const AeCpuPicture input = gradient();
    const AeCpuPicture out = Render(*effect, input);
    // The same choice of pixels as in DistortWarps, since this effect also bends a grid and is
    // exact only at the vertices.
    EXPECT_TRUE(pictureMatches(out, [&](int x, int y, AeRgba &want) {
        if ((x % 16 != 0 && x % 16 != 15) || (y % 16 != 0 && y % 16 != 15)) {
            return false;
        }
        const float gx = std::round((x + 0.5f) / 16.0f) * 16.0f;
        const float gy = std::round((y + 0.5f) / 16.0f) * 16.0f;
        Vec2 t { gx / kW, gy / kH };
        // An empty function stands for a row that expects the picture unchanged.
        if (row.warp) {
            t = row.warp(t, info.landmarks106[0]);
        }
        // The half pixel between the vertex and the pixel centre is added after the warp, as the
        // grid interpolates it.
        want = input.Sample(t.x + (x + 0.5f - gx) / kW, t.y + (y + 0.5f - gy) / kH);
        return true;
    })) << row.name;
    effect->ReleaseGL();
}

const char *const kMulDilation
    = R"({"elements":[{"from":0,"to":1,"method":1,"rad_scale":0.5,"dir_scale":0.6}]})";
// The oval is described by two elements: method 3 gives the axis through points 74 and 77, method
// 4 the height through 43 and 46, with its rad_scale of 0.8 used as the intensity.
const char *const kMulOval = R"({"params":[{"name":"oval","idxs":[1]}],"elements":[
    {"from":74,"to":77,"method":3},{"from":43,"to":46,"method":4,"rad_scale":0.8}]})";

// The same dilation with the factor switch on and its parameter at 1: on landmarks the
// degree scale is g itself (1) and the radius scale 0.2 g + 0.9.
const char *const kMulScaledDilation = R"({"factor":1,"params":[{"name":"p","idxs":[0]}],
    "elements":[{"from":0,"to":1,"method":1,"rad_scale":0.5,"dir_scale":0.6}]})";

// Method 1 of cpuWarp for a single centre, with radius and degree passed in, so the plain and the
// scaled rows can share it.
Vec2 dilationAt(Vec2 t, Vec2 c, float radius, float degree)
{
    const float dx = t.x - c.x;
    const float dy = t.y - c.y;
    const float r = 1.0f / radius;
    float w = std::clamp((dx * dx + dy * kAspect * dy * kAspect) * r * r, 0.0f, 1.0f);
    w = 1.0f - degree + degree * w;
    return { c.x + dx * w, c.y + dy * w };
}

Vec2 mulDilation(Vec2 t, const AeFacePoint *n)
{
    return dilationAt(t, mirroredPoint(n[0]), 0.5f, 0.6f);
}

Vec2 mulScaledDilation(Vec2 t, const AeFacePoint *n)
{
    // With g at 1 the radius scale is 0.2 + 0.9 = 1.1, which makes the radius 0.55, while the
    // degree stays at 0.6.
    return dilationAt(t, mirroredPoint(n[0]), 0.5f * 1.1f, 0.6f * 1.0f);
}

Vec2 mulOval(Vec2 t, const AeFacePoint *n)
{
    const Vec2 l = mirroredPoint(n[74]);
    const Vec2 r = mirroredPoint(n[77]);
    return cpuOval(t, l, r, mirroredPoint(n[43]), mirroredPoint(n[46]), 0.8f,
                   0.35f * std::hypot(l.x - r.x, l.y - r.y));
}

// The border row uses the same JSON as the first one and moves just the eye point, which lands at
// 0.995 once mirrored. The missing warp therefore comes from the eye's position and not from the
// config.
INSTANTIATE_TEST_SUITE_P(
    Table, DistortMul,
    ::testing::Values(MulRow { "Dilation", kMulDilation, 0.8f, mulDilation },
                      MulRow { "ScaledDilation", kMulScaledDilation, 0.8f, mulScaledDilation },
                      MulRow { "EyesAtTheBorderNotWarped", kMulDilation, 0.005f, nullptr },
                      MulRow { "Oval", kMulOval, 0.8f, mulOval }),
    [](const ::testing::TestParamInfo<MulRow> &info) { return info.param.name; });

// Each warp keeps as many elements as its uniform arrays hold (16; 32 for FACEDISTORTMUL)
// and says what it dropped.
struct DroppedRow
{
    const char *name;
    const char *guid;
    int count;
    // Matched as part of a log line. It names both the count in the file and the number kept.
    const char *logLine;
};

class DistortDropped : public DistortTest, public ::testing::WithParamInterface<DroppedRow>
{
};

TEST_P(DistortDropped, ElementsPastTheArraysAreDroppedWithALogLine)
{
    const DroppedRow &row = GetParam();
    const std::vector<Element> elements(row.count, Element { 0, 1, 1, 0.2f, 0.05f });
    WriteConfig(R"({"elements":)" + elementsJson(elements) + "}");
    // No InitializeGL and no drawing follow: the message already appears when the folder is set.
    auto effect = Make(row.guid);
    EXPECT_TRUE(LogContains(row.logLine)) << row.logLine;
}

INSTANTIATE_TEST_SUITE_P(Table, DistortDropped,
                         ::testing::Values(DroppedRow { "Distort", kGuidDistort, 20,
                                                        "20 elements, the first 16 are used" },
                                           DroppedRow { "Vertex", kGuidDistortVertex, 17,
                                                        "17 elements, the first 16 are used" },
                                           DroppedRow { "FaceDistortMul", kGuidFaceDistortMul, 40,
                                                        "40 elements, the first 32 are used" }),
                         [](const ::testing::TestParamInfo<DroppedRow> &info) {
                             return info.param.name;
                         });

TEST_F(DistortTest, ParamsBecomeFloatPropertiesThenTheFaceBlock)
{
    // The indexes 99 and -3 point at no element, and the element list is empty as well. Reading
    // them must do no harm and still leave both parameters in place.
    WriteConfig(R"({"name":"n","factor":1,"params":[{"name":"eyes","idxs":[0,1,99,-3]},
                  {"name":"nose","idxs":[2]}],"elements":[]})");
    auto effect = Make(kGuidDistortVertex);
    // Five are the two fixed properties, one float for each of the two params, and the face block,
    // which stays last however many params there are.
    ASSERT_EQ(effect->GetPropCount(), 5);
    const int types[5] = { AePropInt, AePropText, AePropFloat, AePropFloat, AePropFaceInfo };
    for (int i = 0; i < 5; ++i) {
        AePropData *record = nullptr;
        ASSERT_TRUE(effect->GetPropItem(i, &record));
        EXPECT_EQ(record->type, types[i]) << i;
    }
    AePropData *first = nullptr;
    effect->GetPropItem(2, &first);
    // A parameter that nobody has set starts at 1.
    EXPECT_EQ(*static_cast<float *>(first->value), 1.0f);
    // A file that lost its params keeps them; a broken one changes nothing.
    WriteConfig(R"({"elements":[]})");
    // Names the same directory by a different string, so the rewritten file is not passed over as
    // an unchanged folder.
    const std::string other = m_folder + "./";
    const AePropData folder { false, AePropText, static_cast<int32_t>(other.size()),
                              const_cast<char *>(other.data()) };
    ASSERT_TRUE(effect->SetProperty(1, &folder));
    EXPECT_EQ(effect->GetPropCount(), 5);
}

// The grid variant at an element whose calc_type makes the parameter signed: 0.25 and
// 0.75 give the same strength in opposite directions, 0.5 the least strength.
TEST_F(DistortTest, SignedParameterTurnsTheDirectionAroundOneHalf)
{
    // The only param drives element 0 and becomes property 2, which renderAt sets.
    WriteConfig(R"({"factor":1,"params":[{"name":"k","idxs":[0]}],"elements":[
                  {"from":0,"to":1,"method":1,"calc_type":1,"rad_scale":0.3,"dir_scale":0.5}]})");
    const std::vector<Vec2> centres { { 0.5f, 0.5f } };
    AeFaceDetectInfo info = faceWithPoints(1, centres);
    // Seen "in the future": the unsigned difference saturates, the ramp is 1.
    info.firstSeenMs[0] = INT64_MAX;
    const AeCpuPicture input = gradient();
    // Each value gets a fresh effect, so nothing carries over from the first picture to the
    // second.
    auto renderAt = [&](float value) {
        auto effect = Make(kGuidDistort);
        const AePropData record { false, AePropFloat, sizeof value, &value };
        EXPECT_TRUE(effect->SetProperty(2, &record));
        effect->SetFaceInfo(&info);
        EXPECT_TRUE(effect->InitializeGL(false, kW, kH));
        AeCpuPicture out = Render(*effect, input);
        effect->ReleaseGL();
        return out;
    };
    const AeCpuPicture low = renderAt(0.25f);
    const AeCpuPicture high = renderAt(0.75f);
    // g = 0.5: degree k = 0.5 x (1.4 g + 0.02) enlarges, negated it shrinks.
    for (float degree : { 0.36f, -0.36f }) {
        // For 0.36 the factor at the centre is 0.64, which enlarges; for -0.36 it is 1.36, which
        // shrinks.
        const AeCpuPicture &out = degree > 0 ? low : high;
        EXPECT_TRUE(pictureMatches(out, [&](int x, int y, AeRgba &want) {
            // With g = 0.5 the radius scale is exactly 1, so the radius stays at the 0.3 of the
            // file.
            const float h = 0.2f * 0.5f + 0.9f;
            const float r = 1.0f / (h * 0.3f);
            const float dx = (x + 0.5f) / kW - 0.5f;
            const float dy = (y + 0.5f) / kH - 0.5f;
            float w = std::clamp((dx * dx + dy * kAspect * dy * kAspect) * r * r, 0.0f, 1.0f);
            w = 1.0f - degree + degree * w;
            want = input.Sample(0.5f + dx * w, 0.5f + dy * w);
            return true;
        })) << degree;
    }
}

struct ReadRow
{
    const char *name;
    const char *text;
    bool read;
    size_t elements;
    size_t params;
    // An empty string means that the log is not checked for this row.
    const char *logged;
};
void PrintTo(const ReadRow &row, std::ostream *os)
{
    *os << row.name;
}

class DistortConfigRead : public AeGLTest, public ::testing::WithParamInterface<ReadRow>
{
};

TEST_P(DistortConfigRead, KeepsWhatABadFileCannotSay)
{
    const ReadRow &row = GetParam();
    AeDistortConfig config;
    // Two elements and one param are put in first, so a count of 2 or 1 afterwards means that list
    // was left alone.
    config.elements.resize(2);
    config.params.resize(1);
    bool paramsRead = false;
    EXPECT_EQ(config.Read(row.text, 16, paramsRead), row.read);
    EXPECT_EQ(config.elements.size(), row.elements);
    EXPECT_EQ(config.params.size(), row.params);
    if (row.logged[0] != '\0') {
        EXPECT_TRUE(LogContains(row.logged));
    }
}

std::string manyParams()
{
    std::string text = R"({"params":[)";
    for (int i = 0; i < 40; ++i) {
        text += std::string(i > 0 ? "," : "") + R"({"name":"p","idxs":[0]})";
    }
    return text + "]}";
}
// Kept as a named object because the table row stores just a pointer to its characters, which must
// stay valid until the test has run.
const std::string kManyParams = manyParams();

// A missing list keeps the old one, while "elements" of the wrong type empties it and still counts
// as read. The params have their own limit of 32, apart from the element limit passed to Read.
INSTANTIATE_TEST_SUITE_P(
    Table, DistortConfigRead,
    ::testing::Values(ReadRow { "NotJson", "{\"elements\":[", false, 2, 1, "not a JSON object" },
                      ReadRow { "ArrayRoot", "[1,2]", false, 2, 1, "not a JSON object" },
                      ReadRow { "NoLists", R"({"name":"x"})", true, 2, 1, "" },
                      ReadRow { "ElementsNotAnArray", R"({"elements":3})", true, 0, 1, "" },
                      ReadRow { "UpperCaseKeys", R"({"ELEMENTS":[{"FROM":1}],"Params":[]})", true,
                                1, 0, "" },
                      ReadRow { "FortyParams", kManyParams.c_str(), true, 2, 32,
                                "40 params, the first 32 are used" }),
    [](const ::testing::TestParamInfo<ReadRow> &info) { return info.param.name; });

struct GridRow
{
    const char *name;
    int width;
    int height;
    int columns;
    int rows;
    float lastButOneU; // texture u of the column before the far edge
};
void PrintTo(const GridRow &row, std::ostream *os)
{
    *os << row.name;
}

class DistortGridSizes : public ::testing::TestWithParam<GridRow>
{
};

TEST_P(DistortGridSizes, CellsOfSixteenPixelsWithTheFarEdgeLast)
{
    const GridRow &row = GetParam();
    const AeDistortGrid grid = AeDistortGrid::Build(row.width, row.height);
    EXPECT_EQ(grid.columns, row.columns);
    EXPECT_EQ(grid.rows, row.rows);
    // One more vertex than cells in each direction, with two coordinates per vertex and six
    // indices for the two triangles of a cell.
    const size_t vertices = static_cast<size_t>(row.columns + 1) * (row.rows + 1);
    ASSERT_EQ(grid.texCoords.size(), vertices * 2);
    ASSERT_EQ(grid.indices.size(), static_cast<size_t>(row.columns) * row.rows * 6);
    // Entry columns x 2 is the u of the last vertex in the first row, which must be exactly 1 even
    // when the last cell is narrower.
    EXPECT_FLOAT_EQ(grid.texCoords[static_cast<size_t>(row.columns) * 2], 1.0f);
    EXPECT_FLOAT_EQ(grid.texCoords[static_cast<size_t>(row.columns - 1) * 2], row.lastButOneU);
    // The last vertex has y = 1 and the first y = -1, so the rows run from bottom to top.
    EXPECT_FLOAT_EQ(grid.positions.back(), 1.0f);
    EXPECT_FLOAT_EQ(grid.positions[1], -1.0f);
    // The largest index is the last vertex: none points past the arrays, and the far corner is
    // used.
    EXPECT_EQ(*std::max_element(grid.indices.begin(), grid.indices.end()), vertices - 1);
    // The first cell's two triangles.
    const uint32_t c1 = static_cast<uint32_t>(row.columns) + 1;
    const std::vector<uint32_t> first(grid.indices.begin(), grid.indices.begin() + 6);
    // c1 is the number of vertices in a row, so adding it moves one row up. The two triangles
    // share the edge from 1 to c1 and have the same winding.
    EXPECT_EQ(first, (std::vector<uint32_t> { 0, c1, 1, 1, c1, c1 + 1 }));
}

// For 1000 x 600 the counts are rounded up: 62.5 becomes 63 columns and 37.5 becomes 38 rows. The
// column before the edge lies at 62 x 16 = 992, which leaves a last cell of 8 pixels.
INSTANTIATE_TEST_SUITE_P(
    Table, DistortGridSizes,
    ::testing::Values(GridRow { "Hd720", 1280, 720, 80, 45, 1264.0f / 1280.0f },
                      GridRow { "NotMultipleOf16", 1000, 600, 63, 38, 992.0f / 1000.0f },
                      GridRow { "UltraHd", 3840, 2160, 240, 135, 3824.0f / 3840.0f }),
    [](const ::testing::TestParamInfo<GridRow> &info) { return info.param.name; });

} // namespace
