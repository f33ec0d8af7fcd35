/*
 * Passes video frames through in two steps: EmptyThisBuffer has the base class keep an input, and
 * the next FillThisBuffer takes it and copies its luma plane into the caller's output.
 */
#include "EchoOMXComponent.h"

#include <cstring>

namespace QvOMX {

EchoOMXComponent::EchoOMXComponent(const char *componentName, void *hostContext, void *appPrivate)
    : OMXComponentBase(componentName, hostContext, appPrivate)
{ }

OMX_ERRORTYPE EchoOMXComponent::checkComponentName()
{
    return compareComponentName(kComponentName);
}

OMX_ERRORTYPE EchoOMXComponent::GetParameter(uint32_t index, void *param)
{
    if (index != kParameterIndex || !param)
        return OMX_ErrorUndefined;
    *static_cast<int32_t *>(param) = m_value;
    return OMX_ErrorNone;
}

OMX_ERRORTYPE EchoOMXComponent::SetParameter(uint32_t index, void *param)
{
    if (index != kParameterIndex || !param)
        return OMX_ErrorUndefined;
    m_value = *static_cast<const int32_t *>(param);
    return OMX_ErrorNone;
}

OMX_ERRORTYPE EchoOMXComponent::EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header)
{
    return keepInput(header);
}

OMX_ERRORTYPE EchoOMXComponent::FillThisBuffer(OMX_BUFFERHEADERTYPE *header)
{
    BufferPayload *output = payloadOf(header);
    BufferPayload input {};
    // The output is checked first, so a header without a payload does not use up the kept input.
    if (!output || !takeKeptInput(&input))
        return OMX_ErrorUndefined;
    const auto *in = static_cast<const VideoFrameDesc *>(input.data);
    auto *out = static_cast<VideoFrameDesc *>(output->data);
    // Frames of different stride or height are not copied, yet the fill still reports success and
    // the input is spent. The cast makes the size multiplication run in size_t.
    if (in && out && in->yStride == out->yStride && in->height == out->height)
        std::memcpy(out->data, in->data, static_cast<size_t>(in->yStride) * in->height);
    return OMX_ErrorNone;
}

} // namespace QvOMX
