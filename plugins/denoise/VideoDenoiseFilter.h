// What the denoise component asks of its engine.
#pragma once

#include "QvOMXTypes.h"

namespace qv_denoise {

class VideoDenoiseFilter
{
public:
    virtual ~VideoDenoiseFilter() = default;
    // 0 when a filtered frame was written to output, -1 otherwise.
    virtual int process(const VideoFrameDesc *input, VideoFrameDesc *output) = 0;
    // Kept for the engine interface; they have no effect.
    virtual int configure(int, int, int, int, int) { return 0; }
    virtual int query(int, int, int, int) { return 0; }
};

} // namespace qv_denoise
