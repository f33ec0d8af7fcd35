// Expression measures of a face from its raw landmarks, each in 0..1: [0] mouth opening,
// [1] and [2] the two brow-to-nose measures, [3] and [4] the closedness of the two eyes,
// [5] and [6] two mouth-shape measures.  The distances are corrected for the head's
// yaw and pitch.
#pragma once

#include "AeFaceDetectInfo.h"

namespace FaceAttributes {

constexpr int PerFace = 7;

// The measures of slot i of block into out[0..6].
void measure(const AeFaceDetectInfo &block, int slot, float out[PerFace]);

} // namespace FaceAttributes
