/*
 * Remembers, per sender and session, the highest number seen and the recent ones below it, so that
 * a late message can be told from a repeated one.
 */
#include "syncrepeatfilter.h"

SyncRepeatFilter::Run &SyncRepeatFilter::runOf(Runs &runs, const QString &session)
{
    auto it = runs.find(session);
    if (it == runs.end()) {
        if (runs.size() >= kMaxSessions) {
            auto oldest = runs.begin();
            for (auto run = runs.begin(); run != runs.end(); ++run) {
                if (run->lastUse < oldest->lastUse)
                    oldest = run;
            }
            runs.erase(oldest);
        }
        it = runs.insert(session, Run());
    }
    // A rising use count, not a time, orders the sessions, so no two tie for eviction.
    it->lastUse = ++m_uses;
    return *it;
}

bool SyncRepeatFilter::isNew(const QString &senderId, const QString &session, qint64 seq)
{
    if (session.isEmpty() || seq <= 0)
        return true;
    Run &run = runOf(m_senders[senderId], session);
    if (seq > run.highest) {
        run.highest = seq;
        run.recent.insert(seq);
        // Pruning waits until the set exceeds 8192 numbers, so the full scan stays rare.
        if (run.recent.size() > 2 * kWindow) {
            for (auto it = run.recent.begin(); it != run.recent.end();) {
                if (*it <= run.highest - kWindow)
                    it = run.recent.erase(it);
                else
                    ++it;
            }
        }
        return true;
    }
    // With highest at 10000, 5904 and below count as repeats.
    if (seq <= run.highest - kWindow)
        return false;
    if (run.recent.contains(seq))
        return false;
    run.recent.insert(seq);
    return true;
}
