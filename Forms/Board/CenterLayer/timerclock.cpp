/*
 * Turns a timer's range and the current time into the seconds to show, and seconds into text.
 */
#include "Forms/Board/CenterLayer/timerclock.h"

#include <QLatin1Char>

namespace TimerClock {

qint64 shownSeconds(TimerProtocol::Type type, qint64 startMs, qint64 endMs, qint64 nowMs)
{
    switch (type) {
    case TimerProtocol::CountDown: {
        const qint64 leftMs = qMax<qint64>(0, endMs - nowMs);
        // Rounds up: 1 ms left gives 1000 / 1000 = 1, none left gives 999 / 1000 = 0.
        return (leftMs + 999) / 1000;
    }
    case TimerProtocol::CountUp:
        return qMax<qint64>(0, qMin(nowMs, endMs) - startMs) / 1000;
    }
    return 0;
}

QString minutesText(qint64 seconds)
{
    const qint64 shown = qMax<qint64>(0, seconds);
    return QStringLiteral("%1:%2")
        .arg(shown / 60, 2, 10, QLatin1Char('0'))
        .arg(shown % 60, 2, 10, QLatin1Char('0'));
}

} // namespace TimerClock
