/*
 * Scores one face slot by dividing landmark distances by a reference distance on the same face, so
 * the size of the face in the image cancels out. measure shares the cosine product turn between
 * the mouth, brow and eye scores. The two mouth-shape scores are built from out[0], and out[6]
 * also needs out[5], so the assignments must stay in this order.
 */
#include "FaceAttributes.h"

#include <algorithm>
#include <cmath>

namespace FaceAttributes {

namespace {

constexpr float DegreesToRadians = 0.017453292f;
constexpr float MinReference = 0.01f;

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// 0 below low, 1 above 1, linear between.
float ramp(float r, float low)
{
    if (r < low)
        return 0.0f;
    if (r > 1.0f)
        return 1.0f;
    return (r - low) / (1.0f - low);
}

} // namespace

void measure(const AeFaceDetectInfo &block, int slot, float out[PerFace])
{
    const AeFacePoint *p = block.rawLandmarks[slot];
    auto dist = [p](int a, int b) {
        return std::hypot(p[a].x - p[b].x, p[a].y - p[b].y);
    };
    const float cy = std::cos(block.faceAngles[slot][1] * DegreesToRadians);
    const float cp = std::cos(block.faceAngles[slot][2] * DegreesToRadians);
    const float turn = cy * cp;

    const float mouthReference = dist(97, 99);
    // A reference of 10 with turn 1 scores 1 once points 97 and 103 are 14 apart.
    out[0] = mouthReference <= MinReference
        ? 0.0f
        : clamp01(dist(97, 103) / (mouthReference * 1.4f * turn));

    auto brow = [&](int top, int nose, int reference, int other) {
        const float ref = dist(reference, other);
        if (ref <= MinReference)
            return 0.0f;
        const float r = dist(top, nose) / (ref * 1.7f * turn);
        return ramp(r, 0.5f);
    };
    out[1] = brow(78, 67, 78, 79);
    out[2] = brow(79, 68, 79, 78);

    auto eye = [&](int upper, int lower, int a, int b) {
        const float ref = dist(a, b);
        const float ratio = ref <= MinReference ? 0.0f : dist(upper, lower) / (ref * turn);
        // Too short a reference gives ratio 0 and so a result of 1, whereas mouth and brow fall
        // back to 0.
        return 1.0f - clamp01(ratio);
    };
    out[3] = eye(53, 57, 53, 54);
    out[4] = eye(59, 63, 59, 60);

    const float width = dist(84, 90);
    const float f = width <= MinReference ? 0.0f : ramp(dist(83, 82) / (width * 0.9f), 0.85f);
    const float e = ramp(out[0], 0.3f);
    // Mouth opening cancels f: with out[0] at 0.65, e is 0.5 and f counts half.
    out[5] = (1.0f - e) * f;
    out[6] = (1.0f - clamp01(out[0])) * (1.0f - out[5]);
}

} // namespace FaceAttributes
