/*
 * Builds the component by handing a newly created engine to the frame filter base in a unique_ptr,
 * which gives the factory's raw pointer an owner.
 */
#include "ScreenShareEnhanceOMXComponent.h"

namespace QvOMX {

ScreenShareEnhanceOMXComponent::ScreenShareEnhanceOMXComponent(const char *componentName,
                                                               void *hostContext, void *appPrivate)
    : FrameFilterComponent(componentName, hostContext, appPrivate,
                           std::unique_ptr<qv_screenshareenhance::ScreenShareEnhanceBase>(
                               qv_screenshareenhance::createScreenShareEnhance()))
{ }

} // namespace QvOMX
