// The candidates written into another member's offer or answer: those leading where the
// rule refuses are taken out, everything else of the description stays as it came; a
// description with a line GStreamer would read otherwise than plainly is refused whole.
#include "roomcore/rtciceaddressrule.h"
#include "roomcore/rtcsdpcandidates.h"

#include <QTest>

namespace {

// An offer as webrtcbin writes one (bundled, two media lines), the candidates of the first
// media line at %1 and of the second at %2.
QString offer(const QString &first, const QString &second)
{
    // The first argument lands before the audio line and so belongs to the video section; the
    // second ends the description. Each argument brings its own line ends, and an empty one leaves
    // no blank line behind. Both are filled in by one arg() call, so a percent sign in the first
    // is not taken for a place marker.
    return QStringLiteral("v=0\r\n"
                          "o=- 4327019231208741166 0 IN IP4 0.0.0.0\r\n"
                          "s=-\r\n"
                          "t=0 0\r\n"
                          "a=ice-options:trickle\r\n"
                          "a=group:BUNDLE video0 audio1\r\n"
                          "m=video 9 UDP/TLS/RTP/SAVPF 96\r\n"
                          "c=IN IP4 0.0.0.0\r\n"
                          "a=setup:actpass\r\n"
                          "a=ice-ufrag:Hs1bXoLyJIlqtkZ5ExE0I4YWf2QtJbQp\r\n"
                          "a=ice-pwd:W2l5mrSZbpzNnwUMO9WN5OVaWTSOMAKt\r\n"
                          "a=rtcp-mux\r\n"
                          "a=mid:video0\r\n"
                          "a=sendrecv\r\n"
                          "a=rtpmap:96 VP8/90000\r\n"
                          "%1"
                          "m=audio 9 UDP/TLS/RTP/SAVPF 97\r\n"
                          "c=IN IP4 0.0.0.0\r\n"
                          "a=mid:audio1\r\n"
                          "a=rtpmap:97 OPUS/48000/2\r\n"
                          "%2")
        .arg(first, second);
}

QString candidate(const QString &address, const QString &rest = QStringLiteral("UDP"))
{
    // The transport comes before the address in the line but is the second parameter here, so that
    // most rows need to name only the address.
    return QStringLiteral("a=candidate:1 1 %1 2013266431 %2 40000 typ host\r\n").arg(rest, address);
}

// Not a candidate itself, so it must survive even when each candidate around it is taken out.
const QString kEnd = QStringLiteral("a=end-of-candidates\r\n");

} // namespace

class TstRtcSdpCandidates : public QObject
{
    Q_OBJECT
private slots:
    void vet_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<int>("dropped");
        const QString own = candidate(QStringLiteral("127.0.0.1"));
        const QString other = candidate(QStringLiteral("127.0.0.2"));
        QTest::newRow("no candidates") << offer({}, {}) << offer({}, {}) << 0;
        QTest::newRow("a candidate on the address") << offer(own, {}) << offer(own, {}) << 0;
        QTest::newRow("another loopback address")
            << offer(own + other, kEnd) << offer(own, kEnd) << 1;
        // One candidate goes from each section, so the count of 2 covers the whole description and
        // not just its last section.
        QTest::newRow("in every media line")
            << offer(other + kEnd, other + own) << offer(kEnd, own) << 2;
        QTest::newRow("IPv6 loopback")
            << offer(candidate(QStringLiteral("::1")), {}) << offer({}, {}) << 1;
        QTest::newRow("the machine's network address")
            << offer(candidate(QStringLiteral("192.0.2.10")), {}) << offer({}, {}) << 1;
        // A host name is not the named address, so the candidate goes.
        QTest::newRow("an mDNS name")
            << offer(candidate(QStringLiteral("0b5e0e3b-36a9-4e1f-9d3b-8d1ad4ad9e4c.local")), {})
            << offer({}, {}) << 1;
        const QString tcpOwn
            = candidate(QStringLiteral("127.0.0.1"), QStringLiteral("TCP"))
                  .replace(QStringLiteral("typ host"), QStringLiteral("typ host tcptype passive"));
        const QString tcpOther
            = QString(tcpOwn).replace(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2"));
        // The transport makes no difference: the address alone decides which of the two TCP lines
        // stays.
        QTest::newRow("TCP candidates") << offer(tcpOwn + tcpOther, {}) << offer(tcpOwn, {}) << 1;
        // The related address of a reflexive candidate is not where checks go.
        const QString reflexive = QStringLiteral("a=candidate:2 1 UDP 1677722111 127.0.0.1 40001 "
                                                 "typ srflx raddr 127.0.0.2 rport 40002\r\n");
        QTest::newRow("a related address elsewhere")
            << offer(reflexive, {}) << offer(reflexive, {}) << 0;
        // Port and type are absent, so the line cannot be read as a candidate and is dropped even
        // though it holds the allowed address.
        QTest::newRow("not a candidate line")
            << offer(QStringLiteral("a=candidate:1 1 UDP 1 127.0.0.1\r\n"), {}) << offer({}, {})
            << 1;
        // The name merely begins like the candidate attribute; such a line is dropped and counted
        // too, and not passed on as an unknown attribute.
        QTest::newRow("a look-alike attribute")
            << offer(QStringLiteral("a=candidatex:1 1 UDP 1 127.0.0.2 9 typ host\r\n"), {})
            << offer({}, {}) << 1;
        // The double space leaves room for two readings of where the address stands. The line goes
        // although the first address is allowed.
        QTest::newRow("two addresses in one line") << offer(
            QStringLiteral("a=candidate:1 1 UDP 1 127.0.0.1  127.0.0.2 9 typ host\r\n"), {})
                                                   << offer({}, {}) << 1;
        // Both sides are converted, so the lines kept must still end in a bare LF and not be
        // rewritten with CRLF.
        QTest::newRow("line ends without CR")
            << QString(offer(own + other, {})).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            << QString(offer(own, {})).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << 1;
        // Cutting two characters removes the final CRLF, which makes the refused candidate an
        // unterminated last line; it must still be recognised and counted.
        QTest::newRow("the last line without an end")
            << offer(own, other).chopped(2) << offer(own, {}) << 1;
    }

