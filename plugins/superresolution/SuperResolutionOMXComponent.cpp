#include "SuperResolutionOMXComponent.h"

namespace QvOMX {

SuperResolutionOMXComponent::SuperResolutionOMXComponent(const char *componentName,
                                                         void *hostContext, void *appPrivate)
    : OMXComponentBase(componentName, hostContext, appPrivate)
    , m_engine(qv_superresolution::createSuperResolution())
{ }

SuperResolutionOMXComponent::~SuperResolutionOMXComponent() = default;

OMX_ERRORTYPE SuperResolutionOMXComponent::checkComponentName()
{
    return compareComponentName(kComponentName);
}

OMX_ERRORTYPE SuperResolutionOMXComponent::EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header)
{
    return keepInput(header);
}

OMX_ERRORTYPE SuperResolutionOMXComponent::FillThisBuffer(OMX_BUFFERHEADERTYPE *header)
{
    BufferPayload *output = payloadOf(header);
    BufferPayload input {};
    if (!output || !takeKeptInput(&input))
        return OMX_ErrorUndefined; // nothing to process: the output stays untouched
    // Without an engine the frame passes through untouched.
    if (m_engine)
        m_engine->process(static_cast<const TextureFrameDesc *>(input.data),
                          static_cast<TextureFrameDesc *>(output->data));
    return OMX_ErrorNone;
}

} // namespace QvOMX
