#pragma once

#include <QLockFile>
#include <QString>

// The lock file of one instance id.  A lock is the owner's process id, program and host
// written into the file, held with the file locked (flock) for as long as the owner runs.
// A lock whose owner has ended is stale and taken over; so is a lock whose owner cannot be
// read (an empty, garbled or unreadable file, left by a crash or a full disk) when no
// process holds the file: it never blocks the next start for good.  Anything else at the
// lock's name (a folder, a link, a pipe, a socket) is never a lock this program holds: it is
// moved aside, with a line in the log.  A lock some process still holds is never taken,
// also while its owner is still writing itself into it.
class InstanceLock
{
public:
    explicit InstanceLock(const QString &path);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // True when this process now holds the lock (or held it already).
    bool tryLock();
    void unlock();
    bool isLocked() const { return m_lock.isLocked(); }

private:
    // Removes the lock file when its owner cannot be read and no process holds it.
    bool removeUnreadableStaleLock();
    // Renames what is not a regular file at the lock's name to a free name beside it; false
    // when something stays there.
    bool moveAsideWhatIsNoFile();
    bool moveAside(const char *kind);

    QString m_path;
    QLockFile m_lock;
};
