// Our implementation of ResonanceAudioApi: a stereo panner with distance roll-off and an
// optional room reverb, mixing every source's latest block into each output buffer.
#pragma once

#include "ResonanceAudioApi.h"
#include "SchroederReverb.h"
#include "SpatialMath.h"

#include <map>
#include <vector>

namespace vraudio {

// Settings and sources last from block to block, while the mix buffers are refilled on each
// render. Buffer sizes are fixed at construction.
class SpatialAudioEngine : public ResonanceAudioApi
{
public:
    SpatialAudioEngine(size_t numChannels, size_t framesPerBuffer, int sampleRateHz);

    bool FillInterleavedOutputBuffer(size_t channels, size_t frames, int16_t *buffer) override;
    void SetHeadPosition(float x, float y, float z) override;
    void SetHeadRotation(float x, float y, float z, float w) override;
    SourceId CreateSoundObjectSource(RenderingMode mode) override;
    void DestroySource(SourceId id) override;
    void SetInterleavedBuffer(SourceId id, const int16_t *audio, size_t channels,
                              size_t frames) override;
    void SetSourceDistanceModel(SourceId id, DistanceRolloffModel model, float minDistance,
                                float maxDistance) override;
    void SetSourcePosition(SourceId id, float x, float y, float z) override;
    void EnableRoomEffects(bool enable) override;
    void SetReflectionProperties(const ReflectionProperties &properties) override;
    void SetReverbProperties(const ReverbProperties &properties) override;

private:
    // A new source sits at the origin with full gain up to distance 1, and is silent until its
    // first block arrives.
    struct Source
    {
        RenderingMode mode = kStereoPanning;
        Vector3 position;
        DistanceRolloffModel rolloff = kLogarithmic;
        float minDistance = 1.0f;
        float maxDistance = 500.0f;
        std::vector<float> mono; // the next block, one buffer long
        // Set by SetInterleavedBuffer and cleared by rendering, so that a block is mixed once.
        bool hasInput = false;
    };

    // Length of every mono and mix buffer, and the only frame count that rendering accepts.
    size_t m_framesPerBuffer;
    int m_sampleRateHz;
    // In the same coordinates as the source positions; the two are subtracted to get the view from
    // the head.
    Vector3 m_headPosition;
    Quaternion m_headRotation;
    std::map<SourceId, Source> m_sources;
    SourceId m_nextId = 0;
    // Off until EnableRoomEffects; the reverb settings can be made before that and are kept.
    bool m_roomEffects = false;
    ReflectionProperties m_reflection;
    ReverbProperties m_reverbProperties;
    SchroederReverb m_reverb;
    // Scratch for one block, allocated once so that rendering need not allocate; m_wet holds the
    // reverb's input and then, in place, its output.
    std::vector<float> m_left, m_right, m_wet;
};

} // namespace vraudio
