// The plug-ins on the voices, as the RTC SDK runs them on its audio thread: QVRtcAiHowling
// listens to the microphone and answers, every 128 blocks, 32 values that rate the last
// 1.28 s (one a 40 ms step, oldest first: the likelihood, 0 to 1, that the step howls);
// QVRtcAudio3D places each member's voice on an arc in front of the listener and mixes
// them in stereo.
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

    // Howling is heard when at least half of the newest kHowlingSteps likelihoods (the last
    // 320 ms) reach kHowlingLikely: a howl that began in the last 160 ms waits for the next
    // verdict, and one odd step neither makes nor breaks a verdict.
    static constexpr int kHowlingSteps = 8;
    static constexpr float kHowlingLikely = 0.5f;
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
