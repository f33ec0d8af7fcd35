// The face mesh: clip-space vertex sets from landmarks, texture coordinates and
// proportions from an effect picture's "uvpoints", makeup point sets and expression
// measures.
#include "effects/AeFaceMesh.h"
#include "engine/AeFaceAnchors.h"

#include "plugins/AeFaceBeauty/support/AeFrontalFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

using namespace AE_TL;

namespace {

using Points = std::vector<AeFacePoint>;

// A tolerance of 0 asks for exact equality; the tests use it where two calls must produce
// identical points.
void expectNear(const AeFacePoint &got, const AeFacePoint &want, float tolerance,
                const std::string &what)
{
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
}

// Mirrors x but leaves y upright: (0.25, 0.75) becomes (0.5, 0.5). Clip y therefore grows down the
// picture, and "above" means a smaller y throughout these tests.
AeFacePoint clipOf(const AeFacePoint &n)
{
    return { (1 - n.x) * 2 - 1, n.y * 2 - 1 };
}

// Picks the 68-point set out of the 106 frontal points, in the order that the contour mesh
// expects.
Points frontal68()
{
    Points l(kAeLandmarks68);
    for (int i = 0; i < kAeLandmarks68; ++i) {
        l[size_t(i)] = kAeFrontalFace106[aeLandmark68Index(i)];
    }
    return l;
}

// The mesh is passed in because its result depends on state: setTextureLayout stores proportions
// that shape the panel vertices built here.
Points contourMesh(const AeFaceMesh &mesh, const Points &landmarks68)
{
    Points out(AeFaceMesh::ContourVertices);
    mesh.buildContourMesh(out.data(), landmarks68.data());
    return out;
}

// "uvpoints" whose proportions are the defaults: nose top at 0.41937399, nose length
// 1 / 4.547769, chin drop 1 / 1.9533539, face width 1 / 1.6194043, forehead 1.2678572
// nose lengths above the nose top.
std::vector<float> defaultUvPoints()
{
    // Pairs not set below stay at (0.5, 0.5). They have no influence on the proportions under
    // test.
    std::vector<float> uv(2 * AeFaceMesh::UvPairs, 0.5f);
    auto put = [&uv](int k, float u, float v) {
        uv[size_t(2 * k)] = u;
        uv[size_t(2 * k + 1)] = v;
    };
    // In numbers, v is about 0.4194 at the nose top, 0.6393 at its lower end, 0.9313 at the chin
    // and 0.1406 at the forehead, while the face runs from u 0.1912 to 0.8088. Change one of these
    // and the picture no longer reproduces the default panel.
    const float top = 0.41937399f;
    put(27, 0.5f, top);
    put(33, 0.5f, top + 1 / 4.547769f);
    put(8, 0.5f, top + 1 / 1.9533539f);
    put(0, 0.5f - 0.5f / 1.6194043f, 0.5f);
    put(16, 0.5f + 0.5f / 1.6194043f, 0.5f);
    put(74, 0.5f, top - 1.2678572f / 4.547769f);
    return uv;
}

// Overwrites a single pair, so a test can start from the default picture and disturb one
// proportion at a time.
void putUv(std::vector<float> &uv, int k, float u, float v)
{
    uv[size_t(2 * k)] = u;
    uv[size_t(2 * k + 1)] = v;
}

float distance(const AeFacePoint &a, const AeFacePoint &b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

TEST(AeFaceMesh, LandmarksGoIntoClipSpaceMirrored)
{
    const struct
    {
        const char *name;
        AeFacePoint normalised;
        AeFacePoint clip;
    } rows[] = {
        { "centre", { 0.5f, 0.5f }, { 0.0f, 0.0f } },
        { "origin", { 0.0f, 0.0f }, { 1.0f, -1.0f } },
        { "far corner", { 1.0f, 1.0f }, { -1.0f, 1.0f } },
        { "quarter", { 0.25f, 0.75f }, { 0.5f, 0.5f } },
    };
    for (const auto &row : rows) {
        AeFacePoint landmarks[kAeRawLandmarks];
        // The other landmarks share one place away from all the rows' points, so vertex 7 can
        // match only if it was read from landmark 7.
        std::fill(landmarks, landmarks + kAeRawLandmarks, AeFacePoint { 0.3f, 0.3f });
        landmarks[7] = row.normalised;
        // The buffer has room for the rim and is filled with 9, a value outside clip space, so
        // that a rim written in spite of AeDenseRim::Without would show.
        Points out(AeFaceMesh::DenseRimPoints, AeFacePoint { 9.0f, 9.0f });
        AeFaceMesh::buildDenseMesh(out.data(), landmarks, AeDenseRim::Without);
        expectNear(out[7], row.clip, 1e-6f, row.name);
        EXPECT_EQ(out[AeFaceMesh::DensePoints].x, 9.0f) << "no rim written";
    }
}

TEST(AeFaceMesh, ContourVerticesTakeTheirLandmarks)
{
    Points l(kAeLandmarks68);
    for (int i = 0; i < kAeLandmarks68; ++i) {
        // Each landmark carries its own index in x, so a vertex reveals its source. Vertex 8 takes
        // landmark 16, x 0.16, and must come out at clip x (1 - 0.16) * 2 - 1 = 0.68.
        l[size_t(i)] = { i / 100.0f, 0.5f };
    }
    const Points mesh = contourMesh(AeFaceMesh(), l);
    const int rows[][2] = { { 0, 0 },   { 8, 16 },  { 9, 64 },  { 16, 60 }, { 17, 31 }, { 20, 27 },
                            { 21, 19 }, { 25, 36 }, { 36, 47 }, { 37, 17 }, { 42, 26 } };
    for (const auto &row : rows) {
        expectNear(mesh[size_t(row[0])], clipOf(l[size_t(row[1])]), 1e-6f,
                   "vertex " + std::to_string(row[0]));
    }
}

TEST(AeFaceMesh, FacePanelOfAnUprightFace)
{
    const Points mesh = contourMesh(AeFaceMesh(), frontal68());
    const AeFacePoint *panel = mesh.data() + AeFaceMesh::PanelStart;
    // The frontal face is its own mirror image about clip x = 0.
    for (int i = 0; i < 3; ++i) {
        // Arc points pair up as 0 with 5, 1 with 4 and 2 with 3. Point 6 is the top of the arc and
        // lies on the axis, as does point 11.
        expectNear(panel[i], { -panel[5 - i].x, panel[5 - i].y }, 1e-5f,
                   "arc " + std::to_string(i));
    }
    EXPECT_NEAR(panel[6].x, 0.0f, 1e-6f);
    EXPECT_NEAR(panel[11].x, 0.0f, 1e-6f);
    // The arc runs over the forehead: above the eyebrows (clip y grows with picture y).
    const AeFacePoint browTop = clipOf(kAeFrontalFace106[35]);
    for (int i = 0; i < 7; ++i) {
        // Smaller is higher here, because clipOf does not turn y over.
        EXPECT_LT(panel[i].y, browTop.y) << "arc " << i;
    }
    // A rectangle from the top of the picture past the chin, 11 in the middle of its top.
    expectNear(panel[11], { (panel[7].x + panel[8].x) / 2, (panel[7].y + panel[8].y) / 2 }, 1e-6f,
               "top middle");
    // Points 7 and 8 are the top corners, 9 lies below 8 and 10 below 7, so the rectangle is
    // walked round its edge.
    EXPECT_NEAR(panel[7].y, panel[8].y, 1e-6f);
    EXPECT_NEAR(panel[9].x, panel[8].x, 1e-6f);
    EXPECT_NEAR(panel[10].x, panel[7].x, 1e-6f);
    EXPECT_GT(panel[9].y, clipOf(kAeFrontalFace106[16]).y) << "below the chin";

    // addFacePanel writes the same twelve points where it is told.
    Points dense(130, AeFacePoint { 9.0f, 9.0f });
    // The second argument is the first index to write. Twelve points from 106 end at 117, so the
    // 9s at 105 and 118 must survive; a caller's buffer needs at least 118 points.
    AeFaceMesh().addFacePanel(dense.data(), 106, frontal68().data());
    for (int i = 0; i < AeFaceMesh::PanelPoints; ++i) {
        expectNear(dense[size_t(106 + i)], panel[i], 0.0f, "panel " + std::to_string(i));
    }
    EXPECT_EQ(dense[105].x, 9.0f);
    EXPECT_EQ(dense[118].x, 9.0f);
}

TEST(AeFaceMesh, FacePanelOfABlockFace)
{
    // Nose from (0.5, 0.4) to (0.5, 0.6), jaw ends at (0.3, 0.45) and (0.7, 0.45), chin at
    // (0.5, 0.9), default proportions; the panel worked out by hand from its recipe.
    Points l(kAeLandmarks68, AeFacePoint { 0.5f, 0.5f });
    // In clip space the nose runs from (0, -0.2) to (0, 0.2), a length of 0.4, the jaw ends lie at
    // x 0.4 and -0.4, and the chin is at y 0.8.
    l[27] = { 0.5f, 0.4f };
    l[33] = { 0.5f, 0.6f };
    l[0] = { 0.3f, 0.45f };
    l[16] = { 0.7f, 0.45f };
    l[8] = { 0.5f, 0.9f };
    const Points mesh = contourMesh(AeFaceMesh(), l);
    // The corner x is 0.4 * 1.6194043 * 1.4 = 0.90687. The top edge is 0.4 * 4.547769 * 0.41937399
    // * 1.4 = 1.06804 above the nose top, at -1.26804. The arc's x values are 0.4 times the
    // cosines of 30, 45 and 60 degrees, and its top is 0.9 * 1.2678572 nose lengths up, at
    // -0.65643.
    const AeFacePoint want[AeFaceMesh::PanelPoints] = {
        { 0.34641f, -0.34933f },  { 0.28284f, -0.46294f },  { 0.20000f, -0.55864f },
        { -0.20000f, -0.55864f }, { -0.28284f, -0.46294f }, { -0.34641f, -0.34933f },
        { 0.00000f, -0.65643f },  { 0.90687f, -1.26804f },  { -0.90687f, -1.26804f },
        { -0.90687f, 1.11701f },  { 0.90687f, 1.11701f },   { 0.00000f, -1.26804f },
    };
    for (int i = 0; i < AeFaceMesh::PanelPoints; ++i) {
        expectNear(mesh[size_t(AeFaceMesh::PanelStart + i)], want[i], 2e-5f,
                   "panel " + std::to_string(i));
    }
}

TEST(AeFaceMesh, PictureProportionsShapeThePanel)
{
    const Points l = frontal68();
    AeFaceMesh defaults;
    AeFacePoint texture[AeFaceMesh::ContourVertices];
    std::vector<float> uv = defaultUvPoints();
    // Besides filling the texture coordinates, this call stores the picture's proportions in the
    // mesh. The default picture must therefore lead back to the same vertices as a mesh that never
    // saw a picture.
    defaults.setTextureLayout(texture, uv.data());
    const Points base = contourMesh(defaults, l);
    const Points fresh = contourMesh(AeFaceMesh(), l);
    for (int k = 0; k < AeFaceMesh::ContourVertices; ++k) {
        expectNear(base[size_t(k)], fresh[size_t(k)], 1e-5f,
                   "default picture " + std::to_string(k));
    }
    // Contour vertex 20 takes landmark 27, the nose top, from which the forehead is measured.
    const AeFacePoint noseTop = base[20];

    // Twice the forehead: the arc's top twice as far above the nose top.
    AeFaceMesh tall;
    // The forehead point lands at v of about -0.138, outside the picture, and must still count in
    // full: the proportion is not limited to 0..1.
    putUv(uv, 74, 0.5f, 0.41937399f - 2 * 1.2678572f / 4.547769f);
    tall.setTextureLayout(texture, uv.data());
    EXPECT_NEAR(distance(contourMesh(tall, l)[49], noseTop), 2 * distance(base[49], noseTop),
                1e-5f);

    // Half the face width in the picture: the panel twice as wide on the face.
    AeFaceMesh narrow;
    // The pairs are rebuilt because the tall picture above changed pair 74; otherwise two
    // proportions would differ at once.
    uv = defaultUvPoints();
    putUv(uv, 0, 0.5f - 0.25f / 1.6194043f, 0.5f);
    putUv(uv, 16, 0.5f + 0.25f / 1.6194043f, 0.5f);
    narrow.setTextureLayout(texture, uv.data());
    // Vertices 50 and 51 are the panel's top corners, so their distance is its width. A face
    // covering half as much of the picture needs the picture drawn twice as large to fit the same
    // jaw.
    EXPECT_NEAR(distance(contourMesh(narrow, l)[50], contourMesh(narrow, l)[51]),
                2 * distance(base[50], base[51]), 1e-5f);
}

TEST(AeFaceMesh, DegeneratePictureKeepsTheDefaultProportions)
{
    // Each row collapses one distance that the proportions divide by. All the other pairs keep
    // their default values, so the expected mesh is the default one whether a proportion was kept
    // or worked out again.
    const struct
    {
        const char *name;
        int point;
        float u;
        float v;
    } rows[] = {
        { "no face width", 16, 0.5f - 0.5f / 1.6194043f, 0.5f }, // U16.x = U0.x
        { "no nose", 33, 0.5f, 0.41937399f }, // U33 = U27
        { "no chin drop", 8, 0.5f, 0.41937399f }, // U8.y = U27.y
    };
    const Points fresh = contourMesh(AeFaceMesh(), frontal68());
    for (const auto &row : rows) {
        std::vector<float> uv = defaultUvPoints();
        putUv(uv, row.point, row.u, row.v);
        // A new mesh per row keeps the proportions of one row from reaching the next.
        AeFaceMesh mesh;
        AeFacePoint texture[AeFaceMesh::ContourVertices];
        mesh.setTextureLayout(texture, uv.data());
        const Points out = contourMesh(mesh, frontal68());
        for (int k = 0; k < AeFaceMesh::ContourVertices; ++k) {
            // A division by zero would surface here as an infinite or NaN vertex, and the
            // assertion stops the test at the first one.
            ASSERT_TRUE(std::isfinite(out[size_t(k)].x) && std::isfinite(out[size_t(k)].y))
                << row.name << " vertex " << k;
            expectNear(out[size_t(k)], fresh[size_t(k)], 1e-5f,
                       std::string(row.name) + " vertex " + std::to_string(k));
        }
    }
}

TEST(AeFaceMesh, TextureLayoutFollowsTheContourTable)
{
    // Pair k is (k / 100, 1 - k / 100), so u names the pair that a vertex reads: vertex 9 expects
    // 0.64 and so pair 64, the same number as its landmark. In every pair u + v is 1, so the
    // wanted (1, 1) and (0, 0) of the rectangle cannot have come from a pair.
    std::vector<float> uv(2 * AeFaceMesh::UvPairs);
    for (int k = 0; k < AeFaceMesh::UvPairs; ++k) {
        putUv(uv, k, k / 100.0f, 1 - k / 100.0f);
    }
    AeFacePoint texture[AeFaceMesh::ContourVertices];
    AeFaceMesh().setTextureLayout(texture, uv.data());
    const struct
    {
        int vertex;
        AeFacePoint want;
    } rows[] = {
        { 0, { 0.0f, 1.0f } },    { 9, { 0.64f, 0.36f } },  { 20, { 0.27f, 0.73f } },
        { 42, { 0.26f, 0.74f } }, { 43, { 0.68f, 0.32f } }, { 49, { 0.74f, 0.26f } },
        { 50, { 1.0f, 1.0f } },   { 51, { 1.0f, 0.0f } },   { 52, { 0.0f, 0.0f } },
        { 53, { 1.0f, 0.0f } },   { 54, { 1.0f, 1.0f } },
    };
    for (const auto &row : rows) {
        expectNear(texture[row.vertex], row.want, 1e-6f, "vertex " + std::to_string(row.vertex));
    }
}

TEST(AeFaceMesh, NoUvPointsChangeNothing)
{
    AeFaceMesh mesh;
    AeFacePoint texture[AeFaceMesh::ContourVertices];
    std::fill(texture, texture + AeFaceMesh::ContourVertices, AeFacePoint { 7.0f, 7.0f });
    // A null pointer must leave both outputs alone: the caller's array, shown by the 7s, and the
    // stored proportions, shown by comparing the contour with that of a new mesh at zero
    // tolerance.
    mesh.setTextureLayout(texture, nullptr);
    EXPECT_EQ(texture[0].x, 7.0f);
    EXPECT_EQ(texture[54].y, 7.0f);
    const Points fresh = contourMesh(AeFaceMesh(), frontal68());
    const Points out = contourMesh(mesh, frontal68());
    for (int k = 0; k < AeFaceMesh::ContourVertices; ++k) {
        expectNear(out[size_t(k)], fresh[size_t(k)], 0.0f, "vertex " + std::to_string(k));
    }
}

TEST(AeFaceMesh, RimPointsArePushedOutFromTheNoseTop)
{
    AeFacePoint landmarks[kAeRawLandmarks];
    // With the nose top, landmark 43, at the centre, it becomes clip (0, 0). The push is then a
    // plain scaling by 1.3, and (0.5, 0.5) goes to (0.65, 0.65).
    std::fill(landmarks, landmarks + kAeRawLandmarks, AeFacePoint { 0.5f, 0.5f });
    landmarks[0] = { 0.25f, 0.75f }; // clip (0.5, 0.5)
    landmarks[1] = { 0.0f, 0.0f }; // odd jaw points make no rim point
    landmarks[16] = { 0.5f, 1.0f }; // clip (0, 1)
    landmarks[32] = { 1.0f, 0.0f }; // clip (-1, -1)
    Points out(AeFaceMesh::DenseRimPoints);
    AeFaceMesh::buildDenseMesh(out.data(), landmarks, AeDenseRim::With);
    expectNear(out[106], { 0.65f, 0.65f }, 1e-6f, "rim 0");
    // Rim point r follows jaw landmark 2r, so rim 1 takes landmark 2, which lies on the nose top
    // and does not move. Had it used landmark 1, it would be at (1.3, -1.3).
    expectNear(out[107], { 0.0f, 0.0f }, 1e-6f, "rim 1");
    expectNear(out[114], { 0.0f, 1.3f }, 1e-6f, "rim 8");
    expectNear(out[122], { -1.3f, -1.3f }, 1e-6f, "rim 16");
}

namespace {

// The frontal face with every point nudged differently, so that it is no longer its own
// mirror image.
Points unevenFace()
{
    Points face(kAeFrontalFace106, kAeFrontalFace106 + kAeRawLandmarks);
    // The nudges are at most 0.004 per axis and depend only on k, so each call returns the same
    // face. On a symmetrical face a mix-up of left and right could pass unnoticed.
    for (int k = 0; k < kAeRawLandmarks; ++k) {
        face[size_t(k)].x += 0.004f * std::sin(k * 1.7f);
        face[size_t(k)].y += 0.004f * std::cos(k * 2.3f);
    }
    return face;
}

// The cut-out point that plays the part of point j on the mirror image of the face.
int cutoutMirror(int j)
{
    if (j < 106) {
        return landmarkMirror(j);
    }
    // The 17 rim points reverse their order: 106 pairs with 122, and 114 is its own partner.
    if (j < 123) {
        return 106 + 122 - j;
    }
    if (j < 171) { // two eye rings, then the inner lip, each walked the other way round
        // Each ring has 16 slots, starting at a corner. Rings 0 and 1 are the eyes and change
        // places, while ring 2 is the lip and maps to itself. For j = 123, ring 0 slot 0, the
        // result is 123 + 16 + 8 = 147, slot 8 of the other eye: landmark 52 meets landmark 61,
        // the two outer corners.
        const int ring = (j - 123) / 16;
        const int slot = (j - 123) % 16;
        const int other = ring == 2 ? 2 : 1 - ring;
        return 123 + 16 * other + (24 - slot) % 16;
    }
    // Both forehead arcs keep their top point first, followed by four points for each side, so
    // partners are 4 apart.
    const int pairs[][2] = { { 172, 176 }, { 173, 177 }, { 174, 178 }, { 175, 179 },
                             { 181, 185 }, { 182, 186 }, { 183, 187 }, { 184, 188 } };
    for (const auto &p : pairs) {
        if (j == p[0]) {
            return p[1];
        }
        if (j == p[1]) {
            return p[0];
        }
    }
    // Two rows of six under the eyes, one per eye: 189 pairs with 195.
    if (j >= 189 && j < 201) {
        return j < 195 ? j + 6 : j - 6;
    }
    // Two rows of eight, each made of four points per eye, so partners are 4 apart within a row:
    // 201 pairs with 205, and 209 with 213.
    if (j >= 201 && j < 217) {
        return (j - 201) % 8 < 4 ? j + 4 : j - 4;
    }
    return j; // 171, 180, 217, 218 on the nose line
}

} // namespace

TEST(AeFaceMesh, MirroredFaceGivesTheMirroredCutout)
{
    const Points face = unevenFace();
    Points mirrored(kAeRawLandmarks);
    // A mirror image needs two steps: each point takes the place of its left-right partner, and x
    // becomes 1 - x. Without the swap of partners, the landmark numbers would name the wrong side
    // of the face.
    for (int k = 0; k < kAeRawLandmarks; ++k) {
        const AeFacePoint p = face[size_t(landmarkMirror(k))];
        mirrored[size_t(k)] = { 1.0f - p.x, p.y };
    }
    Points a(AeFaceMesh::CutoutPoints), b(AeFaceMesh::CutoutPoints);
    AeFaceMesh::buildCutoutMesh(a.data(), face.data());
    AeFaceMesh::buildCutoutMesh(b.data(), mirrored.data());
    for (int j = 0; j < AeFaceMesh::CutoutPoints; ++j) {
        const AeFacePoint p = a[size_t(cutoutMirror(j))];
        // What is 1 - x in normalised coordinates is a change of sign in clip space, so the
        // partner's x is negated and its y kept.
        expectNear(b[size_t(j)], { -p.x, p.y }, 2e-5f, "point " + std::to_string(j));
    }
}

TEST(AeFaceMesh, CutoutAroundTheFace)
{
    const Points face = unevenFace();
    Points cut(AeFaceMesh::CutoutPoints);
    AeFaceMesh::buildCutoutMesh(cut.data(), face.data());
    Points dense(AeFaceMesh::DenseRimPoints);
    AeFaceMesh::buildDenseMesh(dense.data(), face.data(), AeDenseRim::With);
    // The cut-out begins with the complete dense mesh including its rim, 106 + 17 = 123 points,
    // which is why the rings below start at 123.
    for (int k = 0; k < AeFaceMesh::DenseRimPoints; ++k) {
        expectNear(cut[size_t(k)], dense[size_t(k)], 0.0f, "dense " + std::to_string(k));
    }
    // The rings pass through their eye and lip points.
    const int rings[3][8] = { { 52, 53, 72, 54, 55, 56, 73, 57 },
                              { 58, 59, 75, 60, 61, 62, 76, 63 },
                              { 96, 97, 98, 99, 100, 101, 102, 103 } };
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < 8; ++i) {
            // Even slots of a ring carry the landmarks themselves; the odd slots between them are
            // not checked here.
            expectNear(cut[size_t(123 + 16 * r + 2 * i)], dense[size_t(rings[r][i])], 1e-6f,
                       "ring " + std::to_string(r) + " point " + std::to_string(i));
        }
    }
    // Up the nose line from the nose top: 1.8, 0.45 and 0.9 nose lengths; the outer arc
    // 1.4 times as far out as the inner one.
    const AeFacePoint o = dense[43];
    // One nose length pointing from landmark 49 to the nose top. Adding a multiple of it moves up
    // the face and subtracting moves down, also when the head is tilted.
    const AeFacePoint up { o.x - dense[49].x, o.y - dense[49].y };
    expectNear(cut[171], { o.x + 1.8f * up.x, o.y + 1.8f * up.y }, 1e-5f, "forehead top");
    expectNear(cut[217], { o.x + 0.45f * up.x, o.y + 0.45f * up.y }, 1e-5f, "217");
    expectNear(cut[218], { o.x + 0.9f * up.x, o.y + 0.9f * up.y }, 1e-5f, "218");
    for (int i = 0; i < 9; ++i) {
        const AeFacePoint inner = cut[size_t(171 + i)];
        // Outer point 180 + i lies on the same ray from the nose top as inner point 171 + i, which
        // keeps the two arcs matched point for point.
        expectNear(cut[size_t(180 + i)],
                   { o.x + 1.4f * (inner.x - o.x), o.y + 1.4f * (inner.y - o.y) }, 1e-5f,
                   "outer arc " + std::to_string(i));
    }
    // Each row under the eyes runs one step past the corners 61 and 52.
    for (const auto &row : { std::make_tuple(194, 61, 62), std::make_tuple(200, 52, 57) }) {
        // The step from the previous lid point to the corner is repeated beyond the corner, corner
        // + (corner - before), and the result then drops by 0.3 nose lengths.
        const AeFacePoint corner = dense[size_t(std::get<1>(row))];
        const AeFacePoint before = dense[size_t(std::get<2>(row))];
        expectNear(cut[size_t(std::get<0>(row))],
                   { 2 * corner.x - before.x - 0.3f * up.x, 2 * corner.y - before.y - 0.3f * up.y },
                   1e-5f, "past the corner at " + std::to_string(std::get<0>(row)));
    }
    // Under the eyes: the lower lids 0.3, 0.6 and 0.9 nose lengths down.
    for (const auto &row :
         { std::make_pair(190, 0.3f), std::make_pair(201, 0.6f), std::make_pair(209, 0.9f) }) {
        expectNear(cut[size_t(row.first)],
                   { dense[63].x - row.second * up.x, dense[63].y - row.second * up.y }, 1e-5f,
                   "below 63 at " + std::to_string(row.first));
    }
}

