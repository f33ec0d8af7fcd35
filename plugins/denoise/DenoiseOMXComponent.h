// The component "OMX.quorvel.videodenoise.process": filters the luma plane of each
// I420 frame the host pushes through EmptyThisBuffer and FillThisBuffer.
#pragma once

#include "OMXComponentBase.h"
#include "VideoDenoiseFilter.h"

#include <memory>

namespace QvOMX {

class DenoiseOMXComponent : public OMXComponentBase
{
public:
    static constexpr const char *kComponentName = "OMX.quorvel.videodenoise.process";

    DenoiseOMXComponent(const char *componentName, void *hostContext, void *appPrivate);
    ~DenoiseOMXComponent() override;

    OMX_ERRORTYPE checkComponentName() override;
    OMX_ERRORTYPE SetParameter(uint32_t index, void *param) override;
    OMX_ERRORTYPE EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header) override;
    OMX_ERRORTYPE FillThisBuffer(OMX_BUFFERHEADERTYPE *header) override;

private:
    std::shared_ptr<qv_denoise::VideoDenoiseFilter> m_engine;
};

} // namespace QvOMX
