// What the face-enhancement component asks of its engine.
#pragma once

#include "QvOMXTypes.h"

#include <memory>

namespace qv_faceenhance {

class FaceEnhance
{
public:
    virtual ~FaceEnhance() = default;
    // -1 for a null frame, the first frame (copied through) or when the stages could not
    // be built (copied through); 0 after enhancing.
    virtual int process(const VideoFrameDesc *input, VideoFrameDesc *output) = 0;
    // Kept for the engine interface; they have no effect.
    virtual int configure(int, int, int, int, int) { return 0; }
    virtual int query(int, int, int, int) { return 0; }
};

// Null when the processor has no AVX2.
std::shared_ptr<FaceEnhance> createFaceEnhance();

} // namespace qv_faceenhance
