#include "SegmentOMXComponent.h"

namespace QvOMX {

SegmentOMXComponent::SegmentOMXComponent(const char *componentName, void *hostContext,
                                         void *appPrivate)
    : OMXComponentBase(componentName, hostContext, appPrivate)
    , m_engine(qv_faceenhance::createFaceEnhance())
{ }

SegmentOMXComponent::~SegmentOMXComponent() = default;

OMX_ERRORTYPE SegmentOMXComponent::checkComponentName()
{
    return compareComponentName(kComponentName);
}

OMX_ERRORTYPE SegmentOMXComponent::SetParameter(uint32_t, void *)
{
    // No settings: the face cascades are the files the build names.
    return OMX_ErrorNone;
}

OMX_ERRORTYPE SegmentOMXComponent::EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header)
{
    return keepInput(header);
}

OMX_ERRORTYPE SegmentOMXComponent::FillThisBuffer(OMX_BUFFERHEADERTYPE *header)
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
