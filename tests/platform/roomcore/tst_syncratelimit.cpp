// What one member's frames may cost the others: budgets of frames per kind and of bytes,
// refilled at a steady rate; drops reported once an interval; the first drop named once.

#include "roomcore/syncratelimit.h"

#include <QTest>

namespace {

// One frame offered: who, on which topic, how many bytes, when.
struct Frame
{
    QString sender;
    QString topic;
    qint64 bytes = 100;
    qint64 atMs = 0;
};

// n frames of a sender on a topic, spread evenly from startMs with the spacing.
QVector<Frame> frames(int n, const QString &sender, const QString &topic, qint64 startMs,
                      double spacingMs, qint64 bytes = 100)
{
    QVector<Frame> out;
    for (int i = 0; i < n; ++i)
        out.append({ sender, topic, bytes, startMs + qint64(i * spacingMs) });
    return out;
}

} // namespace

Q_DECLARE_METATYPE(QVector<Frame>)

class TstSyncRateLimit : public QObject
{
    Q_OBJECT
private slots:
    void limitsFramesAndBytes_data();
    void limitsFramesAndBytes();
    void dropsAreReportedOnceAnIntervalAndTheFirstOnce();
    void dropsOfASenderGoneQuietAreReportedInFull_data();
    void dropsOfASenderGoneQuietAreReportedInFull();
    void aQuietSenderStartsWithAFullBudget();
};

// Chat has 20 at once and 5 a second; every other topic shares the default.
void TstSyncRateLimit::limitsFramesAndBytes_data()
{
    QTest::addColumn<QVector<Frame>>("offered");
    QTest::addColumn<int>("passed");
    const double chatBurst = 20;
    const int burst = int(SyncRateLimit::kDefaultFrames.burst);
    const int rate = int(SyncRateLimit::kDefaultFrames.perSecond);

    QTest::newRow("chat: the burst at once") << frames(20, "s1", "chat", 0, 0) << 20;
    // 20 at once, then 5 a second for the 2.9997 s the flood lasts.
    QTest::newRow("chat: a flood of 10,000 in 3 s")
        << frames(10000, "s1", "chat", 0, 0.3) << int(chatBurst) + 14;
    QTest::newRow("chat: someone typing fast for a minute")
        << frames(240, "s1", "chat", 0, 250) << 240;
    QTest::newRow("chat: two members each have their own budget")
        << frames(30, "s1", "chat", 0, 0) + frames(30, "s2", "chat", 0, 0) << 40;
    QTest::newRow("chat flood leaves the board alone")
        << frames(1000, "s1", "chat", 0, 0) + frames(300, "s1", "board", 1, 0) << 20 + 300;
    QTest::newRow("a pen on a tablet with its cursor, a minute")
        << frames(60 * 400, "s1", "board", 0, 2.5) << 60 * 400;
    QTest::newRow("a board sent again at once after a break")
        << frames(burst, "s1", "board", 0, 0) << burst;
    QTest::newRow("topics without a limit share one budget")
        << frames(burst, "s1", "board", 0, 0) + frames(10, "s1", "made-up", 0, 0) << burst;
    // The burst, then the rate for the 1.9999 s the flood lasts.
    QTest::newRow("default flood for 2 s")
        << frames(20000, "s1", "board", 0, 0.1) << burst + 2 * rate - 1;
    QTest::newRow("bytes: big frames over the byte budget")
        << frames(10, "s1", "tiku", 0, 0, 1024 * 1024) << 4;
    QTest::newRow("bytes: big frames a second apart")
        << frames(10, "s1", "tiku", 0, 1000, 1024 * 1024) << 10;
    QTest::newRow("bytes: one budget over every topic")
        << frames(3, "s1", "tiku", 0, 0, 1024 * 1024) + frames(3, "s1", "board", 0, 0, 1024 * 1024)
        << 4;
}

void TstSyncRateLimit::limitsFramesAndBytes()
{
    QFETCH(QVector<Frame>, offered);
    QFETCH(int, passed);
    SyncRateLimit limit;
    limit.setLimit("chat", { 5, 20 });
    int count = 0;
    for (const Frame &frame : offered)
        count += limit.take(frame.sender, frame.topic, frame.bytes, frame.atMs).pass ? 1 : 0;
    QCOMPARE(count, passed);
}

