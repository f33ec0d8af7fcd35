/*
 * Gives each component its own denoise filter through the frame-filter base, and accepts every
 * parameter call without looking at its arguments.
 */
#include "DenoiseOMXComponent.h"

#include "VideoDenoise.h"

namespace QvOMX {

DenoiseOMXComponent::DenoiseOMXComponent(const char *componentName, void *hostContext,
                                         void *appPrivate)
    : FrameFilterComponent(componentName, hostContext, appPrivate,
                           std::make_shared<qv_denoise::VideoDenoise>())
{ }

OMX_ERRORTYPE DenoiseOMXComponent::SetParameter(uint32_t, void *)
{
    return OMX_ErrorNone; // the filter has no settings
}

} // namespace QvOMX
