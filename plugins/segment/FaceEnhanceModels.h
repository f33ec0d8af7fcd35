// The enhancement network, written by gen_faceenhance_models.py at build time.
#pragma once

namespace qv_faceenhance {

extern const unsigned char kFaceEnhanceModel[];
extern const unsigned kFaceEnhanceModelSize;

} // namespace qv_faceenhance