TEST(AeFaceMesh, TextureSpaceOfClipValues)
{
    const float clip[] = { -1.0f, 1.0f, 0.0f, 0.5f };
    const float want[] = { 0.0f, 1.0f, 0.5f, 0.75f };
    float out[5] = { 0, 0, 0, 0, 9.0f };
    // The count is in floats, not points, so 4 covers two points. Each value v becomes (v + 1) /
    // 2, so 0.5 gives 0.75, and the fifth float must keep its 9.
    AeFaceMesh::toTextureSpace(out, clip, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(out[i], want[i]) << i;
    }
    EXPECT_EQ(out[4], 9.0f);
}

namespace {

// Mesh point k at (k, k * k / 100): every point distinct, no three on a line.
Points numberedMesh()
{
    Points m(AeFaceMesh::DenseRimPoints);
    for (int k = 0; k < AeFaceMesh::DenseRimPoints; ++k) {
        // On this parabola a wrong landmark or weight moves the result visibly. Point 40, for
        // instance, is (40, 16).
        m[size_t(k)] = { float(k), k * k / 100.0f };
    }
    return m;
}

// Weights of 2 and -1 reflect point b through point a, 1.5 and -0.5 go half as far beyond a, and 1
// and 0 copy a.
struct Combination
{
    int index; // in the output
    int a;
    float ka;
    int b;
    float kb; // expected ka * M[a] + kb * M[b]
};

void expectCombinations(const Points &out, const Points &m, const std::vector<Combination> &rows)
{
    for (const Combination &r : rows) {
        // For the brow row 18, 34, 2, 64, -1 this gives x 2 * 34 - 64 = 4 and y 2 * 11.56 - 40.96
        // = -17.84.
        const AeFacePoint want { r.ka * m[size_t(r.a)].x + r.kb * m[size_t(r.b)].x,
                                 r.ka * m[size_t(r.a)].y + r.kb * m[size_t(r.b)].y };
        expectNear(out[size_t(r.index)], want, 1e-3f, "output " + std::to_string(r.index));
    }
}

} // namespace

