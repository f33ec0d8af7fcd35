/*
 * Builds signalling messages, writes them as compact JSON and reads them back with checks.
 * fromJson() picks the fields to read by the "type" word, the same word kindName() gives toJson(),
 * so the two must change together. candidateAddress() serves both as the test for a well-formed
 * candidate line and as the way to get at its address.
 */
#include "rtcsignal.h"

#include "roomcore/jsonnumber.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

// Answers false so that a caller can set the reason and return in one statement; reason may be
// null.
bool refuse(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return false;
}

} // namespace

RtcSignal RtcSignal::offer(const QString &sdp)
{
    RtcSignal signal;
    signal.kind = Kind::Offer;
    signal.sdp = sdp;
    return signal;
}

RtcSignal RtcSignal::answer(const QString &sdp)
{
    RtcSignal signal;
    signal.kind = Kind::Answer;
    signal.sdp = sdp;
    return signal;
}

RtcSignal RtcSignal::iceCandidate(int mline, const QString &candidate)
{
    RtcSignal signal;
    signal.kind = Kind::Candidate;
    signal.mline = mline;
    signal.candidate = candidate;
    return signal;
}

RtcSignal RtcSignal::stream(bool big)
{
    RtcSignal signal;
    signal.kind = Kind::Stream;
    signal.bigStream = big;
    return signal;
}

QByteArray RtcSignal::toJson() const
{
    QJsonObject object { { "type", QString::fromLatin1(kindName(kind)) } };
    if (kind == Kind::Candidate) {
        object.insert("mline", mline);
        object.insert("candidate", candidate);
    } else if (kind == Kind::Stream) {
        object.insert("size", bigStream ? "big" : "small");
    } else {
        // Offer and Answer share this branch. A kind added to the enum would also land here and
        // travel with an "sdp" field until it gets a branch of its own.
        object.insert("sdp", sdp);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool RtcSignal::fromJson(const QByteArray &json, RtcSignal &signal, QString *reason)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return refuse(reason, QStringLiteral("not a JSON object"));
    const QJsonObject object = document.object();
    const QString type = object.value("type").toString();
    // Filled apart from the caller's signal, which is assigned only at the end, so a refused
    // message leaves it as it was.
    RtcSignal read;
    if (type == QLatin1String("offer") || type == QLatin1String("answer")) {
        read.kind = type == QLatin1String("offer") ? Kind::Offer : Kind::Answer;
        const QJsonValue sdp = object.value("sdp");
        if (!sdp.isString() || sdp.toString().isEmpty())
            return refuse(reason, QStringLiteral("%1 without a session description").arg(type));
        read.sdp = sdp.toString();
        // Counted in UTF-16 units, not bytes: 65536 are taken, 65537 are refused.
        if (read.sdp.size() > kMaxSdpChars)
            return refuse(reason, QStringLiteral("session description too long"));
        // A NUL is refused because code that takes the text as a C string would see only the part
        // before it.
        if (!read.sdp.startsWith(QLatin1String("v=0")) || read.sdp.contains(QChar(0)))
            return refuse(reason, QStringLiteral("not a session description"));
    } else if (type == QLatin1String("candidate")) {
        read.kind = Kind::Candidate;
        if (!JsonNumber::toInt(object.value("mline"), 0, kMaxMline, &read.mline))
            return refuse(reason,
                          QStringLiteral("candidate without a media line 0..%1").arg(kMaxMline));
        // A missing or non-string candidate reads as an empty string, which candidateAddress()
        // then refuses; so an empty candidate is not accepted as a message either.
        read.candidate = object.value("candidate").toString();
        if (read.candidate.size() > kMaxCandidateChars)
            return refuse(reason, QStringLiteral("candidate too long"));
        if (candidateAddress(read.candidate).isEmpty())
            return refuse(reason, QStringLiteral("not a candidate line"));
    } else if (type == QLatin1String("stream")) {
        read.kind = Kind::Stream;
        const QString size = object.value("size").toString();
        if (size != QLatin1String("big") && size != QLatin1String("small"))
            return refuse(reason, QStringLiteral("stream neither big nor small"));
        read.bigStream = size == QLatin1String("big");
    } else {
        // The type is the sender's text, so only its first 32 characters go into the reason.
        return refuse(reason, QStringLiteral("unknown type \"%1\"").arg(type.left(32)));
    }
    signal = read;
    return true;
}

QString RtcSignal::candidateAddress(const QString &candidate)
{
    // The line must come without its "a=" prefix and line end; RtcSdpCandidates::vet strips both
    // before it asks.
    if (!candidate.startsWith(QLatin1String("candidate:")) || candidate.contains(QChar('\n'))
        || candidate.contains(QChar('\r')) || candidate.contains(QChar(0)))
        return QString();
    // Empty parts are skipped so that doubled spaces do not shift the fields. "candidate:1 1 UDP
    // 100 peer.local 5000 typ host" gives eight fields, with the address at 4, the port at 5 and
    // "typ" at 6; further fields after the type are allowed.
    const QStringList fields = candidate.split(QChar(' '), Qt::SkipEmptyParts);
    // foundation, component, transport, priority, address, port, "typ", type
    if (fields.size() < 8 || fields.at(6) != QLatin1String("typ"))
        return QString();
    bool portOk = false;
    const int port = fields.at(5).toInt(&portOk);
    // Port 0 passes; text that is no number, or 65536, makes the whole line no candidate.
    if (!portOk || port < 0 || port > 65535)
        return QString();
    // Returned as written, without a check that it is an IP address; a host name comes back too,
    // and judging it is left to the caller.
    return fields.at(4);
}

bool RtcSignal::operator==(const RtcSignal &other) const
{
    // Fields the kind does not use are compared as well; the factories and fromJson() leave those
    // at their defaults, so they do not tell equal messages apart.
    return kind == other.kind && sdp == other.sdp && mline == other.mline
        && candidate == other.candidate && bigStream == other.bigStream;
}

const char *RtcSignal::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Offer:
        return "offer";
    case Kind::Answer:
        return "answer";
    case Kind::Candidate:
        return "candidate";
    case Kind::Stream:
        return "stream";
    }
    return "";
}
