#pragma once

#include <functional>

class QDialog;

// The replay of a past class, run modally until its window closes: through the in-house
// RTC engine when the room information asks for an interactive replay, otherwise the
// plain player of the recorded video parts.  replayReached runs when the interactive
// replay's viewer reaches the last ten minutes; shown gets the window before it runs (it
// lives until this returns; rejecting it ends the replay).  False when the engine cannot
// start.
bool runReplay(const std::function<void()> &replayReached,
               const std::function<void(QDialog *)> &shown);
