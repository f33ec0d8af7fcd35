// The component "OMX.quorvel.aihowling.process": watches 16 kHz mono microphone audio
// for howling and publishes the detector's 32 values for the host to poll.
//
// Parameters (index AiHowlingParameterIndex):
//   GetParameter(index, PluginParamCommand *):
//     0  value -> 1 byte: enabled
//     1  value -> float[32], sized by the caller: the last result (4 groups of 8)
//     2  value -> 1 byte: a new result is ready
//   SetParameter(index, PluginParamHolder *), the command one level down:
//     0  value -> 1 byte: enable (non-zero) or disable
//     2  value -> 1 byte 0: the result was read (clears "ready")
// Buffers: EmptyThisBuffer keeps the payload's 160 samples, FillThisBuffer analyses them.
#pragma once

#include "AiHowling.h"
#include "NamedOMXComponent.h"

#include <memory>

namespace QvAudioAiHowinOMX {

constexpr uint32_t AiHowlingParameterIndex = 0x4000032;

class AiHowlingOMXComponent : public QvOMX::NamedOMXComponent<AiHowlingOMXComponent>
{
public:
    static constexpr const char *kComponentName = "OMX.quorvel.aihowling.process";

    AiHowlingOMXComponent(const char *componentName, void *hostContext, void *appPrivate);
    ~AiHowlingOMXComponent() override;

    OMX_ERRORTYPE GetParameter(uint32_t index, void *param) override;
    OMX_ERRORTYPE SetParameter(uint32_t index, void *param) override;
    OMX_ERRORTYPE EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header) override;
    OMX_ERRORTYPE FillThisBuffer(OMX_BUFFERHEADERTYPE *header) override;
    OMX_ERRORTYPE ComponentDeInit() override;

private:
    std::shared_ptr<qv_aihowling::AiHowling> m_engine;
    const int16_t *m_samples = nullptr;
};

} // namespace QvAudioAiHowinOMX
