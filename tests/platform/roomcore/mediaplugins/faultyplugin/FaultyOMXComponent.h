// A denoise component that fails the way a plug-in may fail the host, for the camera
// road's tests: built once per fault (FAULTY_THROWS: every frame throws inside the
// plug-in; FAULTY_OLD_RECORD: the component record claims another major version), each
// into a plug-in folder of its own under the real plug-in's name.
#pragma once

#include "OMXComponentBase.h"

namespace QvOMX {

class FaultyOMXComponent : public OMXComponentBase
{
public:
    static constexpr const char *kComponentName = "OMX.quorvel.videodenoise.process";

    FaultyOMXComponent(const char *componentName, void *hostContext, void *appPrivate);

    OMX_ERRORTYPE checkComponentName() override;
    OMX_ERRORTYPE EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header) override;
    OMX_ERRORTYPE FillThisBuffer(OMX_BUFFERHEADERTYPE *header) override;
};

} // namespace QvOMX
