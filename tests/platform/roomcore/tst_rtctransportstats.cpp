// What a connection's transport statistics say of the network, as read from webrtcbin's
// reply: the counts and times taken, the replies refused, the loss between two readings
// and the quality levels the client shows.
#include "roomcore/rtctransportstats.h"

#include <QTest>

#include <cmath>
#include <limits>

// Hands webrtcbin-like replies, built here as maps of named reports, to RtcTransportStats and
// checks what comes out. fromStats turns a reply into one reading or refuses it whole, lossBetween
// takes two readings and gives the share lost between them, and quality turns a loss and a round
// trip into the level shown. The rows build their own input and share no state, so the tests can
// run in any order. The declaration below lets a whole reading be a column value, which the
// lossBetween rows need.
Q_DECLARE_METATYPE(RtcTransportStats)

namespace {

QVariantMap report(const QString &type, const QVariantMap &fields)
{
    QVariantMap map = fields;
    // Inserted after the copy, so the given type wins over a "type" already among the fields.
    map.insert(QStringLiteral("type"), type);
    return map;
}

// The counts come as QVariant so that a row can choose the stored type as well as the value: int,
// unsigned, quint64, a fraction or text. fromStats has to cope with each of these.
QVariantMap inbound(const QVariant &received, const QVariant &lost)
{
    return report(QStringLiteral("inbound-rtp"),
                  { { QStringLiteral("packets-received"), received },
                    { QStringLiteral("packets-lost"), lost } });
}

// The round trip goes in as seconds but is read back as whole milliseconds: 0.120 here becomes 120
// in the reading.
QVariantMap remote(const QVariant &roundTripSeconds, const QVariant &fractionLost)
{
    return report(QStringLiteral("remote-inbound-rtp"),
                  { { QStringLiteral("round-trip-time"), roundTripSeconds },
                    { QStringLiteral("fraction-lost"), fractionLost } });
}

// A reading as if fromStats had filled it, with known set. The round trip and the remote loss keep
// their defaults, since lossBetween is tested on the counts.
RtcTransportStats counts(quint64 received, qint64 lost)
{
    RtcTransportStats stats;
    stats.packetsReceived = received;
    stats.packetsLost = lost;
    stats.known = true;
    return stats;
}

} // namespace

class TestRtcTransportStats : public QObject
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void refused_data();
    void refused();
    void lossBetween_data();
    void lossBetween();
    void quality_data();
    void quality();
};

void TestRtcTransportStats::read_data()
{
    QTest::addColumn<QVariantMap>("reply");
    QTest::addColumn<bool>("known");
    QTest::addColumn<quint64>("received");
    QTest::addColumn<qint64>("lost");
    QTest::addColumn<int>("roundTripMs");
    QTest::addColumn<double>("remoteFractionLost");

    // A report with a type but no counts or times. It is valid, so a reply holding it is accepted,
    // yet it adds nothing to the reading.
    const QVariantMap connection = report(QStringLiteral("peer-connection"),
                                          { { QStringLiteral("data-channels-opened"), 0u } });
    // Accepted, but known stays false and the round trip is -1, which means not measured, as
    // opposed to 0 ms.
    QTest::newRow("nothing received yet")
        << QVariantMap { { "pc", connection } } << false << quint64(0) << qint64(0) << -1 << 0.0;
    // Two streams received (picture and voice), two reports of the other member; the
    // reply's own fields are no report.
    QTest::newRow("streams summed, longest round trip, highest loss")
        << QVariantMap { { "in-video", inbound(quint64(900), qint64(100)) },
                         { "in-voice", inbound(100u, 0) },
                         { "remote-video", remote(0.0405, 0.03) },
                         { "remote-voice", remote(0.120, 0.0) },
                         { "pc", connection },
                         { "timestamp", 1234.5 } }
        << true << quint64(1000) << qint64(100) << 120 << 0.03;
    // The lost count is signed: with 50 received and -3 lost the negative number is kept as it is,
    // not clamped or refused.
    QTest::newRow("duplicates count as lost below zero")
        << QVariantMap { { "in", inbound(50, -3) } } << true << quint64(50) << qint64(-3) << -1
        << 0.0;
    // Missing fields are no error, unlike fields with bad values: the reply is accepted and known
    // stays false.
    QTest::newRow("a report without the fields read")
        << QVariantMap { { "in", report(QStringLiteral("inbound-rtp"), {}) } } << false
        << quint64(0) << qint64(0) << -1 << 0.0;
}

