// How a frame's faces become the published face-information block: the kit's result
// turned into a block, and the rule that merges it into the block already published.
#pragma once

#include "AeFaceDetectInfo.h"
#include "FaceKitTypes.h"

#include <cstdint>

namespace FaceBlockPublisher {

// A block of the first min(kit count, maxFaces) faces of result: raw landmarks, boxes and
// angles (roll + 180, or minus roll when mirrored; minus yaw; pitch), normalised for a
// width x height image with the mirror and orientation flags; ids -1, tags 0.
void fromKitResult(const FaceKitResult &result, int maxFaces, int width, int height, bool mirror,
                   int orientationFlags, AeFaceDetectInfo *block);

// Merges a frame's block into the published one.  No face: only the count drops to 0.
// Faces after faces: every region of the new slots but firstSeenMs.  Faces after none:
// the whole block, with firstSeenMs of every slot set to nowMs.
void publish(AeFaceDetectInfo *published, const AeFaceDetectInfo &fresh, int64_t nowMs);

// Takes the caller's block as the published one and recomputes the eye centres and the
// normalised regions of its valid slots (a count outside 0..4 is limited to that range).
void replace(AeFaceDetectInfo *published, const AeFaceDetectInfo &caller, int width, int height,
             bool mirror);

} // namespace FaceBlockPublisher
