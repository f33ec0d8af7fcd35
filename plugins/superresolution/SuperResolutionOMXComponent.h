// The component "OMX.quorvel.superresolution.process": doubles the width and height of
// each texture the host pushes, on the host's current GL context.  Without an engine the
// frame passes through untouched.
#pragma once

#include "FrameFilterComponent.h"
#include "SuperResolutionBase.h"

namespace QvOMX {

class SuperResolutionOMXComponent
    : public FrameFilterComponent<SuperResolutionOMXComponent,
                                  qv_superresolution::SuperResolutionBase, TextureFrameDesc>
{
public:
    static constexpr const char *kComponentName = "OMX.quorvel.superresolution.process";

    // Needs the host's GL context current.
    SuperResolutionOMXComponent(const char *componentName, void *hostContext, void *appPrivate);
};

} // namespace QvOMX
