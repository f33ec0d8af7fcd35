// The triangle lists over the face meshes, laid on the meshes of the frontal face they
// were cut from: indices in range, every triangle with area and wound alike, no two
// overlapping, the hull covered, and the rules each list follows.
#include "effects/AeFaceMesh.h"
#include "effects/AeFaceTriangles.h"

#include "plugins/AeFaceBeauty/support/AeFrontalFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

using namespace AE_TL;

namespace {

struct Tri
{
    int a, b, c;
};

std::vector<Tri> triangles(const uint16_t *indices, int count)
{
    std::vector<Tri> out;
    for (int i = 0; i + 2 < count; i += 3) {
        out.push_back({ indices[i], indices[i + 1], indices[i + 2] });
    }
    return out;
}

double cross(const AeFacePoint &o, const AeFacePoint &a, const AeFacePoint &b)
{
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

double hullArea(std::vector<AeFacePoint> p)
{
    std::sort(p.begin(), p.end(), [](const AeFacePoint &l, const AeFacePoint &r) {
        return l.x < r.x || (l.x == r.x && l.y < r.y);
    });
    std::vector<AeFacePoint> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) {
            --k;
        }
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) {
            --k;
        }
        h[k++] = p[i - 1];
    }
    double area = 0.0;
    for (size_t i = 0; i + 1 < k; ++i) {
        area += cross(AeFacePoint { 0, 0 }, h[i], h[i + 1]);
    }
    return std::fabs(area) / 2.0;
}

// A set of triangles over `points` tiles the points' convex hull once: every triangle has
// area and the same winding, every edge has at most one triangle on each side, and the
// areas add up to the hull's.  Together these leave no room for an overlap or a gap.
void expectTilesTheHull(const std::vector<Tri> &tris, const std::vector<AeFacePoint> &points)
{
    const double hull = hullArea(points);
    double sum = 0.0;
    std::map<std::pair<int, int>, int> directed;
    for (const Tri &t : tris) {
        ASSERT_LT(std::max({ t.a, t.b, t.c }), int(points.size()));
        const double twice = cross(points[size_t(t.a)], points[size_t(t.b)], points[size_t(t.c)]);
        EXPECT_GT(twice, 1e-7 * hull)
            << "degenerate or wound the other way: " << t.a << " " << t.b << " " << t.c;
        sum += twice / 2.0;
        for (const auto &e :
             { std::make_pair(t.a, t.b), std::make_pair(t.b, t.c), std::make_pair(t.c, t.a) }) {
            EXPECT_EQ(++directed[e], 1) << "edge " << e.first << "-" << e.second << " twice";
        }
    }
    EXPECT_NEAR(sum, hull, 1e-6 * hull);
}

std::vector<AeFacePoint> frontalContourMesh()
{
    AeFacePoint landmarks68[kAeLandmarks68];
    for (int i = 0; i < kAeLandmarks68; ++i) {
        landmarks68[i] = kAeFrontalFace106[aeLandmark68Index(i)];
    }
    std::vector<AeFacePoint> mesh(AeFaceMesh::ContourVertices);
    AeFaceMesh().buildContourMesh(mesh.data(), landmarks68);
    return mesh;
}

std::vector<AeFacePoint> frontalDenseMesh()
{
    std::vector<AeFacePoint> mesh(AeFaceMesh::DenseRimPoints);
    AeFaceMesh::buildDenseMesh(mesh.data(), kAeFrontalFace106, AeDenseRim::With);
    return mesh;
}

std::set<int> usedVertices(const std::vector<Tri> &tris)
{
    std::set<int> used;
    for (const Tri &t : tris) {
        used.insert({ t.a, t.b, t.c });
    }
    return used;
}

} // namespace

