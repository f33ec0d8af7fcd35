// The component "OMX.quorvel.screenshareenhance.process": enhances the luma plane of
// each shared-screen frame the host pushes.
#pragma once

#include "FrameFilterComponent.h"
#include "ScreenShareEnhanceBase.h"

namespace QvOMX {

class ScreenShareEnhanceOMXComponent
    : public FrameFilterComponent<ScreenShareEnhanceOMXComponent,
                                  qv_screenshareenhance::ScreenShareEnhanceBase, VideoFrameDesc>
{
public:
    static constexpr const char *kComponentName = "OMX.quorvel.screenshareenhance.process";

    ScreenShareEnhanceOMXComponent(const char *componentName, void *hostContext, void *appPrivate);
};

} // namespace QvOMX
