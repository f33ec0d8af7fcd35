#pragma once

#include "roomcore/timerprotocol.h"

#include <QString>

// What the class timer and the time-left notice show, from server times in ms.
namespace TimerClock {

// The seconds a timer shows at nowMs: a countdown the seconds left, rounded up (it shows
// 00:01 until its last millisecond and 00:00 from its end on); a count-up the whole seconds
// gone, never past its end.
qint64 shownSeconds(TimerProtocol::Type type, qint64 startMs, qint64 endMs, qint64 nowMs);

// "mm:ss" with the total minutes: 75 minutes read "75:00", never a time of day.
QString minutesText(qint64 seconds);

} // namespace TimerClock
