// Where the 3D model effect puts a face's models: a depth from the face's width, a place
// in the view from its nose point, and the head's angles.  Pure functions.
#pragma once

#include "AeFaceDetectInfo.h"
#include "engine/AeMatrix.h"

namespace AE_TL {

// The model effect's view: vertical field of view pi/4, near 10, far 10000.
constexpr float kAeModelFieldOfView = 0.7853982f;
constexpr float kAeModelNear = 10.0f;
constexpr float kAeModelFar = 10000.0f;
// tan(pi / 8), half the field of view.
constexpr float kAeTanPiOver8 = 0.41421357f;

struct AeModelPose
{
    float angles[3] = { 0.0f, 0.0f, 0.0f }; // the face's head angles, degrees
    float tx = 0.0f;
    float ty = 0.0f;
    float tz = 0.0f;
};

// The pose of face `face` on a width x height output with the camera's visible side:
// tz = side x (-0.75) / (min(1, width / height) x face width) x 240, and (tx, ty) place the
// origin under landmark 46.  False (out unchanged) for a slot outside 0..3, an empty
// output, or a face without width (its points 0 and 32 together), which has no depth.
bool computeModelPose(const AeFaceDetectInfo &info, int face, int width, int height,
                      float visibleSide, AeModelPose &out);

// projection x translation (tx, ty, tz) x the turn that faces the camera from there x the
// head's roll, pitch and yaw.
void modelMatrix(const AeModelPose &pose, const AeMatrix4 &projection, AeMatrix4 &out);

} // namespace AE_TL
