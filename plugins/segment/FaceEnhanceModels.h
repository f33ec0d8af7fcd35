// Networks of the face enhancement, written by gen_faceenhance_models.py at build time.
#pragma once

namespace qv_faceenhance {

extern const unsigned char kFaceDetectorModel[];
extern const unsigned kFaceDetectorModelSize;
extern const unsigned char kFaceEnhanceModel[];
extern const unsigned kFaceEnhanceModelSize;

} // namespace qv_faceenhance
