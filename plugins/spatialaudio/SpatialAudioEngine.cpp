/*
 * Mixes mono sources into 16-bit stereo blocks, as heard from the head's position and rotation.
 * SetInterleavedBuffer stores one block per source, and the next successful
 * FillInterleavedOutputBuffer consumes it, adding it to a panned left and right mix and to an
 * unpanned feed for the reverb. The other setters only change stored state, which takes effect at
 * the next block rendered. Calls with an unknown source id are ignored.
 */
#include "SpatialAudioEngine.h"

#include <algorithm>
#include <cmath>

namespace vraudio {

ResonanceAudioApi *CreateResonanceAudioApi(size_t numChannels, size_t framesPerBuffer,
                                           int sampleRateHz)
{
    // Only zero is refused as a channel count here; the constructor ignores the value, and
    // rendering accepts two channels alone.
    if (numChannels == 0 || framesPerBuffer == 0 || framesPerBuffer > 65536 || sampleRateHz < 8000
        || sampleRateHz > 192000)
        return nullptr;
    // The caller owns the returned object.
    return new SpatialAudioEngine(numChannels, framesPerBuffer, sampleRateHz);
}

SpatialAudioEngine::SpatialAudioEngine(size_t, size_t framesPerBuffer, int sampleRateHz)
    : m_framesPerBuffer(framesPerBuffer)
    , m_sampleRateHz(sampleRateHz)
    , m_reverb(sampleRateHz)
    , m_left(framesPerBuffer)
    , m_right(framesPerBuffer)
    , m_wet(framesPerBuffer)
{ }

// The block length must equal the one given at construction. A refused call returns before any
// source is touched, so pending input stays for the next call and the buffer is not written.
bool SpatialAudioEngine::FillInterleavedOutputBuffer(size_t channels, size_t frames,
                                                     int16_t *buffer)
{
    if (channels != 2 || frames != m_framesPerBuffer || !buffer)
        return false;
    std::fill(m_left.begin(), m_left.end(), 0.0f);
    std::fill(m_right.begin(), m_right.end(), 0.0f);
    std::fill(m_wet.begin(), m_wet.end(), 0.0f);
    for (auto &entry : m_sources) {
        Source &source = entry.second;
        if (!source.hasInput)
            continue;
        // Each block plays once; a source that gets no new input before the next call is silent
        // rather than repeated.
        source.hasInput = false;
        // Position and gains are worked out once per block, so a moving head or source changes
        // them in steps of one block.
        const Vector3 p = toHeadFrame(source.position, m_headPosition, m_headRotation);
        const float distance = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        const float gain
            = distanceGain(source.rolloff, distance, source.minDistance, source.maxDistance);
        // Zero gains keep such a source out of the direct mix, while its samples still reach m_wet
        // below and are heard through the reverb alone.
        const StereoGains pan = source.mode == kRoomEffectsOnly ? StereoGains { 0.0f, 0.0f }
                                                                : panningGains(azimuthRadians(p));
        for (size_t n = 0; n < frames; ++n) {
            const float sample = source.mono[n] * gain;
            m_left[n] += sample * pan.left;
            m_right[n] += sample * pan.right;
            // Taken after the distance gain but before panning, so far sources also excite the
            // room less.
            m_wet[n] += sample;
        }
    }
    // This runs even when no source had input: the zeros in m_wet let the tail of earlier blocks
    // ring out.
    if (m_roomEffects && m_reverb.rt60() > 0.0f) {
        m_reverb.process(m_wet.data(), frames);
        for (size_t n = 0; n < frames; ++n) {
            m_left[n] += m_wet[n] * m_reverbProperties.gain;
            m_right[n] += m_wet[n] * m_reverbProperties.gain;
        }
    }
    for (size_t n = 0; n < frames; ++n) {
        // Full scale 1.0 would give 32768, one more than int16_t holds, so the sum is clamped
        // before the cast; loud mixes clip instead of wrapping round.
        buffer[2 * n] = int16_t(std::clamp(std::lround(m_left[n] * 32768.0f), -32768L, 32767L));
        buffer[2 * n + 1]
            = int16_t(std::clamp(std::lround(m_right[n] * 32768.0f), -32768L, 32767L));
    }
    return true;
}

void SpatialAudioEngine::SetHeadPosition(float x, float y, float z)
{
    m_headPosition = { x, y, z };
}

void SpatialAudioEngine::SetHeadRotation(float x, float y, float z, float w)
{
    m_headRotation = { x, y, z, w };
}

SourceId SpatialAudioEngine::CreateSoundObjectSource(RenderingMode mode)
{
    // Ids count up from 0 and are not reused after DestroySource, so a stale id cannot reach a
    // newer source.
    const SourceId id = m_nextId++;
    Source &source = m_sources[id];
    source.mode = mode;
    // Sized here because rendering reads a full block from every source that has input.
    source.mono.assign(m_framesPerBuffer, 0.0f);
    return id;
}

void SpatialAudioEngine::DestroySource(SourceId id)
{
    m_sources.erase(id);
}

// Averages the channels to mono and scales to -1..1: a stereo frame of 16384 and 0 becomes 0.25. A
// second call before rendering replaces the first block; it does not queue.
void SpatialAudioEngine::SetInterleavedBuffer(SourceId id, const int16_t *audio, size_t channels,
                                              size_t frames)
{
    const auto found = m_sources.find(id);
    if (found == m_sources.end() || !audio || channels == 0)
        return;
    Source &source = found->second;
    const size_t used = std::min(frames, m_framesPerBuffer);
    for (size_t n = 0; n < used; ++n) {
        float sum = 0.0f;
        for (size_t c = 0; c < channels; ++c)
            sum += audio[n * channels + c];
        source.mono[n] = sum / (32768.0f * float(channels));
    }
    // A short block is padded with silence, or the end of the previous block would sound again;
    // frames beyond one block are dropped.
    std::fill(source.mono.begin() + long(used), source.mono.end(), 0.0f);
    source.hasInput = true;
}

void SpatialAudioEngine::SetSourceDistanceModel(SourceId id, DistanceRolloffModel model,
                                                float minDistance, float maxDistance)
{
    const auto found = m_sources.find(id);
    if (found == m_sources.end())
        return;
    // The distances are stored as given; distanceGain puts a negative or reversed range in order
    // when it is used.
    found->second.rolloff = model;
    found->second.minDistance = minDistance;
    found->second.maxDistance = maxDistance;
}

void SpatialAudioEngine::SetSourcePosition(SourceId id, float x, float y, float z)
{
    const auto found = m_sources.find(id);
    if (found != m_sources.end())
        found->second.position = { x, y, z };
}

void SpatialAudioEngine::EnableRoomEffects(bool enable)
{
    // While effects are off the reverb does not run and its lines keep old samples, which would
    // sound on switching back on. Enabling twice leaves a running tail alone.
    if (enable && !m_roomEffects)
        m_reverb.clear();
    m_roomEffects = enable;
}

void SpatialAudioEngine::SetReflectionProperties(const ReflectionProperties &properties)
{
    // Kept for the room; our renderer has no early reflections.
    m_reflection = properties;
}

void SpatialAudioEngine::SetReverbProperties(const ReverbProperties &properties)
{
    m_reverbProperties = properties;
    float sum = 0.0f;
    // The reverb has one decay time for all frequencies, so the bands are reduced to their mean; a
    // negative band counts as 0 but still takes part in the division.
    for (float rt60 : properties.rt60_values)
        sum += std::max(rt60, 0.0f);
    m_reverb.setRt60(sum / kNumReverbOctaveBands);
}

} // namespace vraudio
