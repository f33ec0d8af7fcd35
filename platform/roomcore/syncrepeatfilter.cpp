/*
 * Keeps, for each sender and session, the highest number and the recent ones, pruned as they grow.
 */
#include "syncrepeatfilter.h"

bool SyncRepeatFilter::isNew(const QString &senderId, const QString &session, qint64 seq)
{
    if (session.isEmpty() || seq <= 0)
        return true;
    Run &run = m_runs[senderId + QLatin1Char('\n') + session];
    if (seq > run.highest) {
        run.highest = seq;
        run.recent.insert(seq);
        // Pruning waits for more than 8192 entries, so the full scan is rare. With highest at
        // 10000, numbers up to 5904 go.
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
    // Numbers this old may have been pruned, so their absence from recent proves nothing.
    if (seq <= run.highest - kWindow)
        return false;
    if (run.recent.contains(seq))
        return false;
    run.recent.insert(seq);
    return true;
}
