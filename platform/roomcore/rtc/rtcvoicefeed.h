#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtcmusicfeed.h"

#include <QtGlobal>

#include <memory>
#include <mutex>
#include <vector>

// The local member's voice as every connection sends it, 16-bit mono samples at
// kRtcTestSampleRateHz.  Without a microphone of the machine it is the engine's synthetic
// voice; once captured samples come (write), it is what the microphone heard.  Each
// connection reads at its own pace through its own cursor: a reader starts kLeadSamples
// behind the newest sample, never runs ahead of the microphone (while a whole block has not
// come it hears silence and waits: a late microphone delays the voice instead of cutting
// it), and one more than kMostLagSamples behind starts kLeadSamples behind again.  Any
// thread.  What is sent is that voice with the music the engine mixes in (setMusic).
class ROOMCORE_EXPORT RtcVoiceFeed
{
public:
    static constexpr int kHistorySamples = 16000; // one second
    static constexpr int kLeadSamples = 960; // 60 ms
    static constexpr int kMostLagSamples = 4800; // 300 ms
    // A reader's cursor before its first read.
    static constexpr qint64 kNewReader = -1;

    // Where one reader of what is sent is: in the voice and in the music.
    struct Reader
    {
        qint64 cursor = kNewReader;
        RtcMusicFeed::Reader music;
    };

    // From now on the voice is what write hands over (true) or the synthetic one (false).
    void setCaptured(bool captured);
    bool isCaptured() const;
    // Samples the microphone recorded, in order.
    void write(const qint16 *samples, int count);
    // The next count samples of the voice for the reader whose cursor is given; advances it.
    void read(qint64 &cursor, qint16 *out, int count) const;
    // The music mixed into what is sent from now on; null: none.
    void setMusic(std::shared_ptr<const RtcMusicFeed> music);
    // The next count samples of what is sent (the voice, and the music while it plays).
    void read(Reader &reader, qint16 *out, int count) const;

private:
    mutable std::mutex m_mutex;
    bool m_captured = false;
    // Samples written so far; sample i lies at m_history[i % kHistorySamples].
    qint64 m_written = 0;
    std::vector<qint16> m_history = std::vector<qint16>(kHistorySamples, 0);
    std::shared_ptr<const RtcMusicFeed> m_music;
};
