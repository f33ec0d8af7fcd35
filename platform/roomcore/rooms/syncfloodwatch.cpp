#include "syncfloodwatch.h"

SyncFloodWatch::SyncFloodWatch(int maxPerSecond)
    : m_maxPerSecond(qMax(1, maxPerSecond))
{
    m_clock.start();
}

bool SyncFloodWatch::count(const QString &senderId)
{
    return count(senderId, m_clock.elapsed());
}

bool SyncFloodWatch::count(const QString &senderId, qint64 nowMs)
{
    forgetEndedWindows(nowMs);
    Window &window = m_windows[senderId];
    if (window.messages == 0 || nowMs - window.startMs >= kWindowMs)
        window = Window { nowMs, 0, false };
    ++window.messages;
    if (window.messages <= m_maxPerSecond || window.reported)
        return false;
    window.reported = true;
    return true;
}

// Senders are whatever the frames claim, so windows that have ended are let go (at most
// once a window) rather than kept for every name ever seen.
void SyncFloodWatch::forgetEndedWindows(qint64 nowMs)
{
    if (nowMs - m_lastSweepMs < kWindowMs)
        return;
    m_lastSweepMs = nowMs;
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        if (nowMs - it->startMs >= kWindowMs)
            it = m_windows.erase(it);
        else
            ++it;
    }
}
