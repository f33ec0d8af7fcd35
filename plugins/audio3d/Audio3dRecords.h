// Records the host hands the spatial-audio component through PluginParamCommand::value,
// in the layout of this (64-bit) build.
#pragma once

#include "ResonanceAudioApi.h"

#include <cstddef>
#include <cstdint>

namespace QvAudio3DOMX {

// The scene (228 bytes).  Fields named reserved are not read by the component.
struct AudioSceneRecord
{
    int32_t reserved0[2] = { 0, 0 };
    int32_t renderingMode = 0; // of a source made by command 21
    int32_t reserved1[3] = { 0, 0, 0 };
    vraudio::ReflectionProperties reflection; // command 16
    vraudio::ReverbProperties reverb; // command 15
    int32_t reserved2[10] = {};
    float headPosition[3] = { 0, 0, 0 }; // command 7
    float headRotation[4] = { 0, 0, 0, 0 }; // x, y, z, w; command 8
    int32_t settingA = 15;
    int32_t settingB = 24;
    int32_t settingC = 13;
    int32_t reserved3[3] = { 0, 0, 0 };
};

// One voice (commands 17, 18 and 20).  The sample pointer sits at its natural 8-byte
// place in this build; the records of the 32-bit host put it at 244.
struct AudioSourceRecord
{
    int32_t sourceId = 0;
    float position[3] = { 0, 0, 0 };
    int32_t reserved0[3] = {};
    int32_t rolloffModel = 0; // vraudio::DistanceRolloffModel
    float minDistance = 0;
    float maxDistance = 0;
    int32_t reserved1[52] = {};
    const int16_t *samples = nullptr; // interleaved 16-bit
    int32_t channels = 0;
    int32_t frames = 0;
};

static_assert(sizeof(AudioSceneRecord) == 228, "scene record size");
static_assert(offsetof(AudioSceneRecord, renderingMode) == 8
                  && offsetof(AudioSceneRecord, reflection) == 24
                  && offsetof(AudioSceneRecord, reflection.room_rotation[3]) == 48
                  && offsetof(AudioSceneRecord, reverb) == 96
                  && offsetof(AudioSceneRecord, headPosition) == 176
                  && offsetof(AudioSceneRecord, headRotation) == 188
                  && offsetof(AudioSceneRecord, settingA) == 204
                  && offsetof(AudioSceneRecord, settingC) == 212,
              "scene record layout");
static_assert(offsetof(AudioSourceRecord, position) == 4
                  && offsetof(AudioSourceRecord, rolloffModel) == 28
                  && offsetof(AudioSourceRecord, minDistance) == 32
                  && offsetof(AudioSourceRecord, maxDistance) == 36
                  && offsetof(AudioSourceRecord, samples) == 248
                  && offsetof(AudioSourceRecord, channels) == 256
                  && offsetof(AudioSourceRecord, frames) == 260 && sizeof(AudioSourceRecord) == 264,
              "source record layout");

} // namespace QvAudio3DOMX
