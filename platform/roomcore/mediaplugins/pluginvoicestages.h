// The plug-ins on the voices, as the RTC SDK runs them on its audio thread: QVRtcAiHowling
// listens to the microphone and answers, every 128 blocks, 32 values that rate the last
// 1.28 s (one a 40 ms step, higher for louder sound; silence is about -0.44); QVRtcAudio3D
// places each member's voice on an arc in front of the listener and mixes them in stereo.
#pragma once

#include "pluginstage.h"
#include "roomcore/rtcvoicestages.h"

#include <QMap>

#include <array>

class PluginVoiceStages : public RtcVoiceStages
{
public:
    explicit PluginVoiceStages(const QString &pluginFolder);
    ~PluginVoiceStages() override;

    Howling listen(const qint16 *block) override;
    bool spatialise(const std::vector<RtcVoiceBlock> &voices, qint16 *stereo) override;

    // Howling is heard when the newest kHowlingSteps of the detector's values (the last
    // 320 ms) are all above kHowlingLowest and within kHowlingSpread of each other: a sound
    // well above silence that holds steady, where speech falls to silence between syllables
    // and a quiet steady tone stays near the floor.
    static constexpr int kHowlingSteps = 8;
    static constexpr float kHowlingLowest = -0.33f;
    static constexpr float kHowlingSpread = 0.05f;
    // The voices' arc: from kArcDegrees left to kArcDegrees right, kVoiceDistance metres away.
    static constexpr float kArcDegrees = 60.0f;
    static constexpr float kVoiceDistance = 2.0f;

private:
    bool howlingReady();
    bool spatialReady();
    // Sources for the members of voices, and none for those gone; placed again when the
    // members changed.
    bool placeVoices(const std::vector<RtcVoiceBlock> &voices);

    PluginStage m_howling;
    PluginStage m_spatial;
    bool m_howlingEnabled = false;
    bool m_spatialMade = false;
    // Each member's source in the spatial engine, in order of user id.
    QMap<QString, int32_t> m_sources;
};
