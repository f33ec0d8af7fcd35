// The signalling messages between two members' media connections, as read from the wire.
#include "roomcore/rtcsignal.h"

#include <QTest>

// Checks how signals are turned into JSON and read back, and how the address is taken out of a
// candidate line. Each test runs over a data table: roundTrip() writes a signal and reads it
// again, refused() feeds malformed messages and compares the exact reason, and candidateAddress()
// expects an empty string for a line it cannot read. Reading fills a signal passed in by the
// caller, so the tests give it a known value first and see whether it was replaced or left alone.
class TestRtcSignal : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void refused_data();
    void refused();
    void candidateAddress_data();
    void candidateAddress();
};

namespace {

// Begins with v=0, the start that the refusal rows show to matter: "hello" is turned away as not a
// description.
const char kSdp[] = "v=0\r\no=- 1 0 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\n";
const char kCandidate[] = "candidate:1 1 UDP 2015363327 127.0.0.1 40123 typ host";

} // namespace

void TestRtcSignal::roundTrip_data()
{
    // A column of this type works only because RtcSignal is known to Qt's meta-type system.
    QTest::addColumn<RtcSignal>("signal");
    QTest::newRow("offer") << RtcSignal::offer(kSdp);
    QTest::newRow("answer") << RtcSignal::answer(kSdp);
    QTest::newRow("candidate") << RtcSignal::iceCandidate(1, kCandidate);
    // The highest media line still accepted; refused_data() tries 16, the first one past it.
    QTest::newRow("last media line") << RtcSignal::iceCandidate(RtcSignal::kMaxMline, kCandidate);
    QTest::newRow("big picture") << RtcSignal::stream(true);
    QTest::newRow("small picture") << RtcSignal::stream(false);
}

void TestRtcSignal::roundTrip()
{
    QFETCH(RtcSignal, signal);
    // Differs from the signal of every row, so a reader that reports success without filling it in
    // fails the comparison.
    RtcSignal read = RtcSignal::iceCandidate(7, "x");
    QString reason;
    QVERIFY2(RtcSignal::fromJson(signal.toJson(), read, &reason), qPrintable(reason));
    QVERIFY(read == signal);
}

