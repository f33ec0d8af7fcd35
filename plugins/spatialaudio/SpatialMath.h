// The geometry and gains of spatial rendering, free of buffers.
#pragma once

#include "ResonanceAudioApi.h"

namespace vraudio {

struct Vector3
{
    float x = 0, y = 0, z = 0;
};

struct Quaternion
{
    float x = 0, y = 0, z = 0, w = 1;
};

// The point seen from a head at headPosition turned by headRotation: x right, y up,
// -z ahead.
Vector3 toHeadFrame(const Vector3 &point, const Vector3 &headPosition,
                    const Quaternion &headRotation);

// Azimuth in radians of a head-frame point: 0 ahead, +pi/2 to the right.
float azimuthRadians(const Vector3 &headFramePoint);

struct StereoGains
{
    float left = 0;
    float right = 0;
};

// Constant power: left^2 + right^2 = 1; equal ahead and behind, all right at +pi/2.
StereoGains panningGains(float azimuth);

// Gain at a distance, the distance first clamped to [minimum, maximum].
float distanceGain(DistanceRolloffModel model, float distance, float minimum, float maximum);

} // namespace vraudio
