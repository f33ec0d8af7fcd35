// Room description to reflection and reverb settings: Sabine's formula over the six
// surfaces, with one absorption coefficient per material of our table.
#include "ResonanceAudioApi.h"

#include <algorithm>
#include <cmath>

namespace vraudio {

namespace {

// Absorption coefficients (fraction of the energy a surface takes), mid frequencies.
constexpr float kAbsorption[kNumMaterialNames] = {
    1.00f, // transparent: nothing comes back
    0.70f, // acoustic ceiling tiles
    0.03f, // bare brick
    0.02f, // painted brick
    0.29f, // coarse concrete block
    0.55f, // heavy curtain
    0.12f, // thin glass
    0.10f, // wood panel
    0.37f, // carpet on concrete
    0.02f, // smooth plaster
};

float absorptionOf(MaterialName material)
{
    if (material < 0 || material >= kNumMaterialNames)
        return kAbsorption[kTransparent];
    return kAbsorption[material];
}

// Areas in the surface order: left, right, floor, ceiling, front, back.
void surfaceAreas(const RoomDescription &room, float areas[kNumRoomSurfaces])
{
    const float w = std::max(room.dimensions[0], 0.0f);
    const float h = std::max(room.dimensions[1], 0.0f);
    const float d = std::max(room.dimensions[2], 0.0f);
    areas[0] = areas[1] = h * d;
    areas[2] = areas[3] = w * d;
    areas[4] = areas[5] = w * h;
}

} // namespace

float sabineRt60Seconds(const RoomDescription &room)
{
    float areas[kNumRoomSurfaces];
    surfaceAreas(room, areas);
    const float volume = std::max(room.dimensions[0], 0.0f) * std::max(room.dimensions[1], 0.0f)
        * std::max(room.dimensions[2], 0.0f);
    float absorption = 0.0f;
    for (int i = 0; i < kNumRoomSurfaces; ++i)
        absorption += areas[i] * absorptionOf(room.material_names[i]);
    if (volume <= 0.0f || absorption <= 0.0f)
        return 0.0f;
    return 0.161f * volume / absorption;
}

ReflectionProperties ComputeReflectionProperties(const RoomDescription &room)
{
    ReflectionProperties reflection;
    std::copy(room.position, room.position + 3, reflection.room_position);
    std::copy(room.rotation, room.rotation + 4, reflection.room_rotation);
    std::copy(room.dimensions, room.dimensions + 3, reflection.room_dimensions);
    for (int i = 0; i < kNumRoomSurfaces; ++i)
        reflection.coefficients[i]
            = std::sqrt(1.0f - absorptionOf(room.material_names[i])) * room.reflection_scalar;
    reflection.gain = 1.0f;
    return reflection;
}

ReverbProperties ComputeReverbProperties(const RoomDescription &room)
{
    ReverbProperties reverb;
    const float rt60 = sabineRt60Seconds(room) * std::max(room.reverb_time, 0.0f);
    const float brightness = std::clamp(room.reverb_brightness, -1.0f, 1.0f);
    // Brighter rooms ring longer in the high bands, darker ones in the low bands.
    for (int band = 0; band < kNumReverbOctaveBands; ++band) {
        const float tilt = 1.0f + 0.5f * brightness * float(band - 4) / 4.0f;
        reverb.rt60_values[band] = rt60 * tilt;
    }
    reverb.gain = room.reverb_gain;
    return reverb;
}

} // namespace vraudio