TEST(AeFaceMesh, BrowPointsWidenTheEyebrows)
{
    const Points m = numberedMesh();
    Points out(AeFaceMesh::BrowPoints);
    // Output starts with plain copies of the brow landmarks; from 18 on, points are reflected
    // across the brow edges so that the set reaches beyond the eyebrow.
    AeFaceMesh::buildBrowPoints(m.data(), out.data());
    expectCombinations(out, m,
                       { { 0, 33, 1, 33, 0 },
                         { 5, 64, 1, 64, 0 },
                         { 17, 71, 1, 71, 0 },
                         { 18, 34, 2, 64, -1 },
                         { 19, 64, 2, 34, -1 },
                         { 25, 67, 2, 37, -1 },
                         { 26, 33, 2, 64, -1 },
                         { 27, 67, 2, 66, -1 },
                         { 28, 38, 2, 68, -1 },
                         { 33, 70, 2, 40, -1 },
                         { 34, 41, 2, 71, -1 },
                         { 35, 71, 2, 41, -1 },
                         { 36, 68, 2, 69, -1 },
                         { 37, 42, 2, 71, -1 } });
}

TEST(AeFaceMesh, LipPointsPushTheOuterLipAway)
{
    const Points m = numberedMesh();
    Points out(AeFaceMesh::LipPoints);
    // Outputs 0 to 19 begin and end as copies of landmarks 84 and 103. From 20 on, the outer lip
    // points are pushed away from the inner lip: output 21 has x 1.5 * 85 - 0.5 * 97 = 79.
    AeFaceMesh::buildLipPoints(m.data(), out.data());
    expectCombinations(out, m,
                       { { 0, 84, 1, 84, 0 },
                         { 19, 103, 1, 103, 0 },
                         { 20, 84, 2, 96, -1 },
                         { 21, 85, 1.5f, 97, -0.5f },
                         { 23, 87, 1.5f, 98, -0.5f },
                         { 26, 90, 2, 100, -1 },
                         { 29, 93, 1.5f, 102, -0.5f },
                         { 31, 95, 1.5f, 103, -0.5f } });
}

