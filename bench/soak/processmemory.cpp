#include "processmemory.h"

#include <QFile>
#include <QList>

namespace {

// The value of a "Name:   1234 kB" line, -1 when the line is not one.
qint64 kibOf(const QByteArray &line, const QByteArray &name)
{
    if (!line.startsWith(name))
        return -1;
    const QList<QByteArray> words = line.mid(name.size()).simplified().split(' ');
    if (words.size() != 2 || words.at(1) != "kB")
        return -1;
    bool ok = false;
    const qint64 value = words.at(0).toLongLong(&ok);
    return ok && value >= 0 ? value : -1;
}

} // namespace

ProcessMemory ProcessMemory::fromSmapsRollup(const QByteArray &text)
{
    ProcessMemory memory;
    for (const QByteArray &line : text.split('\n')) {
        const qint64 rss = kibOf(line, "Rss:");
        if (rss >= 0)
            memory.rssKiB = rss;
        const qint64 pss = kibOf(line, "Pss:");
        if (pss >= 0)
            memory.pssKiB = pss;
        const qint64 anon = kibOf(line, "Anonymous:");
        if (anon >= 0)
            memory.anonKiB = anon;
    }
    return memory;
}

ProcessMemory ProcessMemory::of(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (pid <= 0 || !file.open(QIODevice::ReadOnly))
        return ProcessMemory();
    // A file of /proc has no size: read until it ends.
    return fromSmapsRollup(file.readAll());
}
