/*
 * Maps the component interface onto a howling engine created with the component. Audio takes two
 * steps: EmptyThisBuffer remembers the payload pointer, and FillThisBuffer runs the engine on it.
 * The host switches the engine on, polls the ready flag, reads the values and clears the flag
 * through the parameter calls. ComponentDeInit drops the engine, after which the other calls do no
 * detection.
 */
#include "AiHowlingOMXComponent.h"

#include "AiHowlingImpl.h"

#include <cstdio>
#include <cstring>

namespace QvAudioAiHowinOMX {

AiHowlingOMXComponent::AiHowlingOMXComponent(const char *componentName, void *hostContext,
                                             void *appPrivate)
    : NamedOMXComponent(componentName, hostContext, appPrivate)
    , m_engine(std::make_shared<qv_aihowling::AiHowlingImpl>())
{ }

AiHowlingOMXComponent::~AiHowlingOMXComponent() = default;

OMX_ERRORTYPE AiHowlingOMXComponent::GetParameter(uint32_t index, void *param)
{
    auto *command = static_cast<PluginParamCommand *>(param);
    if (index != AiHowlingParameterIndex || !command)
        return OMX_ErrorUndefined;
    if (command->command < 0 || command->command > 2)
        return OMX_ErrorUndefined;
    // After ComponentDeInit this answers without an error but leaves value unwritten.
    if (!m_engine) {
        std::printf("getParameter ai_howling_ is null! return \n");
        return OMX_ErrorNone;
    }
    // A missing destination is an error here, while SetParameter quietly ignores a missing value.
    if (!command->value)
        return OMX_ErrorBadParameter;
    switch (command->command) {
    case 0:
        *static_cast<uint8_t *>(command->value) = m_engine->isEnabled() ? 1 : 0;
        break;
    case 1:
        m_engine->getResult(static_cast<float *>(command->value));
        break;
    default:
        *static_cast<uint8_t *>(command->value) = m_engine->isResultReady() ? 1 : 0;
        break;
    }
    return OMX_ErrorNone;
}

OMX_ERRORTYPE AiHowlingOMXComponent::SetParameter(uint32_t index, void *param)
{
    auto *holder = static_cast<PluginParamHolder *>(param);
    if (index != AiHowlingParameterIndex || !holder || !holder->command)
        return OMX_ErrorUndefined;
    const PluginParamCommand &command = *holder->command;
    // Command 1, the result, can only be read; setting it or an unknown command is accepted
    // without effect.
    if (command.command != 0 && command.command != 2)
        return OMX_ErrorNone;
    if (!m_engine) {
        std::printf("setParameter ai_howling_ is null!\n");
        return OMX_ErrorNone;
    }
    if (!command.value)
        return OMX_ErrorNone;
    const uint8_t flag = *static_cast<const uint8_t *>(command.value);
    if (command.command == 0)
        m_engine->setEnabled(flag != 0);
    else if (flag == 0)
        m_engine->clearResultReady();
    return OMX_ErrorNone;
}

OMX_ERRORTYPE AiHowlingOMXComponent::EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header)
{
    // Only the pointer is kept, so the payload must stay valid until FillThisBuffer. A second call
    // before then replaces the first block, and a header without payload clears it.
    const BufferPayload *payload = payloadOf(header);
    m_samples = payload ? static_cast<const int16_t *>(payload->data) : nullptr;
    return OMX_ErrorUndefined;
}

OMX_ERRORTYPE AiHowlingOMXComponent::FillThisBuffer(OMX_BUFFERHEADERTYPE *)
{
    // The samples are borrowed for one round only.
    const int16_t *samples = m_samples;
    // Cleared before processing, so a repeated FillThisBuffer without new input does not analyse
    // the same block twice.
    m_samples = nullptr;
    if (m_engine && samples)
        m_engine->process(samples);
    return OMX_ErrorNone;
}

OMX_ERRORTYPE AiHowlingOMXComponent::ComponentDeInit()
{
    // A second call finds no engine and reports an error.
    if (!m_engine)
        return OMX_ErrorUndefined;
    const int result = m_engine->reset();
    m_engine.reset();
    return result == 0 ? OMX_ErrorNone : OMX_ErrorUndefined;
}

} // namespace QvAudioAiHowinOMX
