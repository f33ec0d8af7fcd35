// Our spatial-audio engine, offering the operations the spatial-audio component calls:
// sound sources placed around a listener's head, mixed to interleaved 16-bit stereo with
// constant-power panning, distance roll-off and an optional room reverb.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vraudio {

using SourceId = int;
constexpr SourceId kInvalidSourceId = -1;

enum RenderingMode : int32_t {
    kStereoPanning = 0,
    kBinauralLowQuality = 1,
    kBinauralMediumQuality = 2,
    kBinauralHighQuality = 3,
    kRoomEffectsOnly = 4,
};

enum DistanceRolloffModel : int32_t {
    kLogarithmic = 0, // gain = minimum distance / distance
    kLinear = 1, // 1 at the minimum distance, 0 at the maximum
    kNone = 2,
};

// The six surfaces, in this order: left wall, right wall, floor, ceiling, front, back.
constexpr int kNumRoomSurfaces = 6;
constexpr int kNumReverbOctaveBands = 9;

struct ReflectionProperties
{
    float room_position[3] = { 0, 0, 0 };
    float room_rotation[4] = { 0, 0, 0, 1 }; // quaternion x, y, z, w
    float room_dimensions[3] = { 0, 0, 0 };
    float coefficients[kNumRoomSurfaces] = { 0, 0, 0, 0, 0, 0 };
    float gain = 0;
    float reserved = 0;
};

struct ReverbProperties
{
    float rt60_values[kNumReverbOctaveBands] = {}; // seconds per octave band
    float gain = 0;
};

// Surface materials of a room description (codes of our own table, RoomAcoustics.cpp).
enum MaterialName : int32_t {
    kTransparent = 0,
    kAcousticCeilingTiles = 1,
    kBrickBare = 2,
    kBrickPainted = 3,
    kConcreteBlockCoarse = 4,
    kCurtainHeavy = 5,
    kGlassThin = 6,
    kWoodPanel = 7,
    kCarpetOnConcrete = 8,
    kPlasterSmooth = 9,
    kNumMaterialNames = 10,
};

struct RoomDescription
{
    float position[3] = { 0, 0, 0 };
    float rotation[4] = { 0, 0, 0, 1 };
    float dimensions[3] = { 0, 0, 0 }; // metres: width (x), height (y), depth (z)
    MaterialName material_names[kNumRoomSurfaces]
        = { kTransparent, kTransparent, kTransparent, kTransparent, kTransparent, kTransparent };
    float reflection_scalar = 1;
    float reverb_gain = 1;
    float reverb_time = 1; // scales the computed reverberation times
    float reverb_brightness = 0; // -1 darker to 1 brighter
};

static_assert(sizeof(ReflectionProperties) == 72, "reflection record");
static_assert(sizeof(ReverbProperties) == 40, "reverb record");
static_assert(sizeof(RoomDescription) == 80, "room record");

// Sabine's reverberation time (60 dB decay), in seconds, of a room with these surfaces.
float sabineRt60Seconds(const RoomDescription &room);
ReflectionProperties ComputeReflectionProperties(const RoomDescription &room);
ReverbProperties ComputeReverbProperties(const RoomDescription &room);

class ResonanceAudioApi
{
public:
    virtual ~ResonanceAudioApi() = default;

    // Writes frames of interleaved stereo when channels is 2 and frames is the engine's
    // frames per buffer; otherwise false and nothing written.  Each source's input is
    // used once.
    virtual bool FillInterleavedOutputBuffer(size_t channels, size_t frames, int16_t *buffer) = 0;
    virtual void SetHeadPosition(float x, float y, float z) = 0;
    virtual void SetHeadRotation(float x, float y, float z, float w) = 0;
    virtual SourceId CreateSoundObjectSource(RenderingMode mode) = 0;
    virtual void DestroySource(SourceId id) = 0;
    // The source's next block; more frames than a buffer are cut, fewer padded with silence.
    virtual void SetInterleavedBuffer(SourceId id, const int16_t *audio, size_t channels,
                                      size_t frames)
        = 0;
    virtual void SetSourceDistanceModel(SourceId id, DistanceRolloffModel model, float minDistance,
                                        float maxDistance)
        = 0;
    virtual void SetSourcePosition(SourceId id, float x, float y, float z) = 0;
    virtual void EnableRoomEffects(bool enable) = 0;
    virtual void SetReflectionProperties(const ReflectionProperties &properties) = 0;
    virtual void SetReverbProperties(const ReverbProperties &properties) = 0;
};

// Null for settings it cannot run (no channels, no frames, a rate outside 8 to 192 kHz).
ResonanceAudioApi *CreateResonanceAudioApi(size_t numChannels, size_t framesPerBuffer,
                                           int sampleRateHz);

} // namespace vraudio
