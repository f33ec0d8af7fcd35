/*
 * Checks a JSON value in steps, from its kind to wholeness to range, and converts it once the
 * double is known to fit. toInt() leaves the work to toInt64() and narrows a result already within
 * int bounds.
 */
#include "jsonnumber.h"

#include <cmath>

namespace {

bool refuse(const char *why, QString *reason)
{
    if (reason)
        *reason = QString::fromLatin1(why);
    return false;
}

} // namespace

bool JsonNumber::toInt64(const QJsonValue &value, qint64 minimum, qint64 maximum, qint64 *out,
                         QString *reason)
{
    if (!value.isDouble())
        return refuse("not a number", reason);
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return refuse("out of range", reason);
    // 2.5 truncates to 2 and is refused, while 3.0 passes as 3.
    if (std::trunc(number) != number)
        return refuse("not a whole number", reason);
    // -2^63 and 2^63 are exact as doubles; the conversion below is defined only between them.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    // The upper end is excluded because 2^63 is one more than the largest qint64, while -2^63 is
    // itself a valid one.
    if (number < -kTwoTo63 || number >= kTwoTo63)
        return refuse("out of range", reason);
    const qint64 whole = static_cast<qint64>(number);
    if (whole < minimum || whole > maximum)
        return refuse("out of range", reason);
    if (out)
        *out = whole;
    return true;
}

bool JsonNumber::toInt(const QJsonValue &value, int minimum, int maximum, int *out, QString *reason)
{
    qint64 whole = 0;
    if (!toInt64(value, minimum, maximum, &whole, reason))
        return false;
    if (out)
        *out = static_cast<int>(whole);
    return true;
}
