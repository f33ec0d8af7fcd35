// What the screen-share enhancement component asks of its engine.
#pragma once

#include "QvOMXTypes.h"

namespace qv_screenshareenhance {

class ScreenShareEnhanceBase
{
public:
    virtual ~ScreenShareEnhanceBase() = default;
    // -1 for a null or unusable frame (nothing written), else 0.
    virtual int process(const VideoFrameDesc *input, VideoFrameDesc *output) = 0;
};

ScreenShareEnhanceBase *createScreenShareEnhance();

} // namespace qv_screenshareenhance