void TestRtcTransportStats::read()
{
    QFETCH(QVariantMap, reply);
    RtcTransportStats stats;
    // A value no row expects. The rows without a remote report expect -1, so a round trip left
    // over from an earlier reading would show here.
    stats.roundTripMs = 77; // overwritten
    QString reason;
    QVERIFY2(RtcTransportStats::fromStats(reply, &stats, &reason), qPrintable(reason));
    QTEST(stats.known, "known");
    QTEST(stats.packetsReceived, "received");
    QTEST(stats.packetsLost, "lost");
    QTEST(stats.roundTripMs, "roundTripMs");
    // Doubles are compared with a relative tolerance, so a row expecting 0.0 needs an exact zero.
    QTEST(stats.remoteFractionLost, "remoteFractionLost");
}

void TestRtcTransportStats::refused_data()
{
    QTest::addColumn<QVariantMap>("reply");
    // A part of the message is enough. Some rows also name the report's key, to pin that the
    // message tells which report was bad.
    QTest::addColumn<QString>("reason");

    // NaN compares false with any bound, so a check for "below zero or above the limit" would let
    // it through. It needs rows of its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("empty") << QVariantMap() << "no reports";
    // The timestamp is a plain number, not a map of fields, so the reply counts as empty.
    QTest::newRow("only the reply's own fields")
        << QVariantMap { { "timestamp", 1.0 } } << "no reports";
    QTest::newRow("report without a type")
        << QVariantMap { { "x", QVariantMap { { "packets-received", 3 } } } }
        << "report x has no type";
    // A whole number below zero gets a message with its value, while a fraction or text is told it
    // is not a count.
    QTest::newRow("received below zero")
        << QVariantMap { { "in", inbound(-1, 0) } } << "report in: packets-received is -1";
    QTest::newRow("received a fraction")
        << QVariantMap { { "in", inbound(1.5, 0) } } << "packets-received is not a count";
    // QVariant could convert this text to 12. It is refused all the same: the stored type counts,
    // not whether it converts.
    QTest::newRow("received as text") << QVariantMap { { "in", inbound(QStringLiteral("12"), 0) } }
                                      << "packets-received is not a count";
    // The largest quint64 is a whole number and not negative, but twice what a qint64 can hold, so
    // it gets a message of its own.
    QTest::newRow("received beyond range")
        << QVariantMap { { "in", inbound(std::numeric_limits<quint64>::max(), 0) } }
        << "packets-received is out of range";
    QTest::newRow("lost as text") << QVariantMap { { "in", inbound(5, QStringLiteral("1")) } }
                                  << "packets-lost is not a count";
    QTest::newRow("round trip below zero")
        << QVariantMap { { "r", remote(-0.01, 0.0) } } << "round-trip-time is not a number";
    QTest::newRow("round trip not a number")
        << QVariantMap { { "r", remote(nan, 0.0) } } << "round-trip-time is not a number";
    QTest::newRow("round trip endless")
        << QVariantMap { { "r", remote(inf, 0.0) } } << "round-trip-time is not a number";
    // A finite, positive time can still be refused: 61 s is over the limit, while the 0.120 s of
    // the read rows passes.
    QTest::newRow("round trip of minutes")
        << QVariantMap { { "r", remote(61.0, 0.0) } } << "round-trip-time is not a number";
    QTest::newRow("round trip as text")
        << QVariantMap { { "r", remote(QStringLiteral("0.1"), 0.0) } }
        << "round-trip-time is not a number";
    // The fraction runs from 0 to 1, so this row and the next step outside it at either end.
    QTest::newRow("more than all lost")
        << QVariantMap { { "r", remote(0.01, 1.5) } } << "fraction-lost is not a number";
    QTest::newRow("less than none lost")
        << QVariantMap { { "r", remote(0.01, -0.1) } } << "fraction-lost is not a number";
    // One bad report spoils the reply: the good one beside it is not taken alone.
    QTest::newRow("a bad report among good ones")
        << QVariantMap { { "a", inbound(10, 0) }, { "b", remote(nan, 0.0) } }
        << "report b: round-trip-time";
}

