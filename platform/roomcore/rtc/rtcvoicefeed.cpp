/*
 * Keeps the newest microphone samples in a ring and serves readers from it, or computes a
 * synthetic voice from the cursor while nothing is captured. The mutex guards the ring, but a
 * cursor belongs to its reader, which must not share it between threads.
 */
#include "rtcvoicefeed.h"

#include "rtcaudiolevel.h"

void RtcVoiceFeed::setCaptured(bool captured)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_captured == captured)
        return;
    m_captured = captured;
    // A new microphone starts with nothing heard yet.
    m_written = 0;
    std::fill(m_history.begin(), m_history.end(), qint16(0));
}

bool RtcVoiceFeed::isCaptured() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_captured;
}

void RtcVoiceFeed::write(const qint16 *samples, int count)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_captured || count <= 0)
        return;
    // Of more than the history holds only the newest part is kept.
    const int skipped = qMax(0, count - kHistorySamples);
    // Skipped samples still count as written, so positions keep matching the recording: a block of
    // 20000 skips 4000 and advances m_written by 20000.
    m_written += skipped;
    for (int i = skipped; i < count; ++i)
        m_history[size_t(m_written++ % kHistorySamples)] = samples[i];
}

void RtcVoiceFeed::read(qint64 &cursor, qint16 *out, int count) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_captured) {
        if (cursor < 0)
            cursor = 0;
        for (int i = 0; i < count; ++i)
            out[i] = rtcSyntheticVoiceSample(cursor + i);
        cursor += count;
        return;
    }
    // With 10000 written, a cursor at 5000 lags by 5000 and jumps to 9040.
    if (cursor < 0 || m_written - cursor > kMostLagSamples)
        cursor = qMax<qint64>(0, m_written - kLeadSamples);
    // A cursor that ran on with the synthetic voice may lie ahead of a new microphone's count.
    cursor = qMin(cursor, m_written);
    // The cursor stays put, which is how RtcVoiceMeter notices that the microphone is behind.
    if (m_written - cursor < count) {
        std::fill(out, out + count, qint16(0));
        return;
    }
    for (int i = 0; i < count; ++i)
        out[i] = m_history[size_t((cursor + i) % kHistorySamples)];
    cursor += count;
}

void RtcVoiceFeed::setMusic(std::shared_ptr<const RtcMusicFeed> music)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_music = std::move(music);
}

void RtcVoiceFeed::read(Reader &reader, qint16 *out, int count) const
{
    // Takes the mutex itself, so it must run before the lock below; the copied pointer then keeps
    // the music alive while it is mixed unlocked.
    read(reader.cursor, out, count);
    std::shared_ptr<const RtcMusicFeed> music;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        music = m_music;
    }
    if (music)
        music->mixInto(reader.music, out, count);
}
