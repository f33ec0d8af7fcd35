// A second plug-in for host tests: copies the luma plane of the kept input frame into
// the output frame and keeps one integer parameter.
#pragma once

#include "OMXComponentBase.h"

#include <cstdint>

namespace QvOMX {

class EchoOMXComponent : public OMXComponentBase
{
public:
    static constexpr const char *kComponentName = "OMX.quorvel.testecho.process";
    static constexpr uint32_t kParameterIndex = 0x7000099;

    EchoOMXComponent(const char *componentName, void *hostContext, void *appPrivate);

    OMX_ERRORTYPE checkComponentName() override;
    OMX_ERRORTYPE GetParameter(uint32_t index, void *param) override;
    OMX_ERRORTYPE SetParameter(uint32_t index, void *param) override;
    OMX_ERRORTYPE EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header) override;
    OMX_ERRORTYPE FillThisBuffer(OMX_BUFFERHEADERTYPE *header) override;

private:
    int32_t m_value = 0;
};

} // namespace QvOMX
