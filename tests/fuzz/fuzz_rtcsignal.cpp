// The signalling message one member's media connection sends another (RtcSignal::fromJson),
// the candidate line inside it, and the candidates of a session description vetted by an
// address rule (RtcSdpCandidates).  A message read is written again and reads as the same;
// a refusal always says why; a candidate's address is a field of the line; a description
// vetted keeps its lines but the candidates taken out, and no candidate line left in it, in
// whatever way a line may be cut or indented, names an address the rule refuses.  The
// description comes from an offer or answer read, and from the input as it is.
#include "fuzzquiet.h"

#include "roomcore/rtciceaddressrule.h"
#include "roomcore/rtcsdpcandidates.h"
#include "roomcore/rtcsignal.h"

#include <QByteArray>
#include <QString>
#include <QRegularExpression>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Loopback alone (the tests' rule), and a class on a network with STUN or TURN servers.
const RtcIceAddressRule &loopbackRule()
{
    static const RtcIceAddressRule rule({ QStringLiteral("127.0.0.1") }, false);
    return rule;
}

const RtcIceAddressRule &networkRule()
{
    static const RtcIceAddressRule rule(
        { QStringLiteral("10.1.0.0/16"), QStringLiteral("fd00::/8") }, true);
    return rule;
}

// The lines of a description, each with its "\n" (the last one may have none).
QStringList linesWithEnds(const QString &sdp)
{
    QStringList lines;
    int from = 0;
    while (from < sdp.size()) {
        const int end = sdp.indexOf(QLatin1Char('\n'), from);
        const int next = end < 0 ? sdp.size() : end + 1;
        lines.append(sdp.mid(from, next - from));
        from = next;
    }
    return lines;
}

// The lines of a description, split wherever a reader might end a line.
QStringList looseLines(const QString &sdp)
{
    static const QRegularExpression ends(QStringLiteral("[\\r\\n]"));
    return sdp.split(ends);
}

void checkVetted(const QString &sdp, const RtcIceAddressRule &rule)
{
    QString kept;
    int dropped = -1;
    if (!RtcSdpCandidates::vet(sdp, rule, &kept, &dropped)) {
        FUZZ_CHECK(kept.isEmpty());
        return;
    }
    // The lines kept are the description's, in order and with their ends, but for those
    // dropped.
    const QStringList before = linesWithEnds(sdp);
    const QStringList after = linesWithEnds(kept);
    int at = 0;
    for (const QString &line : after) {
        while (at < before.size() && before.at(at) != line)
            ++at;
        FUZZ_CHECK(at < before.size());
        ++at;
    }
    FUZZ_CHECK(before.size() - after.size() == dropped);
    // No candidate the rule refuses, however the lines are read.
    for (const QString &line : looseLines(kept)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.startsWith(QLatin1String("a=")))
            continue;
        const QString value = trimmed.mid(2).trimmed();
        if (!value.startsWith(QLatin1String("candidate")))
            continue;
        FUZZ_CHECK(rule.allows(RtcSignal::candidateAddress(value)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quietQtMessages();
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    RtcSignal signal;
    QString reason;
    if (RtcSignal::fromJson(bytes, signal, &reason)) {
        RtcSignal again;
        QString againReason;
        FUZZ_CHECK(RtcSignal::fromJson(signal.toJson(), again, &againReason));
        FUZZ_CHECK(again == signal);
        switch (signal.kind) {
        case RtcSignal::Kind::Offer:
        case RtcSignal::Kind::Answer:
            FUZZ_CHECK(!signal.sdp.isEmpty() && signal.sdp.size() <= RtcSignal::kMaxSdpChars);
            checkVetted(signal.sdp, loopbackRule());
            checkVetted(signal.sdp, networkRule());
            break;
        case RtcSignal::Kind::Candidate:
            FUZZ_CHECK(signal.mline >= 0 && signal.mline <= RtcSignal::kMaxMline);
            FUZZ_CHECK(signal.candidate.size() <= RtcSignal::kMaxCandidateChars);
            FUZZ_CHECK(!RtcSignal::candidateAddress(signal.candidate).isEmpty());
            break;
        case RtcSignal::Kind::Stream:
            break;
        }
    } else {
        FUZZ_CHECK(!reason.isEmpty());
    }
    // The bytes as a description of their own, and as a candidate line of their own: what is
    // answered is one of its fields, with nothing that could end the line.
    const QString line = QString::fromUtf8(bytes);
    checkVetted(line, loopbackRule());
    checkVetted(line, networkRule());
    QString asIs;
    FUZZ_CHECK(RtcSdpCandidates::vet(line, RtcIceAddressRule(), &asIs) && asIs == line);
    const QString address = RtcSignal::candidateAddress(line);
    if (!address.isEmpty()) {
        FUZZ_CHECK(line.split(QChar(' '), Qt::SkipEmptyParts).contains(address));
        FUZZ_CHECK(!address.contains(QChar('\n')) && !address.contains(QChar('\r')));
    }
    return 0;
}
