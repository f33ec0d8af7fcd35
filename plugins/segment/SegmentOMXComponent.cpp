#include "SegmentOMXComponent.h"

namespace QvOMX {

SegmentOMXComponent::SegmentOMXComponent(const char *componentName, void *hostContext,
                                         void *appPrivate)
    : FrameFilterComponent(componentName, hostContext, appPrivate,
                           qv_faceenhance::createFaceEnhance())
{ }

OMX_ERRORTYPE SegmentOMXComponent::SetParameter(uint32_t, void *)
{
    // No settings: the face cascades are the files the build names.
    return OMX_ErrorNone;
}

} // namespace QvOMX
