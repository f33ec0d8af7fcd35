/*
 * Turns a source's place into loudness: toHeadFrame expresses it relative to the head,
 * azimuthRadians reduces that to a horizontal angle, and panningGains makes left and right gains
 * of the angle. distanceGain works apart from these, on the distance alone. The functions keep no
 * state.
 */
#include "SpatialMath.h"

#include <algorithm>
#include <cmath>

namespace vraudio {

namespace {

// Holds for unit quaternions only; toHeadFrame normalises first. A quarter turn about y, (0,
// 0.707, 0, 0.707), takes (0, 0, -1) to (-1, 0, 0).
Vector3 rotate(const Quaternion &q, const Vector3 &v)
{
    // v' = v + 2 w (u x v) + 2 u x (u x v), u = (x, y, z)
    const float cx = q.y * v.z - q.z * v.y;
    const float cy = q.z * v.x - q.x * v.z;
    const float cz = q.x * v.y - q.y * v.x;
    const float ccx = q.y * cz - q.z * cy;
    const float ccy = q.z * cx - q.x * cz;
    const float ccz = q.x * cy - q.y * cx;
    return { v.x + 2 * (q.w * cx + ccx), v.y + 2 * (q.w * cy + ccy), v.z + 2 * (q.w * cz + ccz) };
}

} // namespace

Vector3 toHeadFrame(const Vector3 &point, const Vector3 &headPosition,
                    const Quaternion &headRotation)
{
    // The offset comes off before the turn, as the head rotates about its own position.
    const Vector3 relative { point.x - headPosition.x, point.y - headPosition.y,
                             point.z - headPosition.z };
    float norm = std::sqrt(headRotation.x * headRotation.x + headRotation.y * headRotation.y
                           + headRotation.z * headRotation.z + headRotation.w * headRotation.w);
    // An all-zero quaternion has no direction to normalise and counts as no rotation.
    if (norm <= 0.0f)
        return relative;
    // The inverse turn of a unit quaternion is its conjugate.
    const Quaternion inverse { -headRotation.x / norm, -headRotation.y / norm,
                               -headRotation.z / norm, headRotation.w / norm };
    return rotate(inverse, relative);
}

float azimuthRadians(const Vector3 &p)
{
    // Straight above, below or at the head there is no horizontal direction. Without this test,
    // atan2(0, -0) would return pi, which is behind.
    if (p.x == 0.0f && p.z == 0.0f)
        return 0.0f;
    return std::atan2(p.x, -p.z);
}

StereoGains panningGains(float azimuth)
{
    const float pan = std::sin(azimuth); // -1 left to 1 right
    // Maps -1..1 to 0..pi/2. Straight ahead gives pi/4, so both gains are about 0.707.
    const float angle = (pan + 1.0f) * float(M_PI) / 4.0f;
    return { std::cos(angle), std::sin(angle) };
}

float distanceGain(DistanceRolloffModel model, float distance, float minimum, float maximum)
{
    minimum = std::max(minimum, 0.0f);
    // std::clamp needs its lower bound not to exceed the upper one.
    maximum = std::max(maximum, minimum);
    const float d = std::clamp(distance, minimum, maximum);
    switch (model) {
    case kLogarithmic:
        // With no minimum to scale by, the gain is 1 up to distance 1 and 1/d beyond.
        if (minimum <= 0.0f)
            return 1.0f / std::max(d, 1.0f);
        // With a range of 1 to 500, distance 4 gives 0.25; past 500 the gain holds at 0.002 and
        // does not reach 0.
        return minimum / d;
    case kLinear:
        if (maximum <= minimum)
            return 1.0f;
        // With a range of 1 to 5, distance 2 gives 0.75, and from 5 on the source is silent.
        return (maximum - d) / (maximum - minimum);
    case kNone:
    default:
        return 1.0f;
    }
}

} // namespace vraudio
