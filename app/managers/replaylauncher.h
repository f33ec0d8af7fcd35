#pragma once

#include <functional>

// The replay of a past class, run modally until its window closes: through the in-house
// RTC engine when the room information asks for an interactive replay, otherwise the
// plain player of the recorded video parts.  replayReached runs when the interactive
// replay's viewer reaches the last ten minutes.  False when the engine cannot start.
bool runReplay(const std::function<void()> &replayReached);
