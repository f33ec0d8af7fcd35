/*
 * Moves faces from a kit result into a fresh block, and from there into the published one.
 * fromKitResult resets its target and fills it slot by slot; publish then merges that block,
 * choosing its path by whether the published count is above 0. replace is the other way in: it
 * takes a caller's block without merging. Counts from outside go through validSlots before they
 * bound a loop over the fixed-size slots.
 */
#include "FaceBlockPublisher.h"

#include <algorithm>
#include <cstring>

namespace FaceBlockPublisher {

namespace {

int validSlots(int32_t count)
{
    return std::clamp<int32_t>(count, 0, kAeMaxFaces);
}

} // namespace

void fromKitResult(const FaceKitResult &result, int maxFaces, int width, int height, bool mirror,
                   int orientationFlags, AeFaceDetectInfo *block)
{
    aeFaceInfoReset(*block);
    const int count = std::min(validSlots(result.faceCount), std::clamp(maxFaces, 1, kAeMaxFaces));
    block->faceCount = count;
    const AeFaceMirror mirrored = mirror ? AeFaceMirror::Mirrored : AeFaceMirror::None;
    for (int i = 0; i < count; ++i) {
        block->faceId[i] = result.callerPairs[i][0];
        block->faceTag[i] = result.callerPairs[i][1];
        AeFacePoint raw[kAeRawLandmarks];
        for (int p = 0; p < kAeRawLandmarks; ++p)
            raw[p] = { float(result.landmarks[i][2 * p]), float(result.landmarks[i][2 * p + 1]) };
        const KitBox &box = result.boxes[i];
        block->faceRect[i] = { box.left, box.top, box.right, box.bottom };
        const float yaw = result.angles[i][0];
        const float roll = result.angles[i][1];
        // A kit roll of 10 becomes 190, or -10 when mirrored; the mirror flag leaves the other two
        // angles alone here.
        block->faceAngles[i][0] = mirror ? -roll : roll + 180.0f;
        block->faceAngles[i][1] = -yaw;
        block->faceAngles[i][2] = result.angles[i][2];
        aeFaceInfoNormaliseSlot(*block, i, raw, width, height, mirrored, orientationFlags);
    }
}

void publish(AeFaceDetectInfo *published, const AeFaceDetectInfo &fresh, int64_t nowMs)
{
    const int n = validSlots(fresh.faceCount);
    if (n == 0) {
        // Slot data stays, but the zero count sends the next frame with faces down the whole-block
        // path, which stamps firstSeenMs again.
        published->faceCount = 0;
        return;
    }
    // Copied region by region because assigning the whole block would overwrite firstSeenMs, which
    // has to survive while faces follow faces.
    if (published->faceCount > 0) {
        for (int i = 0; i < n; ++i) {
            std::memcpy(published->rawLandmarks[i], fresh.rawLandmarks[i],
                        sizeof fresh.rawLandmarks[i]);
            published->faceRect[i] = fresh.faceRect[i];
            std::memcpy(published->faceAngles[i], fresh.faceAngles[i], sizeof fresh.faceAngles[i]);
            std::memcpy(published->landmarks68[i], fresh.landmarks68[i],
                        sizeof fresh.landmarks68[i]);
            std::memcpy(published->landmarks106[i], fresh.landmarks106[i],
                        sizeof fresh.landmarks106[i]);
            std::memcpy(published->extraPoints[i], fresh.extraPoints[i],
                        sizeof fresh.extraPoints[i]);
            std::memcpy(published->faceActions[i], fresh.faceActions[i],
                        sizeof fresh.faceActions[i]);
            published->faceId[i] = fresh.faceId[i];
            published->faceTag[i] = fresh.faceTag[i];
        }
        published->faceCount = n;
        return;
    }
    *published = fresh;
    // The assignment brought fresh's count along unlimited; the limited one has to replace it.
    published->faceCount = n;
    for (int i = 0; i < n; ++i)
        published->firstSeenMs[i] = nowMs;
}

void replace(AeFaceDetectInfo *published, const AeFaceDetectInfo &caller, int width, int height,
             bool mirror)
{
    *published = caller;
    const AeFaceMirror mirrored = mirror ? AeFaceMirror::Mirrored : AeFaceMirror::None;
    const int n = validSlots(caller.faceCount);
    // firstSeenMs comes in with the caller's block, and a later publish keeps it as long as this
    // count is above 0.
    published->faceCount = n;
    for (int i = 0; i < n; ++i)
        aeFaceInfoNormaliseSlot(*published, i, caller.rawLandmarks[i], width, height, mirrored, 0);
}

} // namespace FaceBlockPublisher