void TstSyncRateLimit::dropsAreReportedOnceAnIntervalAndTheFirstOnce()
{
    SyncRateLimit limit;
    limit.setLimit("chat", { 5, 2 });
    QList<int> reports;
    QList<qint64> reportedAt;
    int firsts = 0;
    // 10 a second for 3.5 s: the first three pass, then every other one.
    for (int i = 0; i < 35; ++i) {
        const SyncRateLimit::Verdict verdict = limit.take("s1", "chat", 10, i * 100);
        firsts += verdict.first ? 1 : 0;
        if (verdict.report) {
            reports.append(verdict.report);
            reportedAt.append(i * 100);
        }
    }
    QCOMPARE(firsts, 1);
    // A line at the first drop, then at the first drop a second or more after the last
    // line, naming every frame dropped in between.
    QCOMPARE(reportedAt, (QList<qint64> { 300, 1300, 2300, 3300 }));
    QCOMPARE(reports, (QList<int> { 1, 5, 5, 5 }));
    // Another sender has its own lines.
    QVERIFY(limit.take("s2", "chat", 10, 3400).pass);
    QVERIFY(limit.take("s2", "chat", 10, 3400).pass);
    const SyncRateLimit::Verdict other = limit.take("s2", "chat", 10, 3400);
    QVERIFY(!other.pass);
    QCOMPARE(other.report, 1);
    QVERIFY(other.first);
    // A frame dropped for another reason counts in the same lines.
    QCOMPARE(limit.dropped("s2", 3500), 0);
    QCOMPARE(limit.dropped("s2", 4400), 2);
}

void TstSyncRateLimit::dropsOfASenderGoneQuietAreReportedInFull_data()
{
    QTest::addColumn<qint64>("askedAtMs");
    QTest::addColumn<bool>("othersMeanwhile"); // others' frames keep the clock going
    QTest::addColumn<int>("reported");
    QTest::newRow("before the line is due") << qint64(999) << false << 0;
    QTest::newRow("when it is due") << qint64(1000) << false << 97;
    QTest::newRow("long after, others sending meanwhile") << qint64(20000) << true << 97;
}

// A flood at once and then nothing: its first drop has its line at once, the rest theirs
// when the next line is due, not when (if ever) the sender sends again.
void TstSyncRateLimit::dropsOfASenderGoneQuietAreReportedInFull()
{
    QFETCH(qint64, askedAtMs);
    QFETCH(bool, othersMeanwhile);
    QFETCH(int, reported);
    SyncRateLimit limit;
    limit.setLimit("chat", { 5, 2 });
    int reportedAtOnce = 0;
    for (int i = 0; i < 100; ++i)
        reportedAtOnce += limit.take("s1", "chat", 10, 0).report;
    QCOMPARE(reportedAtOnce, 1);
    QCOMPARE(limit.msUntilNextReport(0), qint64(1000));
    if (othersMeanwhile) {
        for (qint64 t = 1000; t < askedAtMs; t += 1000)
            limit.take("s2", "board", 10, t);
    }
    const QVector<QPair<QString, int>> due = limit.takeDueReports(askedAtMs);
    QCOMPARE(due.isEmpty() ? 0 : due.first().second, reported);
    if (reported) {
        QCOMPARE(due.size(), 1);
        QCOMPARE(due.first().first, QStringLiteral("s1"));
        // Told once.
        QVERIFY(limit.takeDueReports(askedAtMs + 5000).isEmpty());
        QCOMPARE(limit.msUntilNextReport(askedAtMs), qint64(-1));
    }
}

void TstSyncRateLimit::aQuietSenderStartsWithAFullBudget()
{
    SyncRateLimit limit;
    limit.setLimit("chat", { 1, 3 });
    for (int i = 0; i < 3; ++i)
        QVERIFY(limit.take("s1", "chat", 10, 0).pass);
    QVERIFY(!limit.take("s1", "chat", 10, 0).pass);
    // Others keep the clock going while s1 is quiet; its budget is full again after 3 s,
    // whether it is remembered or forgotten by then.
    for (qint64 t = 1000; t <= 20000; t += 1000)
        limit.take("s2", "board", 10, t);
    for (int i = 0; i < 3; ++i)
        QVERIFY(limit.take("s1", "chat", 10, 20000).pass);
    const SyncRateLimit::Verdict again = limit.take("s1", "chat", 10, 20000);
    QVERIFY(!again.pass);
    QVERIFY(!again.first); // told once, whatever was forgotten since
    QCOMPARE(again.report, 1);
}

QTEST_APPLESS_MAIN(TstSyncRateLimit)
#include "tst_syncratelimit.moc"