TEST(AeFaceMesh, InnerLipContourPassesThroughTheInnerLip)
{
    Points m = numberedMesh();
    // An octagon: the smoothed points between its corners bulge outward.
    for (int i = 0; i < 8; ++i) {
        // Points 96 to 103 are set 45 degrees apart on a circle of radius 1 around the origin, so
        // the distance from the origin measures the bulge directly.
        m[size_t(96 + i)] = { std::cos(i * 0.78539816f), std::sin(i * 0.78539816f) };
    }
    Points out(AeFaceMesh::InnerLipPoints);
    AeFaceMesh::buildInnerLipContour(m.data(), out.data());
    for (int i = 0; i < 8; ++i) {
        expectNear(out[size_t(2 * i)], m[size_t(96 + i)], 1e-6f, "corner " + std::to_string(i));
        const float r = std::hypot(out[size_t(2 * i + 1)].x, out[size_t(2 * i + 1)].y);
        // A straight edge would have its middle at cos(22.5 degrees), about 0.924. The smoothed
        // point must lie beyond that, yet stay inside the circle through the corners.
        EXPECT_GT(r, std::cos(0.39269908f) + 1e-3f) << "between " << i;
        EXPECT_LT(r, 1.0f) << "between " << i;
    }
}

TEST(AeFaceMesh, EyeShadowRingsAreRoundOnScreen)
{
    // Both eyes on ellipses whose y radius is the x radius over the aspect: round once y
    // is scaled by the aspect.  Ring points (screen distances from the centre, in units of
    // the eye's radius 0.1 raised to 2.5 times the upper lid's distance): 3, 1.65, 1.5,
    // 1.65, three times the fifth point, 1.65, 1.5, 1.65; turned by 60, 90, 120, (180),
    // 240, 270, 300 degrees from the first point.
    const float ringDistance[8]
        = { 0.75f, 0.4125f, 0.375f, 0.4125f, 0.3f, 0.4125f, 0.375f, 0.4125f };
    const float ringAngle[8] = { 0, 60, 90, 120, 180, 240, 270, 300 };
    for (float aspect : { 1.0f, 0.5625f }) {
        Points m = numberedMesh();
        // Both lists start at an outer corner and go over the upper lid first, so one expected
        // ring serves either eye.
        const int eyes[2][8]
            = { { 52, 53, 72, 54, 55, 56, 73, 57 }, { 61, 62, 76, 63, 58, 59, 75, 60 } };
        const AeFacePoint centres[2] = { { 0.3f, 0.2f }, { -0.3f, 0.2f } };
        for (int e = 0; e < 2; ++e) {
            for (int i = 0; i < 8; ++i) {
                const float t = 3.1415927f - i * 0.78539816f; // from one corner over the lid
                // Dividing y by the aspect here cancels the multiplication when distances are
                // measured below. At 0.5625 the eye is about 0.178 high in clip units for a width
                // radius of 0.1, yet round on screen.
                m[size_t(eyes[e][i])] = { centres[e].x + 0.1f * std::cos(t),
                                          centres[e].y + 0.1f * std::sin(t) / aspect };
            }
        }
        Points out(AeFaceMesh::EyeShadowPoints);
        AeFaceMesh::buildEyeShadowRings(m.data(), out.data(), aspect, 1.0f / aspect);
        for (int e = 0; e < 2; ++e) {
            const std::string eye
                = "aspect " + std::to_string(aspect) + " eye " + std::to_string(e);
            // The output holds nine points per eye, eight copied lid points and then the centre,
            // followed from index 18 by eight ring points per eye.
            const AeFacePoint c = out[size_t(9 * e + 8)];
            expectNear(c, centres[e], 1e-5f, eye + " centre");
            expectNear(out[size_t(9 * e)], m[size_t(eyes[e][0])], 1e-5f, eye + " first copy");
            const AeFacePoint first = out[size_t(18 + 8 * e)];
            // Angles are taken relative to the first ring point, so the test fixes the spacing of
            // the ring and not the direction in which it starts.
            const float base = std::atan2((first.y - c.y) * aspect, first.x - c.x);
            for (int i = 0; i < 8; ++i) {
                const AeFacePoint p = out[size_t(18 + 8 * e + i)];
                const float dx = p.x - c.x, dy = (p.y - c.y) * aspect;
                EXPECT_NEAR(std::hypot(dx, dy), ringDistance[i], 1e-5f) << eye << " ring " << i;
                float turned = (std::atan2(dy, dx) - base) * 57.29578f;
                // The difference of two atan2 results can be negative. Adding two full turns
                // before fmod brings it into 0 to 360: -300 becomes 420 and then 60.
                turned = std::fmod(turned + 720.0f, 360.0f);
                EXPECT_NEAR(turned, ringAngle[i], 1e-2f) << eye << " ring " << i;
            }
        }
    }
}

