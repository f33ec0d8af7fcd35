/*
 * Creates the OpenGL engine and hands its ownership to the FrameFilterComponent base; the pointer
 * is null when GLEW cannot be initialised.
 */
#include "SuperResolutionOMXComponent.h"

namespace QvOMX {

SuperResolutionOMXComponent::SuperResolutionOMXComponent(const char *componentName,
                                                         void *hostContext, void *appPrivate)
    : FrameFilterComponent(componentName, hostContext, appPrivate,
                           std::unique_ptr<qv_superresolution::SuperResolutionBase>(
                               qv_superresolution::createSuperResolution()))
{ }

} // namespace QvOMX
