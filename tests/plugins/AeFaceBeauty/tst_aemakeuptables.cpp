// The makeup regions' tables against the face mesh: each region's texture coordinates are
// its point set built by AeFaceMesh over the frontal face, taken back into picture space,
// and each triangle list tiles the region once (indices in range, every triangle with area
// and wound alike, no edge twice on one side, the areas adding up to the region's).
#include "effects/AeFaceMesh.h"
#include "effects/AeMakeupTables.h"

#include "plugins/AeFaceBeauty/support/AeFrontalFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

using namespace AE_TL;

namespace {

using Points = std::vector<AeFacePoint>;

// The makeup mesh of the frontal face: 106 landmarks, then the face panel at 106..117.
Points makeupMesh()
{
    // The face panel is built from the 68-point set, so it is picked out of the 106 points: 0 to
    // 16 take every second jaw point, 17 to 47 become 33 to 63, and 48 to 67 become 84 to 103.
    AeFacePoint landmarks68[kAeLandmarks68];
    for (int i = 0; i < kAeLandmarks68; ++i) {
        const int k = i < 17 ? 2 * i : (i < 48 ? 33 + i - 17 : 84 + i - 48);
        landmarks68[i] = kAeFrontalFace106[k];
    }
    // 106 landmarks and 12 panel points. The panel is written from index 106 on, so a shorter
    // vector would be overrun.
    Points mesh(118);
    AeFaceMesh::buildDenseMesh(mesh.data(), kAeFrontalFace106, AeDenseRim::Without);
    AeFaceMesh().addFacePanel(mesh.data(), 106, landmarks68);
    return mesh;
}

// Out of mirrored clip space into the picture's space.
Points toPicture(const Points &clip)
{
    Points out;
    for (const AeFacePoint &q : clip) {
        // Undoes the mapping to clip space, where x is mirrored and y is not: x = 0.5 gives u = 1
        // - 0.75 = 0.25, and y = 0.5 gives v = 0.75.
        out.push_back({ 1.0f - (q.x + 1.0f) * 0.5f, (q.y + 1.0f) * 0.5f });
    }
    return out;
}

// The lip points come first, then every second point of the inner contour, starting with its
// second. The index lists count on this order.
Points lipRegion(const Points &m)
{
    Points out(AeFaceMesh::LipPoints);
    AeFaceMesh::buildLipPoints(m.data(), out.data());
    AeFacePoint inner[AeFaceMesh::InnerLipPoints];
    AeFaceMesh::buildInnerLipContour(m.data(), inner);
    for (int i = 1; i < AeFaceMesh::InnerLipPoints; i += 2) {
        out.push_back(inner[i]);
    }
    return out;
}
Points browRegion(const Points &m)
{
    Points out(AeFaceMesh::BrowPoints);
    AeFaceMesh::buildBrowPoints(m.data(), out.data());
    return out;
}
Points eyeShadowRegion(const Points &m)
{
    Points out(AeFaceMesh::EyeShadowPoints);
    AeFaceMesh::buildEyeShadowRings(m.data(), out.data(), 1.0f, 1.0f);
    return out;
}
// The 106 landmarks and the first seven panel points, 106 to 112. The last five, 113 to 117, are
// not part of the region.
Points faceRegion(const Points &m)
{
    return Points(m.begin(), m.begin() + 113);
}

// The cross product of two sides: its sign tells the winding, positive for counter-clockwise with
// y up, and its size is twice the area. (0,0), (1,0), (0,1) gives 1. Computed in double so that
// thin triangles keep their sign.
double twiceArea(const AeFacePoint &a, const AeFacePoint &b, const AeFacePoint &c)
{
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

// Sums signed triangles from the origin to each side of the ring, with the modulo closing it. The
// parts outside cancel out, so a unit square sums to 2 and returns 1. The absolute value makes the
// ring's direction irrelevant, but its points must be in order.
double polygonArea(const Points &p, const std::vector<int> &ring)
{
    double sum = 0.0;
    for (size_t i = 0; i < ring.size(); ++i) {
        sum += twiceArea({ 0, 0 }, p[size_t(ring[i])], p[size_t(ring[(i + 1) % ring.size()])]);
    }
    return std::fabs(sum) / 2.0;
}

// One region's table with the function that rebuilds its points. texCoords holds two floats per
// point, and the indices, outlines and hole all number those same points.
struct RegionRow
{
    const char *name;
    Points (*build)(const Points &mesh);
    const float *texCoords;
    int points;
    const uint16_t *indices;
    int indexCount;
    // Round the region, and round what it leaves out inside.
    std::vector<std::vector<int>> outlines;
    // Left empty where the region is solid; its area is then not reduced.
    std::vector<int> hole;
};
void PrintTo(const RegionRow &row, std::ostream *os)
{
    *os << row.name;
}

class MakeupRegion : public ::testing::TestWithParam<RegionRow>
{
};

TEST_P(MakeupRegion, TexCoordsAreTheFrontalFacesPointSet)
{
    const RegionRow &row = GetParam();
    const Points built = toPicture(row.build(makeupMesh()));
    // Fatal on purpose: the loop below indexes built up to row.points.
    ASSERT_EQ(int(built.size()), row.points);
    for (int i = 0; i < row.points; ++i) {
        EXPECT_NEAR(row.texCoords[2 * i], built[size_t(i)].x, 1e-5) << "point " << i;
        EXPECT_NEAR(row.texCoords[2 * i + 1], built[size_t(i)].y, 1e-5) << "point " << i;
    }
}

TEST_P(MakeupRegion, TrianglesTileTheRegionOnce)
{
    const RegionRow &row = GetParam();
    Points uv;
    for (int i = 0; i < row.points; ++i) {
        uv.push_back({ row.texCoords[2 * i], row.texCoords[2 * i + 1] });
    }
    // The same points on the mirrored mesh, so that the winding is checked where the triangles are
    // drawn as well as in the picture.
    const Points clip = row.build(makeupMesh());
    double region = 0.0;
    // Brows and eye shadow have an outline for each side of the face, and their areas add up.
    for (const std::vector<int> &outline : row.outlines) {
        region += polygonArea(uv, outline);
    }
    if (!row.hole.empty()) {
        region -= polygonArea(uv, row.hole);
    }
    double sum = 0.0;
    std::set<std::pair<int, int>> edges;
    for (int i = 0; i + 2 < row.indexCount; i += 3) {
        const int t[3] = { row.indices[i], row.indices[i + 1], row.indices[i + 2] };
        for (int k : t) {
            // The indices are unsigned, so only the upper end needs a check. It is fatal because
            // they are used to reach into uv and clip just below.
            ASSERT_LT(k, row.points);
        }
        // Wound like the face lists: clockwise in the picture (y down), so
        // counter-clockwise on the mirrored mesh.
        const double area = -twiceArea(uv[size_t(t[0])], uv[size_t(t[1])], uv[size_t(t[2])]);
        EXPECT_GT(area, 1e-9) << "degenerate or wound the other way: " << t[0] << " " << t[1] << " "
                              << t[2];
        // Going to clip space doubles both axes and flips x, so an area in the picture comes back
        // four times as large with its sign turned. A triangle that is negative in uv must
        // therefore be positive here.
        EXPECT_GT(twiceArea(clip[size_t(t[0])], clip[size_t(t[1])], clip[size_t(t[2])]), 0.0);
        sum += area / 2.0;
        for (int k = 0; k < 3; ++k) {
            // Edges are stored with their direction. Two neighbours wound alike run along their
            // shared edge in opposite ways, 3-7 and 7-3, so the same pair twice means two
            // triangles lie on the same side of it.
            EXPECT_TRUE(edges.insert({ t[k], t[(k + 1) % 3] }).second)
                << "edge " << t[k] << "-" << t[(k + 1) % 3] << " twice on one side";
        }
    }
    // The tolerance is relative to the region's size. A missing triangle makes the sum too small
    // and an extra one too large.
    EXPECT_NEAR(sum, region, 1e-6 * region);
}

// The jaw (every second point), then the forehead arc back over the top: panel points 5,
// 4, 3 on the far side, 6 at the top, 2, 1, 0 on the near side.
std::vector<int> faceOutline()
{
    // 17 jaw points, 0 to 32 in steps of two, and 7 forehead points make a ring of 24. They have
    // to follow the contour, since polygonArea joins them as listed.
    std::vector<int> ring;
    for (int k = 0; k <= 32; k += 2) {
        ring.push_back(k);
    }
    for (int k : { 111, 110, 109, 112, 108, 107, 106 }) {
        ring.push_back(k);
    }
    return ring;
}

// Shared by both lip rows, which have the same points and outer edge and differ in their triangle
// lists.
const std::vector<int> kLipsOutline { 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31 };

// The closed lips name 12 to 19 as a hole, so their triangles must leave the mouth's opening
// uncovered, while the open lips must fill it. Each brow ring goes along one edge by even steps
// and returns along the other, because the table numbers the two edges alternately.
INSTANTIATE_TEST_SUITE_P(
    Table, MakeupRegion,
    ::testing::Values(RegionRow { "LipsOpen",
                                  lipRegion,
                                  kAeMakeupLipsTexCoords,
                                  kAeMakeupLipsPoints,
                                  kAeMakeupLipsOpenIndices,
                                  kAeMakeupLipsOpenIndexCount,
                                  { kLipsOutline },
                                  {} },
                      RegionRow { "LipsClosed",
                                  lipRegion,
                                  kAeMakeupLipsTexCoords,
                                  kAeMakeupLipsPoints,
                                  kAeMakeupLipsClosedIndices,
                                  kAeMakeupLipsClosedIndexCount,
                                  { kLipsOutline },
                                  { 12, 13, 14, 15, 16, 17, 18, 19 } },
                      RegionRow { "Brows",
                                  browRegion,
                                  kAeMakeupBrowsTexCoords,
                                  kAeMakeupBrowsPoints,
                                  kAeMakeupBrowsIndices,
                                  kAeMakeupBrowsIndexCount,
                                  { { 26, 18, 20, 22, 24, 27, 25, 23, 21, 19 },
                                    { 36, 28, 30, 32, 34, 37, 35, 33, 31, 29 } },
                                  {} },
                      RegionRow { "EyeShadow",
                                  eyeShadowRegion,
                                  kAeMakeupEyeShadowTexCoords,
                                  kAeMakeupEyeShadowPoints,
                                  kAeMakeupEyeShadowIndices,
                                  kAeMakeupEyeShadowIndexCount,
                                  { { 18, 19, 20, 21, 22, 23, 24, 25 },
                                    { 26, 27, 28, 29, 30, 31, 32, 33 } },
                                  {} },
                      RegionRow { "Face",
                                  faceRegion,
                                  kAeMakeupFaceTexCoords,
                                  kAeMakeupFacePoints,
                                  kAeMakeupFaceIndices,
                                  kAeMakeupFaceIndexCount,
                                  { faceOutline() },
                                  {} }),
    [](const ::testing::TestParamInfo<RegionRow> &info) { return info.param.name; });

} // namespace
