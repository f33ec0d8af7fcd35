#pragma once

#include <QByteArray>
#include <QtGlobal>

// The memory a process holds as /proc reports it, in KiB: its proportional share (PSS,
// pages shared with other processes counted by their share), its resident set (RSS) and
// its anonymous memory (heap, stacks, buffers: pages no file backs).  A leak grows the
// anonymous memory; PSS also moves with every other program on the machine that maps the
// same libraries (a program starting elsewhere lowers this one's share of Qt's pages, one
// ending raises it), by tens of MiB within a minute on a busy machine.
struct ProcessMemory
{
    qint64 pssKiB = -1;
    qint64 rssKiB = -1;
    qint64 anonKiB = -1;

    bool isValid() const { return pssKiB >= 0 && rssKiB >= 0 && anonKiB >= 0; }

    // The figures of /proc/<pid>/smaps_rollup ("Rss:   1234 kB" lines); invalid when the
    // text does not carry all three.
    static ProcessMemory fromSmapsRollup(const QByteArray &text);
    // The process's figures now; invalid when it is gone or /proc does not say.
    static ProcessMemory of(qint64 pid);
};
