#pragma once

#include "roomcore/roomcore_global.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

// Bounds what one member's frames may cost everyone else.  Each sender has a budget of
// frames per kind (a topic given a limit of its own, or all other topics together) and a
// budget of bytes over every topic; each budget fills again at a steady rate up to its
// burst.  A frame over either budget is to be dropped before it is read; what is dropped
// is reported at most once per interval and sender, and every drop is reported in the end
// (takeDueReports), also when the sender goes quiet.
class ROOMCORE_EXPORT SyncRateLimit
{
public:
    struct Limit
    {
        double perSecond = 0;
        double burst = 0;
    };
    // Every topic without a limit of its own, together: well above a fast pen on a
    // tablet with its cursor, and a whole board's shapes sent again after a break.
    static constexpr Limit kDefaultFrames { 500, 2000 };
    // Bytes over every topic: four frames of the largest size at once, and a second's
    // worth of slide drawings after.
    static constexpr Limit kBytes { 1024 * 1024, 4 * 1024 * 1024 };
    static constexpr qint64 kReportIntervalMs = 1000;

    struct Verdict
    {
        bool pass = true;
        // Not 0: write a line now, naming this many frames dropped since the sender's
        // previous line (this one included).
        int report = 0;
        // The sender's first frame ever dropped for its rate.
        bool first = false;
    };

    // A topic whose frames count apart from the others (per sender).
    void setLimit(const QString &topic, Limit limit);

    // Takes one frame of the sender at nowMs of a steady clock.
    Verdict take(const QString &senderId, const QString &topic, qint64 bytes, qint64 nowMs);
    Verdict take(const QString &senderId, const QString &topic, qint64 bytes);
    // Counts a frame of the sender dropped for another reason; not 0 when a line is due,
    // as Verdict::report.
    int dropped(const QString &senderId, qint64 nowMs);
    int dropped(const QString &senderId);
    // The drops not reported yet whose line is due by nowMs (an interval after the sender's
    // last line), by sender; they count as reported now.
    QVector<QPair<QString, int>> takeDueReports(qint64 nowMs);
    QVector<QPair<QString, int>> takeDueReports();
    // How long until the next of those lines is due: -1 when no drop waits for one.
    qint64 msUntilNextReport(qint64 nowMs) const;
    qint64 msUntilNextReport();

    // Forgets every sender (not the limits).
    void clear();

private:
    struct Bucket
    {
        double tokens = -1; // below 0: not used yet, full
        qint64 atMs = 0;
    };
    struct Sender
    {
        QHash<QString, Bucket> frames; // by kind; "" for the topics without a limit
        Bucket bytes;
        qint64 lastFrameMs = 0;
        qint64 reportedMs = -1;
        int unreported = 0;
    };

    static double fill(Bucket &bucket, const Limit &limit, qint64 nowMs);
    Limit limitOf(const QString &kind) const;
    void forgetQuietSenders(qint64 nowMs);

    QHash<QString, Limit> m_limits;
    QHash<QString, Sender> m_senders;
    QSet<QString> m_limited; // senders dropped for their rate at least once
    qint64 m_lastSweepMs = 0;
    QElapsedTimer m_clock;
};
