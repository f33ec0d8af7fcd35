#include "DenoiseOMXComponent.h"

#include "VideoDenoise.h"

namespace QvOMX {

DenoiseOMXComponent::DenoiseOMXComponent(const char *componentName, void *hostContext,
                                         void *appPrivate)
    : OMXComponentBase(componentName, hostContext, appPrivate)
    , m_engine(std::make_shared<qv_denoise::VideoDenoise>())
{ }

DenoiseOMXComponent::~DenoiseOMXComponent() = default;

OMX_ERRORTYPE DenoiseOMXComponent::checkComponentName()
{
    return compareComponentName(kComponentName);
}

OMX_ERRORTYPE DenoiseOMXComponent::SetParameter(uint32_t, void *)
{
    return OMX_ErrorNone; // the filter has no settings
}

OMX_ERRORTYPE DenoiseOMXComponent::EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header)
{
    return keepInput(header);
}

OMX_ERRORTYPE DenoiseOMXComponent::FillThisBuffer(OMX_BUFFERHEADERTYPE *header)
{
    BufferPayload *output = payloadOf(header);
    BufferPayload input {};
    if (!output || !takeKeptInput(&input))
        return OMX_ErrorUndefined; // nothing to process: the output stays untouched
    // The result of a frame that was not filtered (the first one, a refused size) is
    // not the host's concern: its output then holds the frame or stays as it was.
    m_engine->process(static_cast<const VideoFrameDesc *>(input.data),
                      static_cast<VideoFrameDesc *>(output->data));
    return OMX_ErrorNone;
}

} // namespace QvOMX
