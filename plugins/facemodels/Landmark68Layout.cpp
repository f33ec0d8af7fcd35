#include "Landmark68Layout.h"

namespace Landmark68Layout {

namespace {

struct Copy
{
    int network;
    int measured;
};

// Network points that are measured points: the even contour points, the upper edges of
// the brows, the nose, the eye corners and the two lid points of each side, the mouth.
const Copy Copied[] = {
    { 33, 17 }, { 34, 18 }, { 35, 19 }, { 36, 20 }, { 37, 21 }, // first brow, upper edge
    { 42, 22 }, { 43, 23 }, { 44, 24 }, { 45, 25 }, { 46, 26 }, // second brow, upper edge
    { 51, 27 }, { 52, 28 }, { 53, 29 }, { 54, 30 }, // nose bridge
    { 55, 31 }, { 56, 32 }, { 57, 33 }, { 58, 34 }, { 59, 35 }, // nostrils
    { 60, 36 }, { 61, 37 }, { 63, 38 }, { 64, 39 }, { 65, 40 }, { 67, 41 }, // first eye
    { 68, 42 }, { 69, 43 }, { 71, 44 }, { 72, 45 }, { 73, 46 }, { 75, 47 }, // second eye
};

struct Between
{
    int network;
    int a;
    int b;
};

// Lid middles: halfway between the two measured lid points.
const Between LidMiddles[] = {
    { 62, 37, 38 },
    { 66, 40, 41 },
    { 70, 43, 44 },
    { 74, 46, 47 },
};

// Lower brow edges, outer to inner for the first brow's 41 to 38 and inner to outer for
// the second brow's 50 to 47: under the middles of the upper edge's neighbouring points.
const Between LowerBrow[] = {
    { 41, 17, 18 }, { 40, 18, 19 }, { 39, 19, 20 }, { 38, 20, 21 },
    { 50, 22, 23 }, { 49, 23, 24 }, { 48, 24, 25 }, { 47, 25, 26 },
};

// The brow's lower edge lies this share of the way from its upper edge to the eye.
constexpr float BrowThickness = 0.2f;

void set(float *p, int i, float x, float y)
{
    p[2 * i] = x;
    p[2 * i + 1] = y;
}

float mean(const float *m, int first, int count, int c)
{
    float sum = 0.0f;
    for (int i = first; i < first + count; ++i)
        sum += m[2 * i + c];
    return sum / float(count);
}

} // namespace

void toNetworkLayout(const float *m, float *p)
{
    // Contour: the 17 measured points on the even places, their middles between.
    for (int i = 0; i < 17; ++i)
        set(p, 2 * i, m[2 * i], m[2 * i + 1]);
    for (int i = 0; i < 16; ++i)
        set(p, 2 * i + 1, (m[2 * i] + m[2 * i + 2]) * 0.5f, (m[2 * i + 1] + m[2 * i + 3]) * 0.5f);
    for (const Copy &c : Copied)
        set(p, c.network, m[2 * c.measured], m[2 * c.measured + 1]);
    for (const Between &b : LidMiddles)
        set(p, b.network, (m[2 * b.a] + m[2 * b.b]) * 0.5f,
            (m[2 * b.a + 1] + m[2 * b.b + 1]) * 0.5f);
    // Each brow's drop toward its eye: from the brow's middle to the eye's upper lid.
    float drop[2][2];
    for (int c = 0; c < 2; ++c) {
        drop[0][c] = (mean(m, 37, 2, c) - mean(m, 17, 5, c)) * BrowThickness;
        drop[1][c] = (mean(m, 43, 2, c) - mean(m, 22, 5, c)) * BrowThickness;
    }
    for (const Between &b : LowerBrow) {
        const int side = b.a < 22 ? 0 : 1;
        set(p, b.network, (m[2 * b.a] + m[2 * b.b]) * 0.5f + drop[side][0],
            (m[2 * b.a + 1] + m[2 * b.b + 1]) * 0.5f + drop[side][1]);
    }
    // Mouth: all 20 measured, in the same order.
    for (int i = 0; i < 20; ++i)
        set(p, 76 + i, m[2 * (48 + i)], m[2 * (48 + i) + 1]);
    // Pupils: the middles of the six eye points.
    set(p, 96, mean(m, 36, 6, 0), mean(m, 36, 6, 1));
    set(p, 97, mean(m, 42, 6, 0), mean(m, 42, 6, 1));
}

} // namespace Landmark68Layout
