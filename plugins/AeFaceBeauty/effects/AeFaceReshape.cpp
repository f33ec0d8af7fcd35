/*
 * Deforms one face mesh in place by scaling, shifting and turning groups of points about pivots
 * taken from the same mesh. reshapeFaceMesh runs its steps on the one array, so each starts from
 * the shape the previous one left, and changing their order changes the result. No step moves the
 * rim points 106 to 122, so the rim stays put while the face moves inside it. There is no GL work
 * and no state kept between calls.
 */
#include "effects/AeFaceReshape.h"

#include <cmath>
#include <initializer_list>

namespace AE_TL {

namespace {

using Points = AeFacePoint *;

AeFacePoint mid(Points p, int a, int b)
{
    return { (p[a].x + p[b].x) * 0.5f, (p[a].y + p[b].y) * 0.5f };
}

// A factor below 1 pulls the points toward c and one above 1 pushes them away. The pivot is passed
// by value, so it stays fixed during the loop.
void scaleAbout(Points p, std::initializer_list<int> indices, AeFacePoint c, float s)
{
    for (int i : indices) {
        p[i] = { c.x + (p[i].x - c.x) * s, c.y + (p[i].y - c.y) * s };
    }
}

void scaleRange(Points p, int first, int last, AeFacePoint c, float s)
{
    for (int i = first; i <= last; ++i) {
        p[i] = { c.x + (p[i].x - c.x) * s, c.y + (p[i].y - c.y) * s };
    }
}

void moveRange(Points p, int first, int last, float dx, float dy)
{
    for (int i = first; i <= last; ++i) {
        p[i] = { p[i].x + dx, p[i].y + dy };
    }
}

// Turns d = P - c by t radians with d.y stretched by aspect, so the turn is round on screen.
void rotateAbout(Points p, std::initializer_list<int> indices, AeFacePoint c, float t, float aspect)
{
    const float cs = std::cos(t);
    const float sn = std::sin(t);
    for (int i : indices) {
        const float dx = p[i].x - c.x;
        // Clip space spans -1..1 on both axes whatever the output shape, so y is brought to x
        // units before the turn and divided back after it. With aspect 2, a quarter turn takes an
        // offset of (0.1, 0) to (0, 0.05).
        const float dy = (p[i].y - c.y) * aspect;
        p[i] = { c.x + dx * cs - dy * sn, c.y + (dx * sn + dy * cs) / aspect };
    }
}

// Nose length: point 46 moves to n + d where d = n - old 46; the wings and 45 follow by d,
// the nostril line 47-51 by 2d.
void moveNoseTip(Points p, AeFacePoint n)
{
    // The offset has to be taken before point 46 is rewritten below.
    const float dx = n.x - p[46].x;
    const float dy = n.y - p[46].y;
    moveRange(p, 80, 83, dx, dy);
    moveRange(p, 45, 45, dx, dy);
    // As n is already d away from the old tip, the tip travels 2d in all, the same as points 47 to
    // 51, and keeps its distance to them.
    p[46] = { n.x + dx, n.y + dy };
    moveRange(p, 47, 51, 2.0f * dx, 2.0f * dy);
}

constexpr std::initializer_list<int> kMouthCorners = { 84, 85, 89, 90, 91, 95, 96, 100 };

} // namespace

void reshapeFaceMesh(AeFacePoint points[kAeReshapePoints], const AeFaceReshapeSliders &sliders,
                     float ramp, float aspect)
{
    Points p = points;
    // Values are used unclamped; the amounts worked out below assume sliders within 0..1.
    const float *v = sliders.value;
    // rotateAbout divides by aspect. The negated comparison also catches NaN, which a plain aspect
    // <= 0 test would let through.
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) {
        aspect = 1.0f;
    }
    if (v[1] > 0.0f) { // A: nose wings
        // At slider 1 and ramp 1 the wings come 10% closer to point 46; at ramp 0 the factor is 1
        // and nothing moves.
        const float s = 1.0f - 0.1f * v[1] * ramp;
        scaleRange(p, 80, 83, p[46], s);
        scaleAbout(p, { 47, 51 }, p[49], s);
    }
    if (v[3] != 0.5f) { // B: eye tilt
        // The angle reaches 0.05 radians, about 2.9 degrees, at either end of the slider. The
        // opposite signs tilt the two eyes as mirror images.
        const float t = (v[3] - 0.5f) * 0.1f * ramp;
        rotateAbout(p, { 52, 53, 54, 55, 56, 57 }, p[74], t, aspect);
        rotateAbout(p, { 58, 59, 60, 61, 62, 63 }, p[77], -t, aspect);
    }
    if (v[2] != 0.5f) { // C: eye distance
        // A positive k moves both outlines toward point 43, by up to 5% of the distance from their
        // pivot. All six points of an outline get the same offset, so its shape is kept.
        const float k = (v[2] - 0.5f) * 0.1f * ramp;
        moveRange(p, 52, 57, (p[43].x - p[74].x) * k, (p[43].y - p[74].y) * k);
        moveRange(p, 58, 63, (p[43].x - p[77].x) * k, (p[43].y - p[77].y) * k);
    }
    if (v[4] != 0.5f) { // D: mouth size
        scaleRange(p, 84, 103, mid(p, 98, 102), 1.0f + (v[4] - 0.5f) * 0.2f * ramp);
    }
    if (v[5] != 0.5f) { // E: nose length
        // moveNoseTip doubles the offset: at slider 1 the factor 1.05 makes the stretch from 44 to
        // 46 1.1 times as long.
        const float s = 1.0f + (v[5] - 0.5f) * 0.1f;
        moveNoseTip(p, { p[44].x + (p[46].x - p[44].x) * s, p[44].y + (p[46].y - p[44].y) * s });
    }
    if (v[6] != 0.5f) { // F: mouth position
        const float s = 1.0f + (v[6] - 0.5f) * 0.1f;
        const AeFacePoint c = mid(p, 87, 93);
        // Only the mouth centre's distance from point 49 is scaled; the whole mouth then shifts by
        // that difference without changing size. With the centre 0.2 away and slider 1, the shift
        // is 0.01.
        const AeFacePoint moved { p[49].x + (c.x - p[49].x) * s, p[49].y + (c.y - p[49].y) * s };
        moveRange(p, 84, 103, moved.x - c.x, moved.y - c.y);
    }
    if (v[14] != 0.5f) { // G: lip spread
        const float s = 1.0f + (v[14] - 0.5f) * 0.2f;
        // Each lip row spreads about its own middle point, which is left out of the list and stays
        // where it is.
        scaleAbout(p, { 84, 85, 86, 88, 89, 90 }, p[87], s);
        scaleAbout(p, { 91, 92, 94, 95, 96 }, p[93], s);
        scaleAbout(p, { 97, 99 }, p[98], s);
        scaleAbout(p, { 100, 101, 103 }, p[102], s);
    }
    if (v[7] != 0.5f) { // H: mouth-corner turn
        const float t = (v[7] - 0.5f) * 0.1f;
        const AeFacePoint c = mid(p, 98, 102);
        rotateAbout(p, { 84, 85, 95, 96 }, c, t, aspect);
        rotateAbout(p, { 89, 90, 91, 100 }, c, -t, aspect);
    }
    if (v[8] > 0.0f) { // I: eye enlargement (the corners 52, 55, 58, 61 stay)
        const float s = 1.0f + 0.1f * v[8];
        scaleAbout(p, { 53, 54, 56, 57, 72, 73 }, p[74], s);
        scaleAbout(p, { 59, 60, 62, 63, 75, 76 }, p[77], s);
    }
    if (v[9] > 0.0f) { // J: inner eye corners
        scaleAbout(p, { 55, 58 }, p[43], 1.0f - 0.03f * v[9]);
    }
    if (v[10] > 0.0f) { // K: face slimming
        const float x = v[10];
        const AeFacePoint c = mid(p, 87, 93);
        const auto sq = [](float a) {
            return a * a;
        };
        // The pull grows down the jaw and eases off at the chin. At slider 1 the factors are about
        // 0.98, 0.96 and 0.92 for the three side groups, then 0.96 for 13 to 19.
        scaleAbout(p, { 6, 7, 25, 26 }, c, sq(1.0f - 0.01f * x));
        scaleAbout(p, { 8, 9, 23, 24 }, c, sq(1.0f - 0.02f * x));
        scaleAbout(p, { 10, 11, 12, 20, 21, 22 }, c, sq(1.0f - 0.04f * x));
        scaleRange(p, 13, 19, c, 1.0f - 0.04f * x);
        scaleAbout(p, kMouthCorners, c, 1.0f - 0.05f * x);
    }
    if (v[11] > 0.0f) { // L: jaw narrowing
        scaleAbout(p, { 9, 10, 11, 12, 20, 21, 22, 23 }, p[93], 1.0f - 0.05f * v[11]);
        scaleAbout(p, { 7, 8, 24, 25 }, p[93], 1.0f - 0.03f * v[11]);
    }
    if (v[12] > 0.0f) { // M: small face
        const float s = 1.0f - 0.05f * v[12];
        scaleAbout(p, { 1, 2, 3, 29, 30, 31 }, p[43], 1.0f - 0.02f * v[12]);
        scaleAbout(p, { 4, 5, 6, 26, 27, 28 }, p[46], s);
        scaleAbout(p, { 7, 8, 9, 10, 22, 23, 24, 25 }, mid(p, 87, 93), s);
        // Points 15 to 17 are in no list of this step, so the bottom of the chin keeps its
        // position while its neighbours close in.
        scaleAbout(p, { 11, 12, 13, 14, 18, 19, 20, 21 }, mid(p, 16, 93), s);
        scaleRange(p, 80, 83, p[46], s);
        scaleAbout(p, { 47, 51 }, p[49], s);
        scaleAbout(p, kMouthCorners, mid(p, 87, 93), s);
    }
    if (v[13] > 0.0f) { // N: cheekbones
        const float s = 1.0f - 0.04f * v[13];
        const float s2 = 1.0f - 0.03f * v[13];
        scaleAbout(p, { 2, 30 }, p[44], s);
        scaleAbout(p, { 3, 29 }, p[45], s);
        scaleAbout(p, { 4, 5, 27, 28 }, p[46], s);
        scaleAbout(p, { 1, 31 }, p[43], s2);
        scaleAbout(p, { 6, 26 }, p[49], s2);
    }
    // Negative values run this step too and reverse its direction.
    if (v[15] != 0.0f) { // O: lower face shortening
        const float e = 1.0f + 0.1f * v[15];
        const AeFacePoint pivot45 = p[45];
        AeFacePoint c { 0.0f, 0.0f };
        for (int i = 5; i <= 27; ++i) {
            // Averages the 23 points 5 to 27.
            c = { c.x + p[i].x / 23.0f, c.y + p[i].y / 23.0f };
        }
        const AeFacePoint c2 { p[49].x + (c.x - p[49].x) * e, p[49].y + (c.y - p[49].y) * e };
        // The offset is c minus c2, opposite to the scaling, so the jaw moves toward point 49.
        // With the average 0.5 away and slider 1, it moves 0.05.
        moveRange(p, 5, 27, c.x - c2.x, c.y - c2.y);
        const AeFacePoint m = mid(p, 87, 93);
        const AeFacePoint m2 { p[49].x + (m.x - p[49].x) * e, p[49].y + (m.y - p[49].y) * e };
        moveRange(p, 84, 103, m.x - m2.x, m.y - m2.y);
        const float s = 1.0f - 0.05f * v[15];
        // This comes last because it moves point 49, which both shifts above measure from.
        moveNoseTip(
            p, { pivot45.x + (p[46].x - pivot45.x) * s, pivot45.y + (p[46].y - pivot45.y) * s });
    }
}

} // namespace AE_TL
