#pragma once

#include "roomcore/roomcore_global.h"

#include <QJsonValue>
#include <QString>

// Whole numbers read from JSON.  A QJsonValue holds every number as a double, and turning
// a double outside the target's range into an integer is undefined, so the range is
// checked on the double first.  Used wherever outside JSON gives a count, an id or a time.
class ROOMCORE_EXPORT JsonNumber
{
public:
    // The largest integer a double holds exactly (2^53); every integer up to it survives
    // a trip through JSON.
    static constexpr qint64 kMaxExact = qint64(1) << 53;

    // True and the number when the value is a whole number within [minimum, maximum];
    // false and the reason ("not a number", "not a whole number", "out of range") for
    // anything else, out untouched.
    static bool toInt64(const QJsonValue &value, qint64 minimum, qint64 maximum, qint64 *out,
                        QString *reason = nullptr);
    static bool toInt(const QJsonValue &value, int minimum, int maximum, int *out,
                      QString *reason = nullptr);
};
