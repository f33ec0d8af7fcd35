/*
 * Places a 3D model on a detected face. computeModelPose turns the face's width into a depth and
 * shifts its nose point sideways to suit that depth, and modelMatrix turns the finished pose into
 * one matrix. The two share no state, and modelMatrix divides only by a depth that is not 0.
 */
#include "effects/AeModelPose.h"

#include "engine/AeFaceAnchors.h"

#include <algorithm>
#include <cmath>

namespace AE_TL {

namespace {

constexpr float kDegreesPerRadian = 57.2958f;
constexpr int kNosePoint = 46;

} // namespace

bool computeModelPose(const AeFaceDetectInfo &info, int face, int width, int height,
                      float visibleSide, AeModelPose &out)
{
    if (face < 0 || face >= kAeMaxFaces || width <= 0 || height <= 0) {
        return false;
    }
    const float w = faceWidth(info.rawLandmarks[face]);
    // Written as a negated test so that a NaN width is refused along with 0 and negative ones.
    if (!(w > 0.0f) || !std::isfinite(w)) {
        return false;
    }
    const float a = static_cast<float>(width) / static_cast<float>(height);
    AeModelPose pose;
    for (int k = 0; k < 3; ++k) {
        pose.angles[k] = info.faceAngles[face][k];
    }
    pose.tz = visibleSide * -0.75f / (std::min(1.0f, a) * w) * 240.0f;
    // The view's height at depth tz, with tz's sign: tz = -100 gives k of about -82.8, so on a
    // square output nose.x = 0.75 gives tx of about -20.7.
    const float k = 2.0f * pose.tz * kAeTanPiOver8;
    const AeFacePoint &nose = info.landmarks106[face][kNosePoint];
    pose.tx = k * a * (nose.x - 0.5f);
    pose.ty = k * (0.5f - nose.y);
    out = pose;
    return true;
}

void modelMatrix(const AeModelPose &pose, const AeMatrix4 &projection, AeMatrix4 &out)
{
    AeMatrix4 m;
    matrixSetIdentity(m);
    matrixSetTranslation(m, pose.tx, pose.ty, pose.tz);
    // A pose at depth 0 (no visible side) has no direction to turn to.
    const float toward = pose.tz != 0.0f ? pose.ty / pose.tz : 0.0f;
    const float across = pose.tz != 0.0f ? pose.tx / pose.tz : 0.0f;
    matrixRotate(m, -std::atan(toward) * kDegreesPerRadian, 1.0f, 0.0f, 0.0f);
    matrixRotate(m, std::atan(across) * kDegreesPerRadian, 0.0f, 1.0f, 0.0f);
    matrixRotate(m, pose.angles[0], 0.0f, 0.0f, -1.0f);
    matrixRotate(m, pose.angles[2], 1.0f, 0.0f, 0.0f);
    matrixRotate(m, pose.angles[1], 0.0f, 1.0f, 0.0f);
    // The result goes to the middle argument.
    matrixMultiply(projection, out, m);
}

} // namespace AE_TL
