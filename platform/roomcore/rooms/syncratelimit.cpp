/*
 * Keeps a token bucket per sender and kind of frame, and one more per sender for bytes; a frame
 * passes only when both hold enough. Refused frames and those dropped elsewhere are added to one
 * count per sender, which is handed out either with a later drop or by takeDueReports. The methods
 * share the sender table and its times, so every nowMs given must come from the same clock.
 */
#include "syncratelimit.h"

#include <cmath>

namespace {

// Time for an empty budget to fill up: a burst of 2000 at 500 per second takes 4000 ms.
qint64 refillMs(const SyncRateLimit::Limit &limit)
{
    return qint64(std::ceil(1000.0 * limit.burst / limit.perSecond));
}

} // namespace

void SyncRateLimit::setLimit(const QString &topic, Limit limit)
{
    // The rate must stay above zero because refillMs divides by it, and a burst below 1 would
    // never hold the whole token a frame costs.
    limit.perSecond = qMax(limit.perSecond, 0.001);
    limit.burst = qMax(limit.burst, 1.0);
    m_limits.insert(topic, limit);
}

SyncRateLimit::Limit SyncRateLimit::limitOf(const QString &kind) const
{
    return kind.isEmpty() ? kDefaultFrames : m_limits.value(kind);
}

double SyncRateLimit::fill(Bucket &bucket, const Limit &limit, qint64 nowMs)
{
    // A bucket fills only when it is looked at: 100 ms at 500 per second add 50 tokens, capped at
    // the burst. A time that runs backwards adds nothing and leaves atMs alone, so no span is
    // credited twice.
    if (bucket.tokens < 0)
        bucket.tokens = limit.burst;
    else if (nowMs > bucket.atMs)
        bucket.tokens = qMin(limit.burst,
                             bucket.tokens + double(nowMs - bucket.atMs) * limit.perSecond / 1000);
    bucket.atMs = qMax(bucket.atMs, nowMs);
    return bucket.tokens;
}

SyncRateLimit::Verdict SyncRateLimit::take(const QString &senderId, const QString &topic,
                                           qint64 bytes)
{
    if (!m_clock.isValid())
        m_clock.start();
    return take(senderId, topic, bytes, m_clock.elapsed());
}

SyncRateLimit::Verdict SyncRateLimit::take(const QString &senderId, const QString &topic,
                                           qint64 bytes, qint64 nowMs)
{
    // Must come before the reference into m_senders is taken, since the sweep may erase entries.
    forgetQuietSenders(nowMs);
    Sender &sender = m_senders[senderId];
    sender.lastFrameMs = nowMs;
    const QString kind = m_limits.contains(topic) ? topic : QString();
    Bucket &frames = sender.frames[kind];
    const bool framesLeft = fill(frames, limitOf(kind), nowMs) >= 1;
    const bool bytesLeft = fill(sender.bytes, kBytes, nowMs) >= double(bytes);
    Verdict verdict;
    // Tokens are taken only when both budgets suffice, so a frame refused for its bytes costs no
    // frame token.
    if (framesLeft && bytesLeft) {
        frames.tokens -= 1;
        sender.bytes.tokens -= double(bytes);
        return verdict;
    }
    verdict.pass = false;
    // Kept apart from m_senders, so a sender swept out and back again is not first a second time.
    verdict.first = !m_limited.contains(senderId);
    m_limited.insert(senderId);
    verdict.report = dropped(senderId, nowMs);
    return verdict;
}

int SyncRateLimit::dropped(const QString &senderId)
{
    if (!m_clock.isValid())
        m_clock.start();
    return dropped(senderId, m_clock.elapsed());
}

int SyncRateLimit::dropped(const QString &senderId, qint64 nowMs)
{
    Sender &sender = m_senders[senderId];
    sender.lastFrameMs = qMax(sender.lastFrameMs, nowMs);
    ++sender.unreported;
    // The first drop is reported at once. After a report at 5000 ms, drops at 5200 and 5900 return
    // 0 and one at 6000 returns 3.
    if (sender.reportedMs >= 0 && nowMs - sender.reportedMs < kReportIntervalMs)
        return 0;
    sender.reportedMs = nowMs;
    const int report = sender.unreported;
    sender.unreported = 0;
    return report;
}

QVector<QPair<QString, int>> SyncRateLimit::takeDueReports()
{
    if (!m_clock.isValid())
        m_clock.start();
    return takeDueReports(m_clock.elapsed());
}

QVector<QPair<QString, int>> SyncRateLimit::takeDueReports(qint64 nowMs)
{
    QVector<QPair<QString, int>> due;
    for (auto it = m_senders.begin(); it != m_senders.end(); ++it) {
        if (it->unreported == 0 || nowMs - it->reportedMs < kReportIntervalMs)
            continue;
        due.append({ it.key(), it->unreported });
        it->unreported = 0;
        it->reportedMs = nowMs;
    }
    return due;
}

qint64 SyncRateLimit::msUntilNextReport()
{
    if (!m_clock.isValid())
        m_clock.start();
    return msUntilNextReport(m_clock.elapsed());
}

qint64 SyncRateLimit::msUntilNextReport(qint64 nowMs) const
{
    qint64 soonest = -1;
    for (const Sender &sender : m_senders) {
        if (sender.unreported == 0)
            continue;
        // An overdue line gives 0, as a negative result means that none waits.
        const qint64 waitMs = qMax<qint64>(0, sender.reportedMs + kReportIntervalMs - nowMs);
        soonest = soonest < 0 ? waitMs : qMin(soonest, waitMs);
    }
    return soonest;
}

// A sender quiet for long enough that every budget of it is full again is as good as new:
// it is let go (at most once an interval) rather than kept for ever, once its drops are
// reported.
void SyncRateLimit::forgetQuietSenders(qint64 nowMs)
{
    if (nowMs - m_lastSweepMs < kReportIntervalMs)
        return;
    m_lastSweepMs = nowMs;
    // The slowest budget decides: 4000 ms by default, 10000 ms once a topic has a burst of 10 at 1
    // per second.
    qint64 forgetAfterMs
        = qMax(qMax(refillMs(kDefaultFrames), refillMs(kBytes)), kReportIntervalMs);
    for (const Limit &limit : qAsConst(m_limits))
        forgetAfterMs = qMax(forgetAfterMs, refillMs(limit));
    for (auto it = m_senders.begin(); it != m_senders.end();) {
        if (nowMs - it->lastFrameMs > forgetAfterMs && it->unreported == 0)
            it = m_senders.erase(it);
        else
            ++it;
    }
}

void SyncRateLimit::clear()
{
    m_senders.clear();
    m_limited.clear();
}