    void vet()
    {
        QFETCH(QString, sent);
        QFETCH(QString, taken);
        QFETCH(int, dropped);
        const RtcIceAddressRule rule({ QStringLiteral("127.0.0.1") }, false);
        QString kept;
        // Starts at a value no count can have, so the rows expecting 0 fail if vet() does not
        // write it.
        int count = -1;
        QVERIFY(RtcSdpCandidates::vet(sent, rule, &kept, &count));
        // Compares the full text, so a reordered or altered line elsewhere in the description
        // fails as well.
        QCOMPARE(kept, taken);
        QCOMPARE(count, dropped);
    }

    // Lines that GStreamer's reader takes as candidates (or cuts short) though they do not
    // look like one line by line.
    void refusesWhatIsNotPlain_data()
    {
        QTest::addColumn<QString>("line");
        const QString hidden = QStringLiteral("candidate:1 1 UDP 1 127.0.0.2 9 typ host");
        QTest::newRow("space after the equals sign") << "a= " + hidden;
        QTest::newRow("line begins with a space") << " a=" + hidden;
        QTest::newRow("tab after the equals sign") << "a=\t" + hidden;
        // Split at LF alone this is one harmless mid line; a reader that also ends lines at CR
        // finds a candidate in it.
        QTest::newRow("a lone CR before a candidate") << "a=mid:video0\ra=" + hidden;
        // The NUL is joined on as a QChar, so it becomes a real character of the string with more
        // text behind it.
        QTest::newRow("a NUL") << QStringLiteral("a=mid:x") + QChar(0) + "a=" + hidden;
        QTest::newRow("upper-case type") << "A=" + hidden;
        // The test adds the line end, so this row puts a blank line in the middle of the
        // description.
        QTest::newRow("an empty line") << QString();
        QTest::newRow("no value") << QStringLiteral("a=");
    }

    void refusesWhatIsNotPlain()
    {
        QFETCH(QString, line);
        const RtcIceAddressRule rule({ QStringLiteral("127.0.0.1") }, false);
        // Filled beforehand, so the check for emptiness proves that a refusal clears the output
        // and leaves no text a caller could use by mistake.
        QString kept = QStringLiteral("left over");
        QVERIFY(!RtcSdpCandidates::vet(offer(line + QStringLiteral("\r\n"), {}), rule, &kept));
        QVERIFY(kept.isEmpty());
    }

    // Without a rule the description goes as it came.
    void noRuleTakesEverything()
    {
        const QString sent = offer(candidate(QStringLiteral("127.0.0.2")), kEnd);
        QString kept;
        int count = -1;
        QVERIFY(RtcSdpCandidates::vet(sent, RtcIceAddressRule(), &kept, &count));
        QCOMPARE(kept, sent);
        QCOMPARE(count, 0);
    }
};

QTEST_GUILESS_MAIN(TstRtcSdpCandidates)
#include "tst_rtcsdpcandidates.moc"
