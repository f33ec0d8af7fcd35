/*
 * Holds the decoded samples of one piece and mixes them into outgoing sound at the place its clock
 * has reached. The decoding side fills it with begin and append, the control side moves it with
 * play, pause and stop, and each reader calls mixInto with its own Reader. One mutex guards the
 * whole state. m_placing changes whenever the piece or its position does, which tells readers to
 * find their place anew.
 */
#include "rtcmusicfeed.h"

#include "rtcaudiolevel.h"

#include <algorithm>
#include <limits>

void RtcMusicFeed::begin()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_samples.clear();
    m_playing = false;
    ++m_placing;
    m_startSample = 0;
}

void RtcMusicFeed::append(const qint16 *samples, int count)
{
    if (count <= 0)
        return;
    std::lock_guard<std::mutex> guard(m_mutex);
    m_samples.insert(m_samples.end(), samples, samples + count);
}

void RtcMusicFeed::play(qint64 positionMs, Clock::time_point at)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_playing = true;
    ++m_placing;
    // A negative position counts as the start; 300 ms becomes sample 4800 at 16000 Hz.
    m_startSample = qMax<qint64>(0, positionMs) * kRtcTestSampleRateHz / 1000;
    m_startTime = at;
}

void RtcMusicFeed::pause()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // The position is not kept here, so resuming needs play with the position to go on from.
    m_playing = false;
}

void RtcMusicFeed::stop()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_playing = false;
    // The samples are gone after this, so playing again needs them appended anew.
    m_samples.clear();
    ++m_placing;
}

void RtcMusicFeed::setVolume(int volume)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_volume = qBound(0, volume, 100);
}

bool RtcMusicFeed::isPlaying() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_playing;
}

qint64 RtcMusicFeed::decodedSamples() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return qint64(m_samples.size());
}

void RtcMusicFeed::mixInto(Reader &reader, qint16 *out, int count, Clock::time_point at) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_playing || count <= 0)
        return;
    const qint64 elapsedUs
        = std::chrono::duration_cast<std::chrono::microseconds>(at - m_startTime).count();
    const qint64 due = m_startSample + qMax<qint64>(0, elapsedUs) * kRtcTestSampleRateHz / 1000000;
    // Small differences are left alone so that batches join without gaps or repeats. A reader 4800
    // samples off carries on; at 4801 it jumps to the clock.
    if (reader.placing != m_placing || qAbs(reader.sample - due) > kMostDriftSamples) {
        reader.placing = m_placing;
        reader.sample = due;
    }
    const qint64 size = qint64(m_samples.size());
    for (int i = 0; i < count; ++i) {
        const qint64 index = reader.sample + i;
        if (index >= size)
            break;
        // At volume 50 a sample of 1000 adds 500. The sum is formed as int, so 30000 plus 10000 is
        // clamped to 32767 instead of wrapping.
        const int mixed = int(out[i]) + int(m_samples[size_t(index)]) * m_volume / 100;
        out[i] = qint16(std::clamp(mixed, int(std::numeric_limits<qint16>::min()),
                                   int(std::numeric_limits<qint16>::max())));
    }
    // Advances by the full count even where samples ran out, so the reader keeps time and is in
    // place when more are decoded.
    reader.sample += count;
}
