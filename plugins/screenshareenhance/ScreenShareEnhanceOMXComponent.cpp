#include "ScreenShareEnhanceOMXComponent.h"

namespace QvOMX {

ScreenShareEnhanceOMXComponent::ScreenShareEnhanceOMXComponent(const char *componentName,
                                                               void *hostContext, void *appPrivate)
    : OMXComponentBase(componentName, hostContext, appPrivate)
    , m_engine(qv_screenshareenhance::createScreenShareEnhance())
{ }

ScreenShareEnhanceOMXComponent::~ScreenShareEnhanceOMXComponent() = default;

OMX_ERRORTYPE ScreenShareEnhanceOMXComponent::checkComponentName()
{
    return compareComponentName(kComponentName);
}

OMX_ERRORTYPE ScreenShareEnhanceOMXComponent::EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header)
{
    return keepInput(header);
}

OMX_ERRORTYPE ScreenShareEnhanceOMXComponent::FillThisBuffer(OMX_BUFFERHEADERTYPE *header)
{
    BufferPayload *output = payloadOf(header);
    BufferPayload input {};
    if (!output || !takeKeptInput(&input))
        return OMX_ErrorUndefined; // nothing to process: the output stays untouched
    if (m_engine)
        m_engine->process(static_cast<const VideoFrameDesc *>(input.data),
                          static_cast<VideoFrameDesc *>(output->data));
    return OMX_ErrorNone;
}

} // namespace QvOMX