namespace {

struct MeasureRow
{
    const char *name;
    int measures;
    float yawDegrees;
    // Distances set on the raw points: mouth gap |97 - 99|, mouth opening |97 - 103|,
    // eye span |78 - 79|, first brow height |78 - 67|, eye width |53 - 54|, lid gap
    // |53 - 57|, mouth width |84 - 90|, nostril span |82 - 83|.
    float mouthGap, mouthOpen, eyeSpan, browHeight, eyeWidth, lidGap, mouthWidth, nostrils;
    // The table's own numbers show the scales: a mouth opening of 9.8 over a gap of 10 gives 0.98
    // / 1.4 = 0.7, and 20 over 10 is cut to 1. A lid gap of 4 over an eye width of 10 gives 1 -
    // 0.4 = 0.6.
    float want[7]; // -1: left as it was
};

// A face whose measured distances are the row's (each pair laid along its own line).
std::unique_ptr<AeFaceDetectInfo> measuredFace(const MeasureRow &row)
{
    std::unique_ptr<AeFaceDetectInfo> info(new AeFaceDetectInfo);
    aeFaceInfoReset(*info);
    info->faceCount = 1;
    AeFacePoint *r = info->rawLandmarks[0];
    for (int k = 0; k < kAeRawLandmarks; ++k) {
        // Points not placed below coincide, so a pair that no one sets has distance zero.
        r[k] = { 500.0f, 500.0f };
    }
    r[97] = { 100, 100 };
    r[99] = { 100 + row.mouthGap, 100 };
    r[103] = { 100, 100 + row.mouthOpen };
    r[78] = { 200, 200 };
    r[79] = { 200 + row.eyeSpan, 200 };
    r[67] = { 200, 200 - row.browHeight };
    r[68] = { 200 + row.eyeSpan, 200 }; // on 79: the second brow measures nothing
    r[53] = { 300, 300 };
    r[54] = { 300 + row.eyeWidth, 300 };
    r[57] = { 300, 300 + row.lidGap };
    // The second eye repeats the first one's distances, which is why entries [3] and [4] agree in
    // every row that measures them.
    r[59] = { 300, 300 };
    r[60] = { 300 + row.eyeWidth, 300 };
    r[63] = { 300, 300 + row.lidGap };
    r[84] = { 400, 400 };
    r[90] = { 400 + row.mouthWidth, 400 };
    r[82] = { 400, 450 };
    r[83] = { 400 + row.nostrils, 450 };
    info->faceAngles[0][0] = 180.0f;
    // The row turned by 60 degrees halves the mouth opening, brow height and lid gap of the
    // relaxed row and wants the same measures, since the cosine of 60 degrees is 0.5.
    info->faceAngles[0][1] = row.yawDegrees;
    return info;
}

const int All
    = AeMeasureMouthOpen | AeMeasureBrowsRaised | AeMeasureEyesClosed | AeMeasureMouthShape;

// clang-format off
const MeasureRow kMeasureRows[] = {
    // name                   measures  yaw gap  open span brow width lid  mwidth nostr   [0]  [1]   [2] [3]  [4]  [5]      [6]
    { "relaxed",                  All,   0, 10,  9.8f, 10, 12.75f, 10, 4,  10,  8.55f, { 0.7f, 0.5f, 0, 0.6f, 0.6f, 2.0f / 7, 3.0f / 14 } },
    { "turned 60 degrees",        All,  60, 10,  4.9f, 10, 6.375f, 10, 2,  10,  8.55f, { 0.7f, 0.5f, 0, 0.6f, 0.6f, 2.0f / 7, 3.0f / 14 } },
    { "wide open, brows up",      All,   0, 10, 20,    10, 20,     10, 12, 10, 10,    { 1, 1, 0, 0, 0, 0, 0 } },
    { "mouth a little open",      All,   0, 10,  2.94f, 10, 12.75f, 10, 4,  10,  8.55f, { 0.21f, 0.5f, 0, 0.6f, 0.6f, 2.0f / 3, 0.79f / 3 } },
    { "brows below half",         All,   0, 10,  7,    10, 8,      10, 4,  10, 7.5f,  { 0.5f, 0, 0, 0.6f, 0.6f, 0, 0.5f } },
    { "points closer than 0.01",  All,   0, 0.005f, 7, 0.005f, 12.75f, 0.005f, 4, 0.005f, 8.55f, { 0, 0, 0, 1, 1, 0, 1 } },
    { "mouth only",               AeMeasureMouthOpen, 0, 10, 7, 10, 12.75f, 10, 4, 10, 8.55f, { 0.5f, -1, -1, -1, -1, -1, -1 } },
    { "mouth shape by bit 16",    AeMeasureMouthShapeToo, 0, 10, 7, 10, 12.75f, 10, 4, 10, 8.55f, { -1, -1, -1, -1, -1, 2.0f / 3, 1.0f / 3 } },
};
// clang-format on

} // namespace

