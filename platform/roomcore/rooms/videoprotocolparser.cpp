/*
 * Translates a player state to JSON and back, both directions searching the same table of names.
 * Reading fills a separate object and copies it out at the end, so a failure in any field leaves
 * the caller's object untouched.
 */
#include "videoprotocolparser.h"

#include "roomcore/jsonnumber.h"

namespace {

const QLatin1String kState("state");
const QLatin1String kPosition("position");
const QLatin1String kVolume("volume");

struct StateName
{
    VideoProtocolParser::PlayState state;
    QLatin1String name;
};

// Each PlayState needs a row. Without one toBody would write an empty name, which fromBody
// refuses.
const StateName kStates[] = {
    { VideoProtocolParser::PlayState::Stopped, QLatin1String("stopped") },
    { VideoProtocolParser::PlayState::Playing, QLatin1String("playing") },
    { VideoProtocolParser::PlayState::Paused, QLatin1String("paused") },
};

// A day of video at most.
constexpr qint64 kMaxPositionMs = 24LL * 3600 * 1000;

} // namespace

QJsonObject VideoProtocolParser::toBody() const
{
    QString name;
    for (const StateName &entry : kStates) {
        if (entry.state == state)
            name = entry.name;
    }
    return { { kState, name }, { kPosition, double(position) }, { kVolume, volume } };
}

bool VideoProtocolParser::fromBody(const QJsonObject &body, VideoProtocolParser *parsed,
                                   QString *error)
{
    // A missing or non-text state reads as empty and matches no row. The comparison respects case,
    // so "Playing" is refused too.
    const QString stateName = body.value(kState).toString();
    bool known = false;
    VideoProtocolParser read;
    for (const StateName &entry : kStates) {
        if (entry.name == stateName) {
            read.state = entry.state;
            known = true;
        }
    }
    if (!known) {
        *error = QStringLiteral("unknown player state \"%1\"").arg(stateName);
        return false;
    }
    QString reason;
    // Accepts 0 to 86400000, both ends included.
    if (!JsonNumber::toInt64(body.value(kPosition), 0, kMaxPositionMs, &read.position, &reason)) {
        *error = QStringLiteral("position: ") + reason;
        return false;
    }
    if (!JsonNumber::toInt(body.value(kVolume), 0, 100, &read.volume, &reason)) {
        *error = QStringLiteral("volume: ") + reason;
        return false;
    }
    *parsed = read;
    return true;
}
