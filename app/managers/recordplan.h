#pragma once

#include <QtGlobal>

// When the teacher's local recording starts, from the time left before the class start.
// Negative delays mean "not planned".
struct RecordPlan
{
    bool startNow = false;
    qint64 tipAfterMs = -1; // the notice that the class will be recorded
    qint64 countdownAfterMs = -1; // the countdown strip, which ends in the start
    qint64 startAfterMs = -1; // start without notice or countdown
};

constexpr qint64 kRecordCountdownMs = 15000;
constexpr qint64 kRecordTipDelayMs = 1000;

// recorded: this class was already recorded on this computer; msToStart: class start
// minus server time; tipShown: the notice was acknowledged for this class.
RecordPlan planRecording(bool recorded, qint64 msToStart, bool tipShown);
