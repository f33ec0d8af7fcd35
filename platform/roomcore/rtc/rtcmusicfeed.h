#pragma once

#include "roomcore/roomcore_global.h"

#include <QtGlobal>

#include <chrono>
#include <mutex>
#include <vector>

// The piece of music the engine mixes into the voice it sends, 16-bit mono samples at
// kRtcTestSampleRateHz, and where in it the class is: the piece plays on its own clock from
// the position it was started or moved to, so every connection sends the same part of it at
// the same time whatever its pace.  The samples come as they are decoded (append); a part not
// decoded yet is silent.  Any thread.
class ROOMCORE_EXPORT RtcMusicFeed
{
public:
    using Clock = std::chrono::steady_clock;

    // Where one reader (a connection, the level meter) is in the piece.
    struct Reader
    {
        // The placing of the piece the reader follows; another one moves the reader to the
        // piece's clock.
        quint64 placing = 0;
        qint64 sample = 0;
    };
    // A reader further than this from the piece's clock is moved back onto it.
    static constexpr int kMostDriftSamples = 4800; // 300 ms

    // A new piece, from its start, not playing yet; its samples follow with append.
    void begin();
    void append(const qint16 *samples, int count);
    // Plays (or goes on playing) from positionMs of the piece; at is now, but for tests.
    void play(qint64 positionMs, Clock::time_point at = Clock::now());
    // Stops where the piece is (pause) or ends it (stop): nothing is mixed until play.
    void pause();
    void stop();
    // 0 to 100: the piece's share of what is sent, 100 as it was recorded.
    void setVolume(int volume);

    bool isPlaying() const;
    qint64 decodedSamples() const;
    // Adds the reader's next count samples of the piece, at the volume, to out (saturated),
    // and advances the reader; out stays as it is while nothing plays.  at: now, but for
    // tests.
    void mixInto(Reader &reader, qint16 *out, int count, Clock::time_point at = Clock::now()) const;

private:
    mutable std::mutex m_mutex;
    std::vector<qint16> m_samples;
    bool m_playing = false;
    quint64 m_placing = 0;
    qint64 m_startSample = 0;
    Clock::time_point m_startTime;
    int m_volume = 100;
};
