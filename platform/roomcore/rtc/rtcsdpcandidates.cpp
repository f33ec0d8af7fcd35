#include "rtcsdpcandidates.h"

#include "rtciceaddressrule.h"
#include "rtcsignal.h"

namespace {

// "<letter>=<value>": a lower-case letter, "=", a value that does not begin with white
// space, and no control character but a final CR.
bool isPlainLine(const QStringRef &line)
{
    if (line.size() < 3 || line.at(0) < QLatin1Char('a') || line.at(0) > QLatin1Char('z')
        || line.at(1) != QLatin1Char('=') || line.at(2).isSpace())
        return false;
    for (const QChar c : line) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

} // namespace

bool RtcSdpCandidates::vet(const QString &sdp, const RtcIceAddressRule &rule, QString *kept,
                           int *dropped)
{
    if (dropped)
        *dropped = 0;
    kept->clear();
    if (!rule.restricts()) {
        *kept = sdp;
        return true;
    }
    QString taken;
    taken.reserve(sdp.size());
    int refused = 0;
    int from = 0;
    // Each line with its end, so that a line taken out takes its end with it.
    while (from < sdp.size()) {
        const int newline = sdp.indexOf(QLatin1Char('\n'), from);
        const int next = newline < 0 ? sdp.size() : newline + 1;
        const QStringRef line = sdp.midRef(from, next - from);
        from = next;
        QStringRef bare = line;
        if (bare.endsWith(QLatin1Char('\n')))
            bare.chop(1);
        if (bare.endsWith(QLatin1Char('\r')))
            bare.chop(1);
        if (!isPlainLine(bare))
            return false;
        if (bare.startsWith(QLatin1String("a=candidate"))
            && !rule.allows(RtcSignal::candidateAddress(bare.mid(2).toString()))) {
            ++refused;
            continue;
        }
        taken.append(line);
    }
    *kept = taken;
    if (dropped)
        *dropped = refused;
    return true;
}
