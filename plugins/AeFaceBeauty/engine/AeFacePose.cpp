/*
 * Holds one model-view and one projection matrix for the whole process and copies them out under a
 * lock.
 */
#include "engine/AeFacePose.h"

#include "engine/AeMutex.h"
#include "engine/AeMutexLock.h"

namespace AE_TL {

namespace {

AeMutex &poseMutex()
{
    static AeMutex mutex(AeMutexKind::Recursive, "PoseMutex");
    return mutex;
}

struct PoseMatrices
{
    AeMatrix4 modelView;
    AeMatrix4 projection;
    // Both start as identity, so a reader gets usable matrices from the first call.
    PoseMatrices()
    {
        matrixSetIdentity(modelView);
        matrixSetIdentity(projection);
    }
};

PoseMatrices &poseMatrices()
{
    static PoseMatrices matrices;
    return matrices;
}

} // namespace

void getFacePoseMatrices(AeMatrix4 *modelView, AeMatrix4 *projection)
{
    // Held across both copies, so a caller asking for both gets a matching pair.
    AeMutexLock lock(&poseMutex());
    if (modelView != nullptr) {
        *modelView = poseMatrices().modelView;
    }
    if (projection != nullptr) {
        *projection = poseMatrices().projection;
    }
}

} // namespace AE_TL