void TestRtcSignal::refused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("reason");
    // Three characters plus the full limit, so it is too long by exactly three; the v=0 start
    // ensures that the length is the cause of the refusal.
    const QByteArray longSdp = "v=0" + QByteArray(RtcSignal::kMaxSdpChars, 'a');
    QTest::newRow("not json") << QByteArray("offer") << "not a JSON object";
    QTest::newRow("array") << QByteArray("[]") << "not a JSON object";
    // A missing type is reported like an empty one, hence the empty quotes in the reason.
    QTest::newRow("no type") << QByteArray(R"({"sdp":"v=0"})") << "unknown type \"\"";
    QTest::newRow("unknown type") << QByteArray(R"({"type":"bye"})") << "unknown type \"bye\"";
    QTest::newRow("stream without a size")
        << QByteArray(R"({"type":"stream"})") << "stream neither big nor small";
    QTest::newRow("stream of another size")
        << QByteArray(R"({"type":"stream","size":"huge"})") << "stream neither big nor small";
    // A number must not be converted to text or taken as true; it counts as no size at all.
    QTest::newRow("stream size not text")
        << QByteArray(R"({"type":"stream","size":1})") << "stream neither big nor small";
    QTest::newRow("offer without sdp")
        << QByteArray(R"({"type":"offer"})") << "offer without a session description";
    QTest::newRow("sdp not text") << QByteArray(R"({"type":"answer","sdp":5})")
                                  << "answer without a session description";
    QTest::newRow("sdp not a description")
        << QByteArray(R"({"type":"offer","sdp":"hello"})") << "not a session description";
    QTest::newRow("sdp too long") << QByteArray(R"({"type":"offer","sdp":")" + longSdp + "\"}")
                                  << "session description too long";
    QTest::newRow("candidate without line") << QByteArray(
        R"({"type":"candidate","candidate":"candidate:1 1 UDP 1 127.0.0.1 9 typ host"})")
                                            << "candidate without a media line 0..15";
    QTest::newRow("negative line")
        << QByteArray(R"({"type":"candidate","mline":-1,"candidate":"x"})")
        << "candidate without a media line 0..15";
    QTest::newRow("fractional line")
        << QByteArray(R"({"type":"candidate","mline":0.5,"candidate":"x"})")
        << "candidate without a media line 0..15";
    QTest::newRow("line past the last")
        << QByteArray(R"({"type":"candidate","mline":16,"candidate":"x"})")
        << "candidate without a media line 0..15";
    // Numbers past what an int holds (the range is checked before any conversion).
    for (const char *number :
         { "3e27", "-3e27", "2147483648", "-2147483649", "1e308", "9223372036854775808" })
        QTest::newRow(qPrintable(QStringLiteral("line %1").arg(QLatin1String(number))))
            << QByteArray(R"({"type":"candidate","mline":)") + number
                + R"(,"candidate":"candidate:1 1 UDP 1 127.0.0.1 9 typ host"})"
            << "candidate without a media line 0..15";
    QTest::newRow("not a candidate line")
        << QByteArray(R"({"type":"candidate","mline":0,"candidate":"a=foo"})")
        << "not a candidate line";
    // The raw string keeps the backslashes, so the JSON parser turns them into a real CR and LF.
    // The first line alone would be valid; the break is what must be refused, as it would smuggle
    // in a second line.
    QTest::newRow("candidate with a second line") << QByteArray(
        R"({"type":"candidate","mline":0,"candidate":"candidate:1 1 UDP 1 127.0.0.1 9 typ host\r\na=x"})")
                                                  << "not a candidate line";
    // The padding alone has the length of the limit, so together with the valid beginning the line
    // is over it.
    QTest::newRow("candidate too long") << QByteArray(
        R"({"type":"candidate","mline":0,"candidate":"candidate:1 1 UDP 1 127.0.0.1 9 typ host )"
        + QByteArray(RtcSignal::kMaxCandidateChars, 'x') + "\"}")
                                        << "candidate too long";
}

void TestRtcSignal::refused()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, reason);
    const RtcSignal before = RtcSignal::iceCandidate(3, kCandidate);
    RtcSignal read = before;
    QString why;
    QVERIFY(!RtcSignal::fromJson(json, read, &why));
    QCOMPARE(why, reason);
    // A refused message must leave the caller's signal exactly as it was, with no fields half
    // filled in.
    QVERIFY(read == before);
}

void TestRtcSignal::candidateAddress_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("address");
    // The address is the fifth field, after foundation, component, transport and priority.
    QTest::newRow("host") << kCandidate << "127.0.0.1";
    QTest::newRow("ipv6") << "candidate:2 1 UDP 2015363583 ::1 5000 typ host"
                          << "::1";
    QTest::newRow("reflexive")
        << "candidate:3 1 UDP 1679819007 198.51.100.7 6000 typ srflx raddr 0.0.0.0 rport 9"
        << "198.51.100.7";
    QTest::newRow("no prefix") << "1 1 UDP 2015363327 127.0.0.1 40123 typ host"
                               << "";
    // The address itself is present, but without port and type the line is incomplete and gives
    // nothing.
    QTest::newRow("too few fields") << "candidate:1 1 UDP 2015363327 127.0.0.1"
                                    << "";
    // The right number of fields is not enough: the word typ must stand before the type.
    QTest::newRow("no typ") << "candidate:1 1 UDP 2015363327 127.0.0.1 40123 kind host"
                            << "";
    QTest::newRow("port not a number") << "candidate:1 1 UDP 1 127.0.0.1 http typ host"
                                       << "";
    // Ports end at 65535, so 70000 makes the whole line unreadable although its address is well
    // formed.
    QTest::newRow("port out of range") << "candidate:1 1 UDP 1 127.0.0.1 70000 typ host"
                                       << "";
}

void TestRtcSignal::candidateAddress()
{
    QFETCH(QString, line);
    QFETCH(QString, address);
    QCOMPARE(RtcSignal::candidateAddress(line), address);
}

QTEST_GUILESS_MAIN(TestRtcSignal)
#include "tst_rtcsignal.moc"
