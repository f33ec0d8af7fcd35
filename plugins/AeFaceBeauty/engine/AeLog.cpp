#include "engine/AeLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace AE_TL {

namespace {

std::mutex &sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

AeLogSink &sinkSlot()
{
    static AeLogSink sink;
    return sink;
}

} // namespace

void setLogSink(AeLogSink sink)
{
    std::lock_guard<std::mutex> guard(sinkMutex());
    sinkSlot() = std::move(sink);
}

void outputLog(const char *format, ...)
{
    if (format == nullptr) {
        return;
    }
    // Copy the sink first so that a sink that logs itself cannot dead-lock.
    AeLogSink sink;
    {
        std::lock_guard<std::mutex> guard(sinkMutex());
        sink = sinkSlot();
    }
    if (!sink) {
        return;
    }
    va_list args;
    va_start(args, format);
    va_list sizing;
    va_copy(sizing, args);
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    if (length < 0) {
        va_end(args);
        return;
    }
    std::string line(static_cast<size_t>(length), '\0');
    std::vsnprintf(&line[0], line.size() + 1, format, args);
    va_end(args);
    try {
        sink(line.c_str());
    } catch (...) {
        // A throwing sink must not unwind through the engine.
    }
}

} // namespace AE_TL
