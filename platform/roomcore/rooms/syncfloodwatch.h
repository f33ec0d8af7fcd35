#pragma once

#include "roomcore/roomcore_global.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>

// Counts the sync messages of each sender in windows of one second and tells when a
// sender goes over the limit, once per window.  It only watches: the messages are still
// delivered, since a burst from a busy board is legitimate traffic and dropping it would
// leave the members out of step.
class ROOMCORE_EXPORT SyncFloodWatch
{
public:
    // Well above a fast pen stroke with its cursor messages.
    static constexpr int kDefaultMaxPerSecond = 200;
    static constexpr qint64 kWindowMs = 1000;

    explicit SyncFloodWatch(int maxPerSecond = kDefaultMaxPerSecond);

    int maxPerSecond() const { return m_maxPerSecond; }

    // Counts one message of the sender at nowMs of a steady clock.  True when it is the
    // first message over the limit in the sender's current window: a window starts with
    // the sender's first message after the previous one ended.
    bool count(const QString &senderId, qint64 nowMs);
    // The same on the watch's own steady clock.
    bool count(const QString &senderId);

private:
    struct Window
    {
        qint64 startMs = 0;
        int messages = 0;
        bool reported = false;
    };

    void forgetEndedWindows(qint64 nowMs);

    int m_maxPerSecond = kDefaultMaxPerSecond;
    QHash<QString, Window> m_windows;
    qint64 m_lastSweepMs = 0;
    QElapsedTimer m_clock;
};
