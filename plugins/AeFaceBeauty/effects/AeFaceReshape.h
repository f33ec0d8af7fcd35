// The face reshaping of FACEDISTORT on the CPU: fifteen slider values move the points of
// one face's 123-point mesh (the 106 landmarks and 17 rim points in clip space), which
// the effect then draws with the unmoved points as texture coordinates.
#pragma once

#include "AeFaceDetectInfo.h"

namespace AE_TL {

struct AeFaceReshapeSliders
{
    static constexpr int kCount = 16; // index 0 unused: the sliders are properties 1..15

    // Defaults: every step neutral.
    float value[kCount] = { 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
                            0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f };
};

constexpr int kAeReshapePoints = 123;

// Steps A to O in order, each only when its slider differs from neutral.  ramp (0..1)
// scales steps A to D; aspect is output height / width (rotations are isotropic on screen).
// Pivots are read when each step runs, so earlier steps move later pivots.
void reshapeFaceMesh(AeFacePoint points[kAeReshapePoints], const AeFaceReshapeSliders &sliders,
                     float ramp, float aspect);

} // namespace AE_TL
