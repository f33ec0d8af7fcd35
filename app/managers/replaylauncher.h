#pragma once

// The replay of a past class, run modally until its window closes: through the in-house
// RTC engine when the room information asks for an interactive replay, otherwise the
// plain player of the recorded video parts.  False when the engine cannot start.
bool runReplay();