class AeFaceMeasures : public ::testing::TestWithParam<MeasureRow>
{
};

TEST_P(AeFaceMeasures, SevenFloatsPerFace)
{
    const MeasureRow row = GetParam();
    const auto info = measuredFace(row);
    // Bit 16 alone reads the mouth measure left in [0]: nothing there.
    float out[2 * AeFaceMesh::MeasuresPerFace]
        = { -1, -1, -1, -1, -1, -1, -1, 42, 42, 42, 42, 42, 42, 42 };
    // Entry [0] is an input here, not just a result: [5] and [6] depend on it. With equal mouth
    // and nostril widths, [5] is 2/7 when [0] is 0.7 but 2/3 when it is 0.21. In the rows, [6]
    // equals (1 - [0]) * (1 - [5]), so a start of 0 gives 1/3.
    if (row.measures == AeMeasureMouthShapeToo) {
        out[0] = 0.0f;
    }
    AeFaceMesh::measureExpressions(*info, out, row.measures);
    for (int i = 0; i < AeFaceMesh::MeasuresPerFace; ++i) {
        // Entry [0] was seeded with 0 for this row, while the table says -1 for it, so the two
        // cannot be compared.
        if (i == 0 && row.measures == AeMeasureMouthShapeToo) {
            continue;
        }
        // The buffer starts at -1, the table's mark for an untouched entry, so one comparison
        // checks both the measured values and those that must not be written.
        EXPECT_NEAR(out[i], row.want[i], 1e-4f) << row.name << " [" << i << "]";
        EXPECT_EQ(out[AeFaceMesh::MeasuresPerFace + i], 42.0f) << "second face not in the block";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, AeFaceMeasures, ::testing::ValuesIn(kMeasureRows),
                         [](const ::testing::TestParamInfo<MeasureRow> &info) {
                             std::string name = info.param.name;
                             for (char &c : name) {
                                 // Googletest takes only letters, digits and underscores in these
                                 // names, so "points closer than 0.01" turns into
                                 // points_closer_than_0_01. Rows must still differ after the
                                 // replacement. The cast matters because isalnum is undefined for
                                 // negative char values.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

TEST(AeFaceMesh, NoFaceNoMeasures)
{
    std::unique_ptr<AeFaceDetectInfo> info(new AeFaceDetectInfo);
    aeFaceInfoReset(*info);
    float out[AeFaceMesh::MeasuresPerFace] = { 3, 3, 3, 3, 3, 3, 3 };
    // All five low bits are set, so it is the face count of 0 that keeps the buffer at 3, not an
    // empty request.
    AeFaceMesh::measureExpressions(*info, out, 31);
    for (float v : out) {
        EXPECT_EQ(v, 3.0f);
    }
}
