// The frontal face that a face-free sticker draws at when no face is detected: 106
// normalised landmarks, y growing upward (the chin has the smallest y), all within
// x 0.2951..0.7243 and y 0.4166..0.6538.  The table is written by gen_face_triangles.py.
#pragma once

#include "AeFaceDetectInfo.h"

namespace AE_TL {

extern const AeFacePoint kAeStickerDefaultFace[kAeRawLandmarks];

} // namespace AE_TL
