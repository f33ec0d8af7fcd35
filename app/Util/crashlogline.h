#pragma once

#include <cstddef>
#include <ctime>

// The one log line the crash callback writes, made without the logging library, without
// allocating and without locks, so that it can run while the process is failing.  It has
// glog's layout, so it reads like the lines around it:
//   "E20240305 09:07:30.123456 12345 crashreporter.cpp:57] Create dump file:<folder>,<stage>"
namespace CrashLogLine {

struct Source
{
    const char *file = "";
    int line = 0;
};

// Writes the line, with its line end, into buffer (always NUL-terminated; a long folder is
// cut).  `time` is the wall-clock time, shown at `utcOffsetSeconds` from UTC.  Returns
// the length written.
size_t format(char *buffer, size_t size, const timespec &time, long utcOffsetSeconds, long threadId,
              const Source &source, const char *reportFolder, int stage);

} // namespace CrashLogLine