void TestRtcTransportStats::refused()
{
    QFETCH(QVariantMap, reply);
    QFETCH(QString, reason);
    // Neither count is zero, so a reading that was reset shows up as well as one that was partly
    // filled.
    const RtcTransportStats before = counts(7, 1);
    RtcTransportStats stats = before;
    QString why;
    QVERIFY(!RtcTransportStats::fromStats(reply, &stats, &why));
    QVERIFY2(why.contains(reason), qPrintable(why));
    // Nothing taken.
    QCOMPARE(stats.packetsReceived, before.packetsReceived);
    QCOMPARE(stats.packetsLost, before.packetsLost);
}

void TestRtcTransportStats::lossBetween_data()
{
    QTest::addColumn<RtcTransportStats>("before");
    QTest::addColumn<RtcTransportStats>("now");
    QTest::addColumn<double>("loss");
    // A default reading stands for no earlier one, so the loss is counted from zero: 0 of 1000
    // here, and 100 of 900 + 100 in the next row, which is 0.1.
    QTest::newRow("first reading, none lost") << RtcTransportStats() << counts(1000, 0) << 0.0;
    QTest::newRow("first reading, some lost") << RtcTransportStats() << counts(900, 100) << 0.1;
    // Only what happened since the last reading counts: 900 came, 100 went.
    QTest::newRow("since the last reading") << counts(1000, 10) << counts(1900, 110) << 0.1;
    // Both differences are zero; dividing them would give NaN, so the loss must be 0.0.
    QTest::newRow("nothing new") << counts(1000, 10) << counts(1000, 10) << 0.0;
    // 100 came and the lost count fell by 2. A negative share makes no sense, so it is held at
    // 0.0.
    QTest::newRow("duplicates took lost back") << counts(1000, 10) << counts(1100, 8) << 0.0;
    // The streams began anew: counted from nothing.
    QTest::newRow("counts went back") << counts(5000, 10) << counts(95, 5) << 0.05;
}

void TestRtcTransportStats::lossBetween()
{
    QFETCH(RtcTransportStats, before);
    QFETCH(RtcTransportStats, now);
    QFETCH(double, loss);
    // Decimal shares such as 0.1 have no exact double, hence the tolerance. A NaN result fails
    // too, as it compares false.
    QVERIFY(std::abs(RtcTransportStats::lossBetween(before, now) - loss) < 1e-9);
}

void TestRtcTransportStats::quality_data()
{
    QTest::addColumn<double>("loss");
    QTest::addColumn<int>("roundTripMs");
    QTest::addColumn<rtc::NetworkState>("quality");
    QTest::newRow("nothing lost, quick") << 0.0 << 0 << rtc::NetworkStateGood;
    // An unknown round trip must not lower the level; the loss alone decides.
    QTest::newRow("round trip unknown") << 0.0 << -1 << rtc::NetworkStateGood;
    // The last values on the good side. Each bound belongs to the worse level, as the next two
    // rows show with 0.02 and 100 ms, and one measure reaching it is enough.
    QTest::newRow("just good") << 0.019 << 99 << rtc::NetworkStateGood;
    QTest::newRow("2 % lost") << 0.02 << 10 << rtc::NetworkStateNormal;
    QTest::newRow("100 ms") << 0.0 << 100 << rtc::NetworkStateNormal;
    QTest::newRow("just normal") << 0.099 << 299 << rtc::NetworkStateNormal;
    // 0.10 already counts as bad, although the round trip of 10 ms alone would be good: the worse
    // measure wins.
    QTest::newRow("10 % lost") << 0.10 << 10 << rtc::NetworkStateBad;
    QTest::newRow("300 ms") << 0.0 << 300 << rtc::NetworkStateBad;
    QTest::newRow("all lost") << 1.0 << 0 << rtc::NetworkStateBad;
}

void TestRtcTransportStats::quality()
{
    QFETCH(double, loss);
    QFETCH(int, roundTripMs);
    QTEST(RtcTransportStats::quality(loss, roundTripMs), "quality");
}

// No application object is made: the functions under test are called directly and need no event
// loop.
QTEST_APPLESS_MAIN(TestRtcTransportStats)
#include "tst_rtctransportstats.moc"
