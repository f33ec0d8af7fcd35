/*
 * Computes anchor points from the face-information block and smooths closed contours.
 * computeFaceAnchor averages the landmarks of one table row, reading them through landmarkPoint,
 * which swaps in the partner number from mirrorTable when raw points are read mirrored.
 * smoothContour is independent of the face block: it rewrites the caller's array in place, laying
 * a cubic Bezier between neighbouring controls and filling the gaps with bezierInterior.
 */
#include "engine/AeFaceAnchors.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace AE_TL {

namespace {

// The partner of every landmark number: jaw i and 32 - i; eyebrows; nose line fixed;
// nose bottom; eyes corner for corner; lower eyebrows; eye extras and centres; nose
// sides; outer and inner lips; pupils.
const int *mirrorTable()
{
    // Built once, on first use; the array is static inside the lambda, so the pointer stays valid
    // afterwards.
    static const int *table = [] {
        static int t[kAeRawLandmarks];
        for (int i = 0; i < kAeRawLandmarks; ++i) {
            // Numbers that get no pair below, such as 43 to 46 on the nose line, remain their own
            // partner.
            t[i] = i;
        }
        // Writes both directions, so mirroring twice gives the original number back.
        auto pair = [](int a, int b) {
            t[a] = b;
            t[b] = a;
        };
        for (int i = 0; i <= 16; ++i) {
            pair(i, 32 - i);
        }
        for (int k = 0; k <= 4; ++k) {
            pair(33 + k, 42 - k);
        }
        pair(47, 51);
        pair(48, 50);
        const int eyes[][2] = { { 52, 61 }, { 53, 60 }, { 54, 59 },   { 55, 58 },  { 56, 63 },
                                { 57, 62 }, { 72, 75 }, { 73, 76 },   { 74, 77 },  { 78, 79 },
                                { 80, 81 }, { 82, 83 }, { 101, 103 }, { 104, 105 } };
        for (const auto &e : eyes) {
            pair(e[0], e[1]);
        }
        for (int k = 0; k <= 3; ++k) {
            pair(64 + k, 71 - k);
            pair(84 + k, 90 - k);
        }
        for (int k = 0; k <= 2; ++k) {
            pair(91 + k, 95 - k);
            pair(96 + k, 100 - k);
        }
        return t;
    }();
    return table;
}

struct AnchorRow
{
    // Must match the numbers listed: a larger count would average in the zero-filled rest, which
    // reads as landmark 0.
    int count;
    int points[9];
};

// The landmarks averaged for each anchor type (raw numbering, not mirrored).
const AnchorRow kAnchors[kAeFaceAnchorTypes] = {
    { 9, { 33, 34, 35, 36, 37, 64, 65, 66, 67 } }, // first eyebrow
    { 9, { 38, 39, 40, 41, 42, 68, 69, 70, 71 } }, // second eyebrow
    { 2, { 33, 42 } }, // between the eyebrows
    { 6, { 53, 54, 56, 57, 72, 73 } }, // first eye
    { 6, { 59, 60, 62, 63, 75, 76 } }, // second eye
    { 1, { 43 } },
    { 1, { 45 } },
    { 1, { 46 } },
    { 1, { 45 } },
    { 2, { 49, 87 } },
    { 1, { 87 } },
    { 2, { 87, 93 } },
    { 1, { 93 } },
    { 1, { 84 } },
    { 1, { 90 } },
    { 1, { 16 } },
    { 1, { 43 } }, // forehead: moved up the face below
    { 1, { 0 } },
    { 1, { 32 } },
    { 1, { 98 } },
    { 2, { 6, 47 } },
    { 2, { 26, 51 } },
    { 2, { 47, 49 } },
    { 2, { 49, 51 } },
    { 1, { 37 } },
    { 1, { 38 } },
};

// Must stay the index of the forehead row in kAnchors; a row inserted before it would make the
// lift apply to another anchor.
constexpr int kForeheadAnchor = 16;

// n points strictly between the ends of the cubic Bezier (p0, h1, h2, p3), at parameters
// 1/(n+1) .. n/(n+1), by forward differences.
void bezierInterior(AeFacePoint *out, int n, const AeFacePoint &p0, const AeFacePoint &h1,
                    const AeFacePoint &h2, const AeFacePoint &p3)
{
    struct Axis
    {
        // The current value and its first, second and third differences for a step of h.
        float f, df, d2f, d3f;
    };
    const float h = 1.0f / static_cast<float>(n + 1);
    const float hh = h * h;
    const float hhh = hh * h;
    // Turns the four control values into cubic coefficients, then into the differences at
    // parameter 0. For 0, 1, 2, 3 and n = 2, a and b vanish, c is 3 and df is 1, so the steps
    // yield 1 and 2.
    auto start = [&](float c0, float c1, float c2, float c3) {
        const float a = -c0 + 3.0f * c1 - 3.0f * c2 + c3;
        const float b = 3.0f * c0 - 6.0f * c1 + 3.0f * c2;
        const float c = -3.0f * c0 + 3.0f * c1;
        return Axis { c0, a * hhh + b * hh + c * h, 6.0f * a * hhh + 2.0f * b * hh,
                      6.0f * a * hhh };
    };
    auto step = [](Axis &s) {
        // The order matters: each sum needs the difference from before this step. Advancing f
        // before returning it also keeps p0 out of the output.
        s.f += s.df;
        s.df += s.d2f;
        s.d2f += s.d3f;
        return s.f;
    };
    Axis x = start(p0.x, h1.x, h2.x, p3.x);
    Axis y = start(p0.y, h1.y, h2.y, p3.y);
    for (int i = 0; i < n; ++i) {
        out[i].x = step(x);
        out[i].y = step(y);
    }
}

float distance(const AeFacePoint &a, const AeFacePoint &b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

AeFacePoint midpoint(const AeFacePoint &a, const AeFacePoint &b)
{
    return { (a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f };
}

// Where along [a, b] the corner between two segments of lengths la and lb sits.
float share(float la, float lb)
{
    // Lengths 3 and 1 give 0.75; nearly coincident points give the middle instead of a division by
    // zero.
    return la + lb <= 1e-5f ? 0.5f : la / (la + lb);
}

} // namespace

int landmarkMirror(int index)
{
    if (index < 0 || index >= kAeRawLandmarks) {
        return index;
    }
    return mirrorTable()[index];
}

float faceWidth(const AeFacePoint points[kAeRawLandmarks])
{
    const double dx = static_cast<double>(points[32].x) - points[0].x;
    const double dy = static_cast<double>(points[32].y) - points[0].y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

bool landmarkPoint(AeFacePoint &out, int index, const AeFaceDetectInfo &info, int slot,
                   AeFaceMirror mirror, AeLandmarkSet set)
{
    if (slot < 0 || slot >= kAeMaxFaces || index < 0 || index >= kAeRawLandmarks) {
        return false;
    }
    // The mirror argument has no effect on this set.
    if (set == AeLandmarkSet::Normalised) {
        out = info.landmarks106[slot][index];
        return true;
    }
    out = info.rawLandmarks[slot][mirror == AeFaceMirror::Mirrored ? landmarkMirror(index) : index];
    return true;
}

// The caller's array needs room for one point per valid slot, up to kAeMaxFaces.
int computeFaceAnchor(AeFacePoint *out, const AeFaceDetectInfo &info, int anchorType,
                      AeFaceMirror mirror, AeLandmarkSet set)
{
    if (out == nullptr || anchorType < 0 || anchorType >= kAeFaceAnchorTypes) {
        return 0;
    }
    const AnchorRow &row = kAnchors[anchorType];
    const int faces = std::clamp(info.faceCount, 0, kAeMaxFaces);
    for (int slot = 0; slot < faces; ++slot) {
        AeFacePoint sum { 0.0f, 0.0f };
        for (int i = 0; i < row.count; ++i) {
            AeFacePoint p { 0.0f, 0.0f };
            // The result can be ignored, because the slot and the table's landmark numbers are
            // within range.
            landmarkPoint(p, row.points[i], info, slot, mirror, set);
            sum.x += p.x;
            sum.y += p.y;
        }
        AeFacePoint anchor { sum.x / static_cast<float>(row.count),
                             sum.y / static_cast<float>(row.count) };
        // An angle of 0 makes theta 90 degrees, so a box 200 wide moves the anchor 60 towards
        // smaller y. Normalised anchors stay on landmark 43.
        if (anchorType == kForeheadAnchor && set == AeLandmarkSet::Raw) {
            // 0.3 of the face box's width above the nose top, along the face's up.
            const AeFaceRect &box = info.faceRect[slot];
            const float w = static_cast<float>(std::abs(box.right - box.left));
            const float theta = (info.faceAngles[slot][0] + 90.0f) * 3.1415927f / 180.0f;
            anchor.x += std::cos(theta) * w * 0.3f;
            anchor.y -= std::sin(theta) * w * 0.3f;
        }
        out[slot] = anchor;
    }
    return faces;
}

void smoothContour(AeFacePoint *points, int count, int controls, float smoothness)
{
    if (points == nullptr || controls < 1 || count < controls) {
        return;
    }
    // The controls are copied out first, because the second loop overwrites points while later
    // segments, and the last one wrapping to the start, still need them.
    std::vector<AeFacePoint> c(static_cast<size_t>(controls));
    std::vector<int> place(static_cast<size_t>(controls) + 1);
    for (int i = 0; i < controls; ++i) {
        const float at
            = static_cast<float>(i) / static_cast<float>(controls) * static_cast<float>(count);
        c[size_t(i)] = points[std::min(static_cast<int>(at), count - 1)];
        // Ten points and four controls give places 0, 2, 5, 7 and the closing 10, leaving 1, 2, 1
        // and 2 interior points. As count is at least controls, no two places coincide. The wide
        // product avoids int overflow.
        place[size_t(i)] = static_cast<int>(static_cast<long long>(i) * count / controls);
    }
    place[size_t(controls)] = count;
    auto control = [&](int i) {
        // The remainder of a negative number is negative in C++, so controls is added: with four
        // controls, -1 becomes 3.
        return c[size_t(((i % controls) + controls) % controls)];
    };
    for (int i = 0; i < controls; ++i) {
        const AeFacePoint c0 = control(i - 1);
        const AeFacePoint c1 = control(i);
        const AeFacePoint c2 = control(i + 1);
        const AeFacePoint c3 = control(i + 2);
        const AeFacePoint m1 = midpoint(c0, c1);
        const AeFacePoint m2 = midpoint(c1, c2);
        const AeFacePoint m3 = midpoint(c2, c3);
        const float l1 = distance(c1, c0);
        const float l2 = distance(c2, c1);
        const float l3 = distance(c3, c2);
        const float k1 = share(l1, l2);
        const float k2 = share(l2, l3);
        // q1 and q2 divide the lines between edge midpoints in the ratio of the edge lengths, so
        // the shorter edge gets the shorter handle.
        const AeFacePoint q1 { m1.x + (m2.x - m1.x) * k1, m1.y + (m2.y - m1.y) * k1 };
        const AeFacePoint q2 { m2.x + (m3.x - m2.x) * k2, m2.y + (m3.y - m2.y) * k2 };
        // The handle runs parallel to the line through the midpoints on either side of the
        // control. The neighbouring segment's handle there points the opposite way, so the curve
        // passes the control without a corner. With smoothness 0 the handles fall on the controls
        // themselves.
        const AeFacePoint h1 { c1.x + (m2.x - q1.x) * smoothness,
                               c1.y + (m2.y - q1.y) * smoothness };
        const AeFacePoint h2 { c2.x + (m2.x - q2.x) * smoothness,
                               c2.y + (m2.y - q2.y) * smoothness };
        const int from = place[size_t(i)];
        const int interior = place[size_t(i) + 1] - from - 1;
        // Only the segment's start is written; its end c2 is the next segment's start, or
        // points[0] for the last one.
        points[from] = c1;
        if (interior > 0) {
            bezierInterior(points + from + 1, interior, c1, h1, h2, c2);
        }
    }
}

} // namespace AE_TL
