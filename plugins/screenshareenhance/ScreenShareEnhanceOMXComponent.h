// The component "OMX.quorvel.screenshareenhance.process": enhances the luma plane of
// each shared-screen frame the host pushes.
#pragma once

#include "OMXComponentBase.h"
#include "ScreenShareEnhanceBase.h"

#include <memory>

namespace QvOMX {

class ScreenShareEnhanceOMXComponent : public OMXComponentBase
{
public:
    static constexpr const char *kComponentName = "OMX.quorvel.screenshareenhance.process";

    ScreenShareEnhanceOMXComponent(const char *componentName, void *hostContext, void *appPrivate);
    ~ScreenShareEnhanceOMXComponent() override;

    OMX_ERRORTYPE checkComponentName() override;
    OMX_ERRORTYPE EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header) override;
    OMX_ERRORTYPE FillThisBuffer(OMX_BUFFERHEADERTYPE *header) override;

private:
    std::unique_ptr<qv_screenshareenhance::ScreenShareEnhanceBase> m_engine;
};

} // namespace QvOMX
