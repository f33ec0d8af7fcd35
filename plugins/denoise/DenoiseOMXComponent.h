// The component "OMX.quorvel.videodenoise.process": filters the luma plane of each
// I420 frame the host pushes through EmptyThisBuffer and FillThisBuffer.  The result of
// a frame that was not filtered (the first one, a refused size) is not the host's
// concern: its output then holds the frame or stays as it was.
#pragma once

#include "FrameFilterComponent.h"
#include "VideoDenoiseFilter.h"

#include <memory>

namespace QvOMX {

class DenoiseOMXComponent
    : public FrameFilterComponent<DenoiseOMXComponent, qv_denoise::VideoDenoiseFilter,
                                  VideoFrameDesc, std::shared_ptr<qv_denoise::VideoDenoiseFilter>>
{
public:
    static constexpr const char *kComponentName = "OMX.quorvel.videodenoise.process";

    DenoiseOMXComponent(const char *componentName, void *hostContext, void *appPrivate);

    OMX_ERRORTYPE SetParameter(uint32_t index, void *param) override;
};

} // namespace QvOMX
