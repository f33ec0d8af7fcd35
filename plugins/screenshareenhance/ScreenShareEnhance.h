// Passes the whole luma plane of a shared screen through a small fixed-point network.
// The tensor is the picture (height x width); rows are read and written at each frame's
// own stride, so padding bytes never reach the network nor change.
#pragma once

#include "QvnnManager.h"
#include "ScreenShareEnhanceBase.h"

#include <memory>
#include <vector>

namespace qv_screenshareenhance {

class ScreenShareEnhance : public ScreenShareEnhanceBase
{
public:
    // The model blob is borrowed; by default the library's own network.
    ScreenShareEnhance();
    ScreenShareEnhance(const unsigned char *model, unsigned modelSize);
    ~ScreenShareEnhance() override;

    int process(const VideoFrameDesc *input, VideoFrameDesc *output) override;

private:
    bool ensureContext();

    const unsigned char *m_model;
    unsigned m_modelSize;
    int m_modelWidth = 0;
    int m_modelHeight = 0;
    bool m_initialised = false;
    const char *m_outputName = "output";
    std::unique_ptr<QVNN::QvnnManager> m_context;
};

} // namespace qv_screenshareenhance
