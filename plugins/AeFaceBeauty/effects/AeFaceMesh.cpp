/*
 * Computes on the CPU the vertex arrays that face effects draw, and a few expression measures,
 * from detected landmarks. The contour mesh depends on state: setTextureLayout stores the
 * proportions of the effect's picture, and addFacePanel uses them to size the forehead and the
 * surrounding panel, with the constructor's defaults standing in until then. The other builders
 * are static and depend only on their arguments; the cut-out mesh starts from the dense mesh and
 * adds to it. Vertex order is fixed by the code, so triangle lists and texture coordinates must
 * follow it.
 */
#include "effects/AeFaceMesh.h"

#include "engine/AeFaceAnchors.h"
#include "engine/AeLog.h"

#include <algorithm>
#include <cmath>

namespace AE_TL {

namespace {

// 68-point numbers of contour vertices 0..42: jaw, inner lip, nose bottom, nose top,
// eyebrows, eyes, the rest of the eyebrows.  Texture points 43..49 continue with the
// picture's forehead points 68..74.
const int kContourTable[AeFaceMesh::ContourTableSize]
    = { 0,  1,  4,  6,  8,  10, 12, 15, 16, 64, 67, 66, 65, 63, 62, 61, 60, 31, 35, 33, 27, 19,
        21, 22, 24, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 17, 18, 20, 23, 25, 26 };
// Points 68 to 74 must be present in the layout, so it needs at least 75 coordinate pairs.
constexpr int kForeheadUvFirst = 68;
constexpr int kForeheadUvCount = 7;

// Defaults: the proportions of the pictures the effects were drawn for.
constexpr float kForeheadRatio = 1.2678572f;
// The inverses are kept so that sizing a face needs only multiplications: 4.547769 stands for a
// nose about 0.22 long in picture units, 1.6194043 for a face about 0.62 wide.
constexpr float kInverseNoseLength = 4.547769f;
constexpr float kInverseChinDrop = 1.9533539f;
constexpr float kNoseTopY = 0.41937399f;
constexpr float kInverseFaceWidth = 1.6194043f;

// A picture measure below this (in picture units, 0..1) gives no proportion.
constexpr double kLeastMeasure = 1e-6;

using P = AeFacePoint;

P operator+(P a, P b)
{
    return { a.x + b.x, a.y + b.y };
}
P operator-(P a, P b)
{
    return { a.x - b.x, a.y - b.y };
}
P operator*(P a, float k)
{
    return { a.x * k, a.y * k };
}

P toClip(P n)
{
    return { (1.0f - n.x) * 2.0f - 1.0f, n.y * 2.0f - 1.0f };
}

float length(P v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Squares and sums in double, so small picture distances keep their precision before they are
// divided by.
double lengthDouble(P v)
{
    return std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y);
}

// v / |v|, except that a unit vector, and one too short to divide by, stay as they are.
P normalise(P v, float len)
{
    const float square = v.x * v.x + v.y * v.y;
    if (square == 1.0f || len < 2e-37f) {
        return v;
    }
    return v * (1.0f / len);
}

// A NaN fails the comparison and comes out as 0.
float clamp01(float z)
{
    return z > 0.0f ? std::min(z, 1.0f) : 0.0f;
}

// Eight points into the even slots of a 16-point closed contour, smoothed through them.
void smoothRing(P *out, const P *mesh, const int (&points)[8])
{
    // Writes only slots 0, 2, ... 14; the odd ones hold nothing useful until smoothContour has
    // run. The output needs room for 16 points.
    for (int i = 0; i < 8; ++i) {
        out[2 * i] = mesh[points[i]];
    }
    smoothContour(out, 16, 8, 0.5f);
}

} // namespace

AeFaceMesh::AeFaceMesh()
    : m_foreheadRatio(kForeheadRatio)
    , m_inverseNoseLength(kInverseNoseLength)
    , m_inverseChinDrop(kInverseChinDrop)
    , m_noseTopY(kNoseTopY)
    , m_inverseFaceWidth(kInverseFaceWidth)
{ }

AeFaceMesh::~AeFaceMesh() = default;

void AeFaceMesh::setTextureLayout(AeFacePoint texture[ContourVertices], const float *uv)
{
    // Without a layout, the proportions set earlier, or the defaults, stay in force.
    if (uv == nullptr) {
        return;
    }
    auto U = [uv](int k) {
        return P { uv[2 * k], uv[2 * k + 1] };
    };
    // The same table orders the vertices in buildContourMesh, so texture point k and vertex k
    // belong to the same landmark. Changing one side alone would shear the picture.
    for (int k = 0; k < ContourTableSize; ++k) {
        texture[k] = U(kContourTable[k]);
    }
    for (int k = 0; k < kForeheadUvCount; ++k) {
        texture[ContourTableSize + k] = U(kForeheadUvFirst + k);
    }
    const P corners[5]
        = { { 1.0f, 1.0f }, { 1.0f, 0.0f }, { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f } };
    std::copy(corners, corners + 5, texture + ContourTableSize + kForeheadUvCount);

    // Width and chin drop keep their sign, hence the fabs in the tests below: a picture with the
    // opposite orientation gives a negative inverse, not the default.
    const double faceWidth = static_cast<double>(U(16).x) - U(0).x;
    const double noseLength = lengthDouble(U(27) - U(33));
    const double chinDrop = static_cast<double>(U(8).y) - U(27).y;
    const bool hasWidth = std::fabs(faceWidth) > kLeastMeasure;
    const bool hasNose = noseLength > kLeastMeasure;
    const bool hasChin = std::fabs(chinDrop) > kLeastMeasure;
    m_inverseFaceWidth = hasWidth ? static_cast<float>(1.0 / faceWidth) : kInverseFaceWidth;
    // Forehead height in nose lengths: 0.25 above a nose of 0.2 gives 1.25.
    m_foreheadRatio
        = hasNose ? static_cast<float>(lengthDouble(U(74) - U(27)) / noseLength) : kForeheadRatio;
    m_inverseNoseLength = hasNose ? static_cast<float>(1.0 / noseLength) : kInverseNoseLength;
    m_inverseChinDrop = hasChin ? static_cast<float>(1.0 / chinDrop) : kInverseChinDrop;
    // Never used as a divisor, so it needs no fallback.
    m_noseTopY = U(27).y;
    if (!hasWidth || !hasNose || !hasChin) {
        outputLog("uvpoints give no face %s; its default proportion stays\n",
                  !hasWidth      ? "width"
                      : !hasNose ? "nose length"
                                 : "chin drop");
    }
}

void AeFaceMesh::buildContourMesh(AeFacePoint out[ContourVertices],
                                  const AeFacePoint landmarks68[kAeLandmarks68]) const
{
    for (int k = 0; k < ContourTableSize; ++k) {
        out[k] = toClip(landmarks68[kContourTable[k]]);
    }
    addFacePanel(out, PanelStart, landmarks68);
}

void AeFaceMesh::addFacePanel(AeFacePoint *out, int start,
                              const AeFacePoint landmarks68[kAeLandmarks68]) const
{
    const P *L = landmarks68;
    // The panel is worked out in landmark space from the top of the nose, and converted to clip
    // space only at the end. The nose line gives both the direction up the face and, through the
    // picture's proportions, the scale.
    const P c = L[27];
    const P d = L[33] - L[27];
    const P r = d * (m_foreheadRatio * 1.0338029f);
    // One picture unit along this face's nose line: a nose 0.2 long in the picture makes this five
    // times the nose on the face.
    const P m = d * m_inverseNoseLength;
    const float a = 0.9f;
    const P left = L[0] - c;
    const P right = L[16] - c;
    // An arc over the forehead, from one side of the face to the other.
    P panel[PanelPoints];
    // The factor pairs are the cosine and sine of 30, 45 and 60 degrees: the first goes along the
    // side of the face, the second up the forehead. Left and right use their own side vectors, so
    // a turned head gets an uneven arc.
    panel[0] = c + left * 0.8660254f - r * (0.5f * a);
    panel[1] = c + left * 0.70710677f - r * (0.70710677f * a);
    panel[2] = c + left * 0.5f - r * (0.8660254f * a);
    panel[3] = c + right * 0.5f - r * (0.8660254f * a);
    panel[4] = c + right * 0.70710677f - r * (0.70710677f * a);
    panel[5] = c + right * 0.8660254f - r * (0.5f * a);
    panel[6] = c - r * 0.87057215f;
    // A quadrilateral from the picture's top on the nose line down toward the chin.
    const P h = c - m * (1.4f * m_noseTopY);
    // Half the picture's width on this face, enlarged by 1.4. If the face fills 0.5 of the
    // picture, the factor is 2 x 1.4 x 0.5 = 1.4 face widths to each side.
    const P w = (L[16] - L[0]) * (m_inverseFaceWidth * 1.4f * 0.5f);
    // The height combines two estimates of the picture's size, one from the nose to the chin and
    // one from the nose line, so it follows both.
    const P e = ((L[8] - c) * m_inverseChinDrop + m * 1.4f) * 0.53f;
    panel[7] = h - w;
    panel[8] = h + w;
    panel[9] = h + w + e;
    panel[10] = h - w + e;
    panel[11] = h;
    for (int i = 0; i < PanelPoints; ++i) {
        out[start + i] = toClip(panel[i]);
    }
}

void AeFaceMesh::buildDenseMesh(AeFacePoint *out, const AeFacePoint landmarks106[kAeRawLandmarks],
                                AeDenseRim rim)
{
    for (int k = 0; k < DensePoints; ++k) {
        out[k] = toClip(landmarks106[k]);
    }
    if (rim == AeDenseRim::With) {
        // The rim is every second contour point pushed outward from point 43: one 0.5 away lands
        // 0.65 away. It reads the converted points, so the loop above must come first.
        const P o = out[43];
        for (int i = 0; i < RimPoints; ++i) {
            out[DensePoints + i] = o + (out[2 * i] - o) * 1.3f;
        }
    }
}

void AeFaceMesh::buildCutoutMesh(AeFacePoint out[CutoutPoints],
                                 const AeFacePoint landmarks106[kAeRawLandmarks])
{
    // Fills points 0 to 122, which the steps below read through Q. They write from 123 on, so
    // their sources stay unchanged.
    buildDenseMesh(out, landmarks106, AeDenseRim::With);
    const P *Q = out;
    static const int eyeA[8] = { 52, 53, 72, 54, 55, 56, 73, 57 };
    static const int eyeB[8] = { 58, 59, 75, 60, 61, 62, 76, 63 };
    static const int innerLip[8] = { 96, 97, 98, 99, 100, 101, 102, 103 };
    smoothRing(out + 123, Q, eyeA);
    smoothRing(out + 139, Q, eyeB);
    smoothRing(out + 155, Q, innerLip);

    // Sets up axes on the face: gu runs from point 49 through point 43 toward the forehead, and gp
    // is perpendicular to it.
    const P o = Q[43];
    const P g = o - Q[49];
    const float L = length(g);
    const P gu = normalise(g, L);
    const P gp { -gu.y, gu.x };
    const float J = 1.8f * L;
    const float A = length(Q[32] - o);
    const float B = length(Q[0] - o);
    // Each half-width leans toward its own side: distances of 0.8 and 0.6 average 0.7, giving 0.75
    // and 0.65.
    const float V = ((A + B) / 2.0f + A) / 2.0f;
    const float W = ((A + B) / 2.0f + B) / 2.0f;
    // 20, 40, 60 and 80 degrees from the top of the forehead arc. Point 171 is the top itself, 172
    // to 175 go down one side and 176 to 179 down the other.
    static const float angles[4] = { 0.34906587f, 0.69813174f, 1.0471976f, 1.3962635f };
    out[171] = o + gu * J;
    for (int i = 0; i < 4; ++i) {
        const float cs = std::cos(angles[i]);
        const float sn = std::sin(angles[i]);
        out[172 + i] = o + gu * (J * cs) + gp * (V * sn);
        out[176 + i] = o + gu * (J * cs) - gp * (W * sn);
    }
    // Repeats the nine arc points 1.4 times as far out, as an outer row.
    for (int i = 0; i < 9; ++i) {
        out[180 + i] = o + (out[171 + i] - o) * 1.4f;
    }
    // Under the eyes: the lower lids and corners moved down the face in three rows.
    const P s3 = g * 0.3f;
    static const int row[12] = { 58, 63, 76, 62, 61, -1, 55, 56, 73, 57, 52, -1 };
    for (int i = 0; i < 12; ++i) {
        // A -1 continues the line through the two points just written by one more equal step. It
        // therefore needs two entries before it and the loop must run forward.
        out[189 + i] = row[i] >= 0 ? Q[row[i]] - s3 : out[189 + i - 1] * 2.0f - out[189 + i - 2];
    }
    static const int lids[8] = { 63, 76, 62, 61, 56, 73, 57, 52 };
    for (int i = 0; i < 8; ++i) {
        out[201 + i] = Q[lids[i]] - g * 0.6f;
        out[209 + i] = Q[lids[i]] - g * 0.9f;
    }
    // A quarter and half of the way from point 43 to the top of the forehead arc.
    out[217] = o + gu * (0.25f * J);
    out[218] = o + gu * (0.5f * J);
}

void AeFaceMesh::toTextureSpace(float *dst, const float *src, int n)
{
    // Each element depends only on its own source, so dst and src may be the same array.
    for (int i = 0; i < n; ++i) {
        dst[i] = (src[i] + 1.0f) * 0.5f;
    }
}

void AeFaceMesh::buildBrowPoints(const AeFacePoint *M, AeFacePoint out[BrowPoints])
{
    static const int first[18]
        = { 33, 34, 35, 36, 37, 64, 65, 66, 67, 38, 39, 40, 41, 42, 68, 69, 70, 71 };
    for (int i = 0; i < 18; ++i) {
        out[i] = M[first[i]];
    }
    int n = 18;
    // Adds one point beyond each edge of the brow, at a distance equal to the brow's thickness
    // there: edges at 0.5 and 0.4 give 0.6 and 0.3. Points are numbered by the running n, so
    // reordering the calls renumbers all that follow.
    auto column = [&](int upper, int lower) {
        const P span = M[upper] - M[lower];
        out[n++] = M[upper] + span;
        out[n++] = M[lower] - span;
    };
    for (int k = 0; k < 4; ++k) {
        column(34 + k, 64 + k);
    }
    // The ends of the brow have no facing pair, so they are extended along a neighbouring edge by
    // its own length.
    out[n++] = M[33] + (M[33] - M[64]);
    out[n++] = M[67] + (M[67] - M[66]);
    for (int k = 0; k < 3; ++k) {
        column(38 + k, 68 + k);
    }
    out[n++] = M[41] + (M[41] - M[71]);
    out[n++] = M[71] - (M[41] - M[71]);
    out[n++] = M[68] + (M[68] - M[69]);
    out[n++] = M[42] + (M[42] - M[71]);
}

void AeFaceMesh::buildEyeShadowRings(const AeFacePoint *M, AeFacePoint out[EyeShadowPoints],
                                     float aspect, float inverseAspect)
{
    static const int eyes[2][8]
        = { { 52, 53, 72, 54, 55, 56, 73, 57 }, { 61, 62, 76, 63, 58, 59, 75, 60 } };
    static const int upperMiddle[2] = { 72, 75 };
    const float c60 = std::cos(1.0471976f);
    const float s60 = std::sin(1.0471976f);
    for (int e = 0; e < 2; ++e) {
        P *copy = out + 9 * e;
        P centre { 0.0f, 0.0f };
        for (int i = 0; i < 8; ++i) {
            // Scaling y by the aspect makes distances equal in both directions; without it the
            // rotations below would skew the ring. The last loop undoes it, so inverseAspect must
            // be 1 / aspect.
            copy[i] = { M[eyes[e][i]].x, M[eyes[e][i]].y * aspect };
            centre = centre + copy[i];
        }
        centre = centre * 0.125f;
        copy[8] = centre;
        P v = copy[0] - centre;
        const P u = P { M[upperMiddle[e]].x, M[upperMiddle[e]].y * aspect } - centre;
        const double lv = lengthDouble(v);
        // The corner's distance sets the radius unless the eye is wide open: with a corner at
        // 0.10, an upper lid at 0.03 gives 0.10 and one at 0.05 gives 0.125.
        const float radius = static_cast<float>(std::max(lv, 2.5 * lengthDouble(u)));
        v = normalise(v, static_cast<float>(lv)) * radius;
        // Rotates v in place, so the turns add up. Passing (s60, c60) turns by 30 degrees, because
        // the sine of 60 is the cosine of 30; the ring's directions are thus 0, 60, 90, 120, 180,
        // 240, 270 and 300 degrees.
        auto turn = [&v](float cs, float sn) {
            v = { v.x * cs - v.y * sn, v.y * cs + v.x * sn };
        };
        P *ring = out + 18 + 8 * e;
        ring[0] = centre + v * 3.0f;
        turn(c60, s60);
        ring[1] = centre + v * 1.6500001f;
        turn(s60, c60);
        ring[2] = centre + v * 1.5f;
        turn(s60, c60);
        ring[3] = centre + v * 1.6500001f;
        turn(c60, s60);
        // Uses the real opposite corner instead of v, but v is still turned past 180 degrees so
        // that the next points fall on the lower half.
        ring[4] = centre + (copy[4] - centre) * 3.0f;
        turn(c60, s60);
        ring[5] = centre + v * 1.6500001f;
        turn(s60, c60);
        ring[6] = centre + v * 1.5f;
        turn(s60, c60);
        ring[7] = centre + v * 1.6500001f;
    }
    for (int i = 0; i < EyeShadowPoints; ++i) {
        out[i].y *= inverseAspect;
    }
}

void AeFaceMesh::buildLipPoints(const AeFacePoint *M, AeFacePoint out[LipPoints])
{
    for (int i = 0; i < 20; ++i) {
        out[i] = M[84 + i];
    }
    static const struct
    {
        int point, origin;
        float factor;
    } pushed[12] = { { 84, 96, 2.0f },  { 85, 97, 1.5f },  { 86, 98, 1.5f },  { 87, 98, 1.5f },
                     { 88, 98, 1.5f },  { 89, 99, 1.5f },  { 90, 100, 2.0f }, { 91, 101, 1.5f },
                     { 92, 102, 1.5f }, { 93, 102, 1.5f }, { 94, 102, 1.5f }, { 95, 103, 1.5f } };
    // Pushes each outer lip point away from an inner one: a factor of 1.5 moves a point 0.10 away
    // to 0.15, and the two corners go twice as far.
    for (int i = 0; i < 12; ++i) {
        const P o = M[pushed[i].origin];
        out[20 + i] = o + (M[pushed[i].point] - o) * pushed[i].factor;
    }
}

void AeFaceMesh::buildInnerLipContour(const AeFacePoint *M, AeFacePoint out[InnerLipPoints])
{
    static const int innerLip[8] = { 96, 97, 98, 99, 100, 101, 102, 103 };
    smoothRing(out, M, innerLip);
}

void AeFaceMesh::measureExpressions(const AeFaceDetectInfo &info, float *out, int measures)
{
    // Writes only the measures requested, and only for the faces present; the rest of out keeps
    // its contents. The caller provides MeasuresPerFace floats for each face.
    const int faces = std::clamp(info.faceCount, 0, kAeMaxFaces);
    for (int f = 0; f < faces; ++f) {
        const P *R = info.rawLandmarks[f];
        float *m = out + MeasuresPerFace * f;
        auto dist = [R](int a, int b) {
            return static_cast<float>(lengthDouble(R[a] - R[b]));
        };
        const float cy = std::cos(info.faceAngles[f][1] * 0.017453292f);
        const float cp = std::cos(info.faceAngles[f][2] * 0.017453292f);
        // The measures are ratios of distances, so the size of the face cancels out. This factor
        // corrects for foreshortening: angles of 0 and 60 degrees give 0.5, which halves the
        // expected length.
        const float turned = cy * cp;
        if (measures & AeMeasureMouthOpen) {
            const float gap = dist(97, 99);
            // Facing front, a reference distance of 20 puts fully open at 28, so an opening of 14
            // gives 0.5.
            m[0] = gap > 0.01f ? clamp01(dist(97, 103) / (gap * 1.4f * turned)) : 0.0f;
        }
        if (measures & AeMeasureBrowsRaised) {
            const float e = dist(78, 79);
            auto raised = [&](int eye, int brow) {
                if (e <= 0.01f) {
                    return 0.0f;
                }
                const float z = dist(eye, brow) / (e * 1.7f * turned);
                // The lower half of the range counts as rest: 0.5 gives 0, 0.75 gives 0.5, and 1
                // or more gives 1.
                return z >= 0.5f ? (z > 1.0f ? 1.0f : (z - 0.5f) * 2.0f) : 0.0f;
            };
            m[1] = raised(78, 67);
            m[2] = raised(79, 68);
        }
        if (measures & AeMeasureEyesClosed) {
            auto closed = [&](int corner, int upper, int lower) {
                const float w = dist(corner, upper);
                // An opening of 4 against a reference of 10 gives 0.6 facing front. A reference
                // too short to divide by counts as closed, whereas the other measures fall back to
                // 0.
                return w > 0.01f ? 1.0f - clamp01(dist(corner, lower) / (w * turned)) : 1.0f;
            };
            m[3] = closed(53, 54, 57);
            m[4] = closed(59, 60, 63);
        }
        if (measures & (AeMeasureMouthShape | AeMeasureMouthShapeToo)) {
            const float c = dist(84, 90);
            float shape = 0.0f;
            if (c > 0.01f) {
                const float z = dist(83, 82) / (c * 0.9f);
                if (z >= 0.85f) {
                    // Rises from 0 at 0.85 to 1 at 1; 0.925 gives about 0.5.
                    shape = z > 1.0f ? 1.0f : (z - 0.85f) / 0.14999998f;
                }
            }
            // Reads the mouth-open measure from out, so that one has to be requested too or
            // already be in place.
            const float open = m[0];
            const float e = open < 0.3f ? 0.0f : open > 1.0f ? 1.0f : (open - 0.3f) / 0.7f;
            // An opening mouth fades the shape out between 0.3 and 1. With open at 0.65 and shape
            // at 1, m[5] is 0.5 and m[6] is 0.35 x 0.5 = 0.175.
            m[5] = (1.0f - e) * shape;
            m[6] = (1.0f - clamp01(open)) * (1.0f - m[5]);
        }
    }
}

} // namespace AE_TL
