// The component "OMX.quorvel.audio3deffect.process": places remote voices around the
// listener and mixes them to interleaved 16-bit stereo on the spatial-audio engine.
//
// Parameters (index Audio3DParameterIndex; the argument is the PluginParamCommand):
//   SetParameter  0 create the engine with settings 2, 1 and 3
//                 1 engine channels, 2 engine frames per buffer, 3 engine sample rate,
//                 4 output frames per FillThisBuffer, 5 output channels (int32 each)
//                 7, 8, 15, 16, 21 an AudioSceneRecord (head position, head rotation,
//                 reverb, reflections, new source); 13 a vraudio::RoomDescription;
//                 14 one byte: room effects on or off; 17, 18, 20 an AudioSourceRecord
//                 (position, distance model, next block of samples); 19 an int32 source id
//   GetParameter  0 one byte: 1 when the engine exists; 21 int32: the last source made;
//                 22 the AudioSceneRecord, 228 bytes sized by the caller
// Buffers: EmptyThisBuffer takes payloads of kind 16 only; FillThisBuffer writes the
// mix (output channels x output frames) and answers 0 only when it wrote it.
#pragma once

#include "Audio3dRecords.h"
#include "NamedOMXComponent.h"
#include "ResonanceAudioApi.h"

#include <memory>

namespace QvAudio3DOMX {

constexpr uint32_t Audio3DParameterIndex = 0x4000034;

class Audio3dOMXComponent : public QvOMX::NamedOMXComponent<Audio3dOMXComponent>
{
public:
    static constexpr const char *kComponentName = "OMX.quorvel.audio3deffect.process";

    Audio3dOMXComponent(const char *componentName, void *hostContext, void *appPrivate);
    ~Audio3dOMXComponent() override;

    OMX_ERRORTYPE GetParameter(uint32_t index, void *param) override;
    OMX_ERRORTYPE SetParameter(uint32_t index, void *param) override;
    OMX_ERRORTYPE EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header) override;
    OMX_ERRORTYPE FillThisBuffer(OMX_BUFFERHEADERTYPE *header) override;
    OMX_ERRORTYPE ComponentDeInit() override;

private:
    OMX_ERRORTYPE applyToEngine(int32_t command, const void *value);

    int32_t m_sampleRateHz = 48000;
    int32_t m_outputFrames = 48000;
    int32_t m_engineChannels = 2;
    int32_t m_outputChannels = 2;
    int32_t m_engineFramesPerBuffer = 240;
    AudioSceneRecord m_scene;
    std::unique_ptr<vraudio::ResonanceAudioApi> m_engine;
    int32_t m_sourceId = 0;
    BufferPayload m_keptInput {};
};

} // namespace QvAudio3DOMX
