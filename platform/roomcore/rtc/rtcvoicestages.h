#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// One block of a member's voice, borrowed for the call: kBlockSamples 16-bit mono samples at
// kRtcTestSampleRateHz.
struct RtcVoiceBlock
{
    QString userId;
    const qint16 *samples = nullptr;
};

// The media plug-ins on the voices, as the RTC SDK runs them: howling detection on the
// microphone, spatial audio on the members' voices.  Made, used and ended on one thread, the
// voice road's.  A plug-in that is missing or fails is left out (the reason logged once) and
// the voice goes on as it came.
class RtcVoiceStages
{
public:
    // 10 ms at kRtcTestSampleRateHz, the block the plug-ins take.
    static constexpr int kBlockSamples = 160;

    enum class Howling {
        NoVerdict, // no new verdict with this block (or no detector)
        Heard,
        Quiet,
    };

    virtual ~RtcVoiceStages() = default;

    // One block of the microphone (kBlockSamples samples) through howling detection; a
    // verdict comes every 128 blocks.
    virtual Howling listen(const qint16 *block) = 0;
    // One block of each member's voice placed around the listener, into kBlockSamples
    // interleaved stereo frames (left, right); members not in voices are silent.  false
    // where spatial audio does not work here (stereo is then left as it was).
    virtual bool spatialise(const std::vector<RtcVoiceBlock> &voices, qint16 *stereo) = 0;
};
