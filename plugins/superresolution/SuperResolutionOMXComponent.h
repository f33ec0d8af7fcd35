// The component "OMX.quorvel.superresolution.process": doubles the width and height of
// each texture the host pushes, on the host's current GL context.
#pragma once

#include "OMXComponentBase.h"
#include "SuperResolutionBase.h"

#include <memory>

namespace QvOMX {

class SuperResolutionOMXComponent : public OMXComponentBase
{
public:
    static constexpr const char *kComponentName = "OMX.quorvel.superresolution.process";

    // Needs the host's GL context current.
    SuperResolutionOMXComponent(const char *componentName, void *hostContext, void *appPrivate);
    ~SuperResolutionOMXComponent() override;

    OMX_ERRORTYPE checkComponentName() override;
    OMX_ERRORTYPE EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header) override;
    OMX_ERRORTYPE FillThisBuffer(OMX_BUFFERHEADERTYPE *header) override;

private:
    std::unique_ptr<qv_superresolution::SuperResolutionBase> m_engine;
};

} // namespace QvOMX
