/*
 * Reads a map of WebRTC statistics reports into one set of totals, then turns totals into a loss
 * share and a quality class. fromStats walks the map and hands its nested reports to readReport,
 * which gathers them in a local result; the caller's struct is written after the whole map has
 * passed, so a refused reply leaves it as it was. lossBetween compares two such results of one
 * connection, earlier first, and quality grades a loss share together with a round trip.
 */
#include "rtctransportstats.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kGoodLoss = 0.02;
constexpr int kGoodRoundTripMs = 100;
constexpr double kNormalLoss = 0.10;
constexpr int kNormalRoundTripMs = 300;
// Longer than any round trip a class could go on with: a report beyond it is no time.
constexpr double kMaxRoundTripSeconds = 60.0;

// Goes by the stored type, because QVariant would convert a string such as "12" to a number; a
// missing field gives an invalid variant and is refused too.
bool isNumber(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// A whole count of at least `least`: false for another type, a fraction or less.
bool readCount(const QVariantMap &report, const char *field, qint64 least, qint64 *out,
               QString *why)
{
    const QVariant value = report.value(QLatin1String(field));
    if (value.userType() == QMetaType::Double || !isNumber(value)) {
        *why = QStringLiteral("%1 is not a count").arg(QLatin1String(field));
        return false;
    }
    // toLongLong would wrap such a value: 2^64 - 1 would come out as -1 and pass the lower bound
    // for packets-lost.
    if (value.userType() == QMetaType::ULongLong
        && value.toULongLong() > quint64(std::numeric_limits<qint64>::max())) {
        *why = QStringLiteral("%1 is out of range").arg(QLatin1String(field));
        return false;
    }
    const qint64 count = value.toLongLong();
    if (count < least) {
        *why = QStringLiteral("%1 is %2").arg(QLatin1String(field)).arg(count);
        return false;
    }
    *out = count;
    return true;
}

// A finite number from `least` to `most`.
bool readReal(const QVariantMap &report, const char *field, double least, double most, double *out,
              QString *why)
{
    const QVariant value = report.value(QLatin1String(field));
    const double real = value.toDouble();
    // NaN is false in both comparisons, so it needs the isfinite test.
    if (!isNumber(value) || !std::isfinite(real) || real < least || real > most) {
        *why = QStringLiteral("%1 is not a number from %2 to %3")
                   .arg(QLatin1String(field))
                   .arg(least)
                   .arg(most);
        return false;
    }
    *out = real;
    return true;
}

// Counts add up over inbound streams (900 and 100 received give 1000), while round trip and remote
// loss keep the worst value. Other report types are accepted unread. On false, stats may hold part
// of the reply, so the caller must drop it.
bool readReport(const QString &id, const QVariantMap &report, RtcTransportStats *stats,
                QString *why)
{
    const QString type = report.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("inbound-rtp")) {
        qint64 received = 0;
        qint64 lost = 0;
        if (report.contains(QStringLiteral("packets-received"))) {
            if (!readCount(report, "packets-received", 0, &received, why))
                return false;
            stats->packetsReceived += quint64(received);
            stats->known = true;
        }
        // Duplicates make the count of lost packets negative for a while.
        if (report.contains(QStringLiteral("packets-lost"))) {
            if (!readCount(report, "packets-lost", std::numeric_limits<qint32>::min(), &lost, why))
                return false;
            stats->packetsLost += lost;
            stats->known = true;
        }
    } else if (type == QLatin1String("remote-inbound-rtp")) {
        if (report.contains(QStringLiteral("round-trip-time"))) {
            double seconds = 0;
            if (!readReal(report, "round-trip-time", 0.0, kMaxRoundTripSeconds, &seconds, why))
                return false;
            // The start value -1 lets a reported 0 ms replace "unknown"; 0.0456 s becomes 46 ms.
            stats->roundTripMs = qMax(stats->roundTripMs, int(std::lround(seconds * 1000.0)));
            stats->known = true;
        }
        if (report.contains(QStringLiteral("fraction-lost"))) {
            double fraction = 0;
            if (!readReal(report, "fraction-lost", 0.0, 1.0, &fraction, why))
                return false;
            stats->remoteFractionLost = qMax(stats->remoteFractionLost, fraction);
            stats->known = true;
        }
    }
    Q_UNUSED(id)
    return true;
}

} // namespace

bool RtcTransportStats::fromStats(const QVariantMap &stats, RtcTransportStats *out, QString *reason)
{
    QString why;
    RtcTransportStats read;
    bool anyReport = false;
    for (auto it = stats.constBegin(); it != stats.constEnd(); ++it) {
        if (it.value().userType() != QMetaType::QVariantMap)
            continue; // the reply's own fields
        const QVariantMap report = it.value().toMap();
        if (!report.value(QStringLiteral("type")).canConvert<QString>()
            || report.value(QStringLiteral("type")).toString().isEmpty()) {
            why = QStringLiteral("report %1 has no type").arg(it.key());
            break;
        }
        // A report of a type that readReport passes over counts as well, so a reply made of such
        // reports succeeds with known still false.
        anyReport = true;
        if (!readReport(it.key(), report, &read, &why)) {
            why = QStringLiteral("report %1: %2").arg(it.key(), why);
            break;
        }
    }
    if (why.isEmpty() && !anyReport)
        why = QStringLiteral("no reports");
    if (!why.isEmpty()) {
        if (reason)
            *reason = why;
        return false;
    }
    *out = read;
    return true;
}

// With 1000 received and 10 lost before, 1090 and 20 now, 10 of 100 packets are missing: 0.1.
double RtcTransportStats::lossBetween(const RtcTransportStats &before, const RtcTransportStats &now)
{
    // A connection whose counts went back (its streams began anew) is read from nothing.
    const bool fresh = now.packetsReceived < before.packetsReceived;
    const qint64 received = qint64(now.packetsReceived - (fresh ? 0 : before.packetsReceived));
    const qint64 lost = now.packetsLost - (fresh ? 0 : before.packetsLost);
    // The lost count can fall when duplicates arrive; that reads as no loss instead of a negative
    // share.
    if (lost <= 0 || received + lost <= 0)
        return 0.0;
    return double(lost) / double(received + lost);
}

// Both values must be inside a class, so the worse one decides: 1 % lost with 150 ms is normal,
// with 300 ms bad.
rtc::NetworkState RtcTransportStats::quality(double lossFraction, int roundTripMs)
{
    const int roundTrip = qMax(0, roundTripMs);
    if (lossFraction < kGoodLoss && roundTrip < kGoodRoundTripMs)
        return rtc::NetworkStateGood;
    if (lossFraction < kNormalLoss && roundTrip < kNormalRoundTripMs)
        return rtc::NetworkStateNormal;
    return rtc::NetworkStateBad;
}
