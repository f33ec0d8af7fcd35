/*
 * Turns the host's numbered parameter commands into calls on a spatial-audio engine and pulls the
 * mixed sound back out. SetParameter stores settings and the scene, builds the engine on command 0
 * and hands the commands that need an engine to applyToEngine. Engine channels, frames and sample
 * rate have to be set before command 0, since an existing engine does not see later changes. After
 * that the host creates sources, feeds them samples through command 20 and calls FillThisBuffer
 * for each mixed block.
 */
#include "Audio3dOMXComponent.h"

#include <cstdio>
#include <cstring>

namespace QvAudio3DOMX {

Audio3dOMXComponent::Audio3dOMXComponent(const char *componentName, void *hostContext,
                                         void *appPrivate)
    : NamedOMXComponent(componentName, hostContext, appPrivate)
{ }

Audio3dOMXComponent::~Audio3dOMXComponent() = default;

OMX_ERRORTYPE Audio3dOMXComponent::GetParameter(uint32_t index, void *param)
{
    auto *command = static_cast<PluginParamCommand *>(param);
    if (index != Audio3DParameterIndex || !command)
        return OMX_ErrorUndefined;
    switch (command->command) {
    case 0:
        if (m_engine)
            std::printf("setParameter audio3d_handler__ is not nullptr! return \n");
        else
            std::printf("setParameter audio3d_handler__ is null! return \n");
        if (command->value)
            *static_cast<uint8_t *>(command->value) = m_engine ? 1 : 0;
        return OMX_ErrorNone;
    // Without an engine the caller's value stays untouched although the answer is still
    // OMX_ErrorNone; command 0 tells the two cases apart.
    case 21:
        if (!m_engine)
            std::printf("setParameter audio3d_handler__ is null! return \n");
        else if (command->value)
            std::memcpy(command->value, &m_sourceId, sizeof m_sourceId);
        return OMX_ErrorNone;
    case 22:
        if (command->value)
            std::memcpy(command->value, &m_scene, sizeof m_scene);
        return OMX_ErrorNone;
    default:
        return OMX_ErrorUndefined;
    }
}

OMX_ERRORTYPE Audio3dOMXComponent::SetParameter(uint32_t index, void *param)
{
    auto *command = static_cast<PluginParamCommand *>(param);
    if (index != Audio3DParameterIndex || !command)
        return OMX_ErrorUndefined;
    const int32_t kind = command->command;
    const void *value = command->value;
    if (kind == 0) {
        // Negative settings become 0, because casting -1 to size_t would ask for an enormous
        // count. The new engine is made before reset destroys the old one, whose sources go with
        // it.
        m_engine.reset(vraudio::CreateResonanceAudioApi(
            size_t(m_engineChannels > 0 ? m_engineChannels : 0),
            size_t(m_engineFramesPerBuffer > 0 ? m_engineFramesPerBuffer : 0), m_sampleRateHz));
        if (!m_engine)
            std::printf("audio3d_handler_ is null!\n");
        return OMX_ErrorNone;
    }
    if (kind >= 1 && kind <= 5) {
        if (!value)
            return OMX_ErrorBadParameter;
        int32_t setting = 0;
        std::memcpy(&setting, value, sizeof setting);
        // Ordered by command number: command 3 writes targets[2], the sample rate. Reordering the
        // list would send settings to the wrong fields.
        int32_t *targets[] = { &m_engineChannels, &m_engineFramesPerBuffer, &m_sampleRateHz,
                               &m_outputFrames, &m_outputChannels };
        *targets[kind - 1] = setting;
        return OMX_ErrorNone;
    }
    if (kind < 7 || kind == 9 || kind == 10 || kind == 11 || kind == 12 || kind > 21)
        return OMX_ErrorUndefined;
    if (!value)
        return OMX_ErrorBadParameter;
    // The scene is kept whether or not there is an engine to apply it to.
    if (kind == 7 || kind == 8 || kind == 15 || kind == 16 || kind == 21)
        std::memcpy(&m_scene, value, sizeof m_scene);
    // A scene kept without an engine is not replayed when one is made later; the host has to send
    // the command again.
    if (!m_engine) {
        std::printf("setParameter, aduio3d resonance handler is null!\n");
        return OMX_ErrorNone;
    }
    return applyToEngine(kind, value);
}

OMX_ERRORTYPE Audio3dOMXComponent::applyToEngine(int32_t command, const void *value)
{
    // Only commands 17, 18 and 20 may read through this pointer: for 14 value need hold just one
    // byte, for 19 one int32.
    const auto *source = static_cast<const AudioSourceRecord *>(value);
    switch (command) {
    case 7:
        m_engine->SetHeadPosition(m_scene.headPosition[0], m_scene.headPosition[1],
                                  m_scene.headPosition[2]);
        break;
    case 8:
        m_engine->SetHeadRotation(m_scene.headRotation[0], m_scene.headRotation[1],
                                  m_scene.headRotation[2], m_scene.headRotation[3]);
        break;
    // One room description sets both reflections and reverb, replacing what 15 or 16 set before.
    // m_scene is not updated, so GetParameter 22 does not show it.
    case 13: {
        vraudio::RoomDescription room;
        std::memcpy(&room, value, sizeof room);
        m_engine->SetReflectionProperties(vraudio::ComputeReflectionProperties(room));
        m_engine->SetReverbProperties(vraudio::ComputeReverbProperties(room));
        break;
    }
    case 14:
        m_engine->EnableRoomEffects(*static_cast<const uint8_t *>(value) != 0);
        break;
    case 15:
        m_engine->SetReverbProperties(m_scene.reverb);
        break;
    case 16:
        m_engine->SetReflectionProperties(m_scene.reflection);
        break;
    case 17:
        m_engine->SetSourcePosition(source->sourceId, source->position[0], source->position[1],
                                    source->position[2]);
        break;
    case 18:
        m_engine->SetSourceDistanceModel(source->sourceId,
                                         vraudio::DistanceRolloffModel(source->rolloffModel),
                                         source->minDistance, source->maxDistance);
        break;
    case 19: {
        int32_t id = 0;
        std::memcpy(&id, value, sizeof id);
        m_engine->DestroySource(id);
        break;
    }
    case 20:
        if (source->channels > 0 && source->frames > 0)
            m_engine->SetInterleavedBuffer(source->sourceId, source->samples,
                                           size_t(source->channels), size_t(source->frames));
        break;
    // SetParameter has just copied the record, so renderingMode is this call's. Only the newest id
    // is kept: the host reads it through GetParameter 21 before making another source.
    case 21:
        m_sourceId
            = m_engine->CreateSoundObjectSource(vraudio::RenderingMode(m_scene.renderingMode));
        break;
    default:
        break;
    }
    return OMX_ErrorNone;
}

OMX_ERRORTYPE Audio3dOMXComponent::EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header)
{
    const BufferPayload *payload = payloadOf(header);
    if (!payload || payload->kind != BufferPayloadPcm16)
        return OMX_ErrorFormatNotDetected;
    // Kept only: the voices reach the engine through command 20.
    m_keptInput = *payload;
    return OMX_ErrorUndefined;
}

// The output shape has to match the engine's: with the defaults, 48000 output frames against 240
// per engine buffer, nothing is written until command 4 sets 240.
OMX_ERRORTYPE Audio3dOMXComponent::FillThisBuffer(OMX_BUFFERHEADERTYPE *header)
{
    if (!m_engine)
        return OMX_ErrorInsufficientResources;
    BufferPayload *output = payloadOf(header);
    if (!output || !output->data || m_outputChannels <= 0 || m_outputFrames <= 0)
        return OMX_ErrorUndefined;
    // Nothing written (frames other than the engine's buffer, not stereo) is not success.
    const bool written = m_engine->FillInterleavedOutputBuffer(
        size_t(m_outputChannels), size_t(m_outputFrames), static_cast<int16_t *>(output->data));
    return written ? OMX_ErrorNone : OMX_ErrorUndefined;
}

// Settings and scene survive, so command 0 can build a new engine afterwards; a second call in a
// row answers OMX_ErrorUndefined.
OMX_ERRORTYPE Audio3dOMXComponent::ComponentDeInit()
{
    if (!m_engine)
        return OMX_ErrorUndefined;
    m_engine.reset();
    return OMX_ErrorNone;
}

} // namespace QvAudio3DOMX
