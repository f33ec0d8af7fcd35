// Named anchor points, face size and smooth closed contours over the face-information
// block: what stickers, models and the face mesh pin to a face.  Pure functions.
#pragma once

#include "AeFaceDetectInfo.h"

namespace AE_TL {

// Which points of a slot a caller reads: rawLandmarks (pixels) or landmarks106 (0..1).
enum class AeLandmarkSet { Raw, Normalised };

// Anchor types 0..25 (eyebrows, eyes, nose, mouth, chin, forehead, jaw ends ...).
constexpr int kAeFaceAnchorTypes = 26;

// The left-right partner of a 106-point landmark number; numbers outside 0..105 come
// back unchanged.
int landmarkMirror(int index);

// Distance between the jaw ends, points 0 and 32 (computed in double precision).
float faceWidth(const AeFacePoint points[kAeRawLandmarks]);

// Point `index` of slot `slot`, from landmarks106 or from rawLandmarks; raw points read
// with AeFaceMirror::Mirrored take the mirrored partner's number.  False, with `out`
// unchanged, for a slot outside 0..3 or an index outside 0..105.
bool landmarkPoint(AeFacePoint &out, int index, const AeFaceDetectInfo &info, int slot,
                   AeFaceMirror mirror, AeLandmarkSet set);

// Writes one anchor per valid slot (faceCount, limited to 0..4) into `out` and answers how
// many it wrote: none for a type outside 0..25.
int computeFaceAnchor(AeFacePoint *out, const AeFaceDetectInfo &info, int anchorType,
                      AeFaceMirror mirror, AeLandmarkSet set);

// Replaces the `count` points of a closed contour by a smooth curve through `controls` of
// them, evenly spaced in index; smoothness 0 gives straight lines between the controls.
// Nothing changes unless 1 <= controls <= count.
void smoothContour(AeFacePoint *points, int count, int controls, float smoothness);

} // namespace AE_TL
