/*
 * Picks one of three routes from the time left; the fields of the other routes keep their
 * defaults.
 */
#include "app/managers/recordplan.h"

RecordPlan planRecording(bool recorded, qint64 msToStart, bool tipShown)
{
    RecordPlan plan;
    if (recorded || msToStart <= 0) {
        plan.startNow = true;
    } else if (msToStart >= kRecordCountdownMs) {
        if (!tipShown)
            plan.tipAfterMs = kRecordTipDelayMs;
        // With 60000 ms left the countdown begins after 45000.
        plan.countdownAfterMs = msToStart - kRecordCountdownMs;
    } else {
        plan.startAfterMs = msToStart;
    }
    return plan;
}
