/*
 * Turns timers and places into JSON message bodies and back. Writing checks no ranges; reading
 * puts each number through one bounded helper and fills the caller's object only after every field
 * has passed, so a failed read leaves it untouched.
 */
#include "timerprotocol.h"

#include "roomcore/jsonnumber.h"

namespace {

const QString kType = QStringLiteral("type");
const QString kStart = QStringLiteral("start");
const QString kDuration = QStringLiteral("duration");
const QString kX = QStringLiteral("x");
const QString kY = QStringLiteral("y");

// Puts the field's name before the reason, so an error reads like "duration: ..." and shows which
// number was refused.
bool readField(const QJsonObject &body, const QString &name, qint64 minimum, qint64 maximum,
               qint64 *out, QString *error)
{
    QString reason;
    if (!JsonNumber::toInt64(body.value(name), minimum, maximum, out, &reason)) {
        *error = QStringLiteral("%1: %2").arg(name, reason);
        return false;
    }
    return true;
}

} // namespace

QJsonObject TimerProtocol::timerBody(const Timer &timer)
{
    return { { kType, int(timer.type) },
             { kStart, double(timer.startMs) },
             { kDuration, double(timer.durationMs) } };
}

QJsonObject TimerProtocol::placeBody(const QPoint &place)
{
    return { { kX, place.x() }, { kY, place.y() } };
}

bool TimerProtocol::readTimer(const QJsonObject &body, Timer *timer, QString *error)
{
    qint64 type = 0;
    qint64 start = 0;
    qint64 duration = 0;
    // The chain stops at the first bad field, and error describes that one. The type check relies
    // on CountDown and CountUp being the lowest and highest enum values. A duration of 0 is
    // refused; 3599000 is the largest accepted.
    if (!readField(body, kType, CountDown, CountUp, &type, error)
        || !readField(body, kStart, 0, JsonNumber::kMaxExact, &start, error)
        || !readField(body, kDuration, 1, kMaxDurationMs, &duration, error))
        return false;
    timer->type = Type(type);
    timer->startMs = start;
    timer->durationMs = duration;
    return true;
}

bool TimerProtocol::readPlace(const QJsonObject &body, QPoint *place, QString *error)
{
    qint64 x = 0;
    qint64 y = 0;
    // The bounds keep both numbers within -100000 to 100000, so the casts to int below lose
    // nothing.
    if (!readField(body, kX, -kMaxPlace, kMaxPlace, &x, error)
        || !readField(body, kY, -kMaxPlace, kMaxPlace, &y, error))
        return false;
    *place = QPoint(int(x), int(y));
    return true;
}
