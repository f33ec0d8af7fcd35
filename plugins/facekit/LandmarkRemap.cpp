#include "LandmarkRemap.h"

#include <cmath>

namespace LandmarkRemap {

namespace {

struct Range
{
    int first; // first kit point
    int count;
    int source; // first network point
};

// Kit points copied from a run of network points.
const Range Copied[] = {
    { 0, 38, 0 },  { 38, 5, 42 }, { 43, 11, 51 }, { 54, 3, 63 },
    { 57, 3, 67 }, { 60, 3, 71 }, { 63, 1, 75 },  { 84, 20, 76 },
};

struct Single
{
    int point;
    int source;
};

// Kit points taken one by one (eyebrow lower edges, eye centres and nose points).
const Single Taken[] = {
    { 64, 41 }, { 65, 40 }, { 66, 39 }, { 67, 38 }, { 68, 50 }, { 69, 49 }, { 70, 48 },
    { 71, 47 }, { 72, 62 }, { 73, 66 }, { 74, 96 }, { 75, 70 }, { 76, 74 }, { 77, 97 },
};

float distance(const float *points, int a, int b)
{
    const float dx = points[2 * a] - points[2 * b];
    const float dy = points[2 * a + 1] - points[2 * b + 1];
    return float(std::sqrt(double(dx * dx + dy * dy)));
}

// (|a1 - b1| + |a2 - b2|) / (2 |c - d|), in double precision.
double openingRatio(const float *p, int a1, int b1, int a2, int b2, int c, int d)
{
    return double(distance(p, a1, b1) + distance(p, a2, b2)) / (2.0 * double(distance(p, c, d)));
}

} // namespace

void toKitLayout(const float *s, float *p)
{
    for (const Range &range : Copied)
        for (int i = 0; i < range.count; ++i) {
            p[2 * (range.first + i)] = s[2 * (range.source + i)];
            p[2 * (range.first + i) + 1] = s[2 * (range.source + i) + 1];
        }
    for (const Single &single : Taken) {
        p[2 * single.point] = s[2 * single.source];
        p[2 * single.point + 1] = s[2 * single.source + 1];
    }
    for (int c = 0; c < 2; ++c) {
        // Nose wings: halfway between the nose bridge foot and the nostril ends.
        p[2 * 78 + c] = float(double(s[2 * 64 + c] + s[2 * 51 + c]) * 0.5);
        p[2 * 79 + c] = float(double(s[2 * 68 + c] + s[2 * 51 + c]) * 0.5);
        // Eye centres: the mean of four lid points.
        p[2 * 104 + c]
            = float(double(s[2 * 60 + c] + s[2 * 62 + c] + s[2 * 64 + c] + s[2 * 66 + c]) * 0.25);
        p[2 * 105 + c]
            = float(double(s[2 * 68 + c] + s[2 * 70 + c] + s[2 * 72 + c] + s[2 * 74 + c]) * 0.25);
    }
    // Nose points spread from the remapped nose: they read P45 to P51 written above.
    for (int c = 0; c < 2; ++c) {
        const double mid4546 = double(p[2 * 45 + c] + p[2 * 46 + c]) * 0.5;
        const double mid4946 = double(p[2 * 49 + c] + p[2 * 46 + c]) * 0.5;
        const float back = p[2 * 49 + c] - p[2 * 47 + c];
        const float ahead = p[2 * 51 + c] - p[2 * 49 + c];
        const double spread = c == 0 ? 1.25 : 1.3;
        p[2 * 80 + c] = float(mid4546 - 0.95 * double(back));
        p[2 * 81 + c] = float(mid4546 + 0.95 * double(ahead));
        p[2 * 82 + c] = float(mid4946 - spread * double(back));
        p[2 * 83 + c] = float(mid4946 + spread * double(ahead));
    }
}

void openStates(const float *p, uint8_t *states)
{
    states[0] = openingRatio(p, 97, 103, 99, 101, 96, 100) > MouthOpenRatio ? 1 : 0;
    states[1] = openingRatio(p, 53, 57, 54, 56, 52, 55) > EyeOpenRatio ? 1 : 0;
    states[2] = openingRatio(p, 59, 63, 60, 62, 58, 61) > EyeOpenRatio ? 1 : 0;
}

} // namespace LandmarkRemap
