// The engine's log hand-over: every engine line goes to one optional process-wide sink.
#pragma once

#include <functional>

namespace AE_TL {

using AeLogSink = std::function<void(const char *line)>;

// Replaces the sink; an empty function drops every line (the state at load).
void setLogSink(AeLogSink sink);

// Formats one line (printf rules) and hands it to the sink when one is set.
void outputLog(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace AE_TL
