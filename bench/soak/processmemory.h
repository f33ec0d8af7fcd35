#pragma once

#include <QByteArray>
#include <QtGlobal>

// The memory a process holds as /proc reports it: its proportional share (PSS, pages
// shared with other processes counted by their share) and its resident set (RSS), in KiB.
struct ProcessMemory
{
    qint64 pssKiB = -1;
    qint64 rssKiB = -1;

    bool isValid() const { return pssKiB >= 0 && rssKiB >= 0; }

    // The figures of /proc/<pid>/smaps_rollup ("Rss:   1234 kB" lines); invalid when the
    // text does not carry both.
    static ProcessMemory fromSmapsRollup(const QByteArray &text);
    // The process's figures now; invalid when it is gone or /proc does not say.
    static ProcessMemory of(qint64 pid);
};
