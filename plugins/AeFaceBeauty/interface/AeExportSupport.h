// Helpers shared by the export files: the handle's timeline, texts for log lines, and the
// barrier that keeps exceptions inside the engine.
#pragma once

#include "timeline/AeTimeline.h"

#include <utility>

namespace AE_TL {

inline AeTimeline *timelineOf(void *handle)
{
    return static_cast<AeTimeline *>(handle);
}

// Log lines print a null text as empty text.
inline const char *logText(const char *text)
{
    return text != nullptr ? text : "";
}

// Runs the export's work; a thrown exception answers the neutral value instead.
template<typename Result, typename Work>
Result exportBarrier(Result neutral, Work &&work) noexcept
{
    try {
        return std::forward<Work>(work)();
    } catch (...) {
        return neutral;
    }
}

template<typename Work>
void exportBarrier(Work &&work) noexcept
{
    try {
        std::forward<Work>(work)();
    } catch (...) {
        // Nothing crosses an export.
    }
}

} // namespace AE_TL