TEST(AeFaceTriangles, EdgeListTilesTheContourMesh)
{
    const std::vector<AeFacePoint> mesh = frontalContourMesh();
    const std::vector<Tri> edge = triangles(kAeFaceEdgeIndices, kAeFaceEdgeIndexCount);
    ASSERT_EQ(edge.size(), 95u);
    expectTilesTheHull(edge, mesh);

    const std::set<int> used = usedVertices(edge);
    for (int v = 0; v < AeFaceMesh::ContourVertices; ++v) {
        const bool leftOut = v == 37 || v == 39 || v == 40 || v == 42;
        EXPECT_EQ(used.count(v), leftOut ? 0u : 1u) << "vertex " << v;
    }
}

TEST(AeFaceTriangles, EdgeListStartsWithTheGivenTriangles)
{
    const int first[9] = { 0, 1, 25, 25, 1, 30, 1, 2, 16 };
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(kAeFaceEdgeIndices[i], first[i]) << i;
    }
}

TEST(AeFaceTriangles, TeethListIsTheEdgeListOffThePanel)
{
    const std::set<int> panel = { 44, 45, 46, 47, 49, 50, 51, 52, 53, 54 };
    std::vector<int> expected;
    for (int i = 0; i < kAeFaceEdgeIndexCount; i += 3) {
        const uint16_t *t = kAeFaceEdgeIndices + i;
        if (!panel.count(t[0]) && !panel.count(t[1]) && !panel.count(t[2])) {
            expected.insert(expected.end(), t, t + 3);
        }
    }
    ASSERT_EQ(expected.size(), size_t(kAeFaceTeethIndexCount));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), kAeFaceTeethIndices));
}

TEST(AeFaceTriangles, ReshapingListCoversTheDenseMeshHull)
{
    const std::vector<AeFacePoint> mesh = frontalDenseMesh();
    const std::vector<Tri> reshape = triangles(kAeFaceReshapeIndices, kAeFaceReshapeIndexCount);
    ASSERT_EQ(reshape.size(), 155u);
    expectTilesTheHull(reshape, mesh);

    // Every point of the mesh lies in (or on) one of the triangles.
    for (size_t k = 0; k < mesh.size(); ++k) {
        const bool inside = std::any_of(reshape.begin(), reshape.end(), [&](const Tri &t) {
            const AeFacePoint &a = mesh[size_t(t.a)], &b = mesh[size_t(t.b)],
                              &c = mesh[size_t(t.c)];
            const double e = -1e-9;
            return cross(a, b, mesh[k]) >= e && cross(b, c, mesh[k]) >= e
                && cross(c, a, mesh[k]) >= e;
        });
        EXPECT_TRUE(inside) << "point " << k;
    }
    // What the reshaping moves and turns about is drawn through: nose, eyes with their
    // centres, mouth, every second jaw point and the rim.
    const std::set<int> used = usedVertices(reshape);
    std::vector<int> needed = { 74, 77 };
    for (int k = 43; k <= 63; ++k) {
        needed.push_back(k);
    }
    for (int k = 80; k <= 122; ++k) {
        if (k < 104 || k >= 106) {
            needed.push_back(k);
        }
    }
    for (int k = 0; k <= 32; k += 2) {
        needed.push_back(k);
    }
    for (int k : needed) {
        EXPECT_EQ(used.count(k), 1u) << "point " << k;
    }
}

TEST(AeFaceTriangles, AllListsWindAlike)
{
    // The contour mesh and the dense mesh are mirrored the same way into clip space, so
    // a triangle wound one way on both meets the same culling.
    const std::vector<AeFacePoint> contour = frontalContourMesh();
    const std::vector<AeFacePoint> dense = frontalDenseMesh();
    const Tri e = { kAeFaceEdgeIndices[0], kAeFaceEdgeIndices[1], kAeFaceEdgeIndices[2] };
    const Tri r = { kAeFaceReshapeIndices[0], kAeFaceReshapeIndices[1], kAeFaceReshapeIndices[2] };
    EXPECT_GT(cross(contour[size_t(e.a)], contour[size_t(e.b)], contour[size_t(e.c)])
                  * cross(dense[size_t(r.a)], dense[size_t(r.b)], dense[size_t(r.c)]),
              0.0);
}
