#include "instancelock.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

InstanceLock::InstanceLock(const QString &path)
    : m_path(path)
    , m_lock(path)
{
    // An owner that is not running leaves a stale lock at once, whatever its age.
    m_lock.setStaleLockTime(0);
}

InstanceLock::~InstanceLock()
{
    unlock();
}

bool InstanceLock::tryLock()
{
    if (m_lock.isLocked())
        return true;
    // Looked at before QLockFile reads the name: reading a pipe would wait for a writer.
    if (!moveAsideWhatIsNoFile())
        return false;
    if (m_lock.tryLock(0))
        return true;
    return m_lock.error() == QLockFile::LockFailedError && removeUnreadableStaleLock()
        && m_lock.tryLock(0);
}

void InstanceLock::unlock()
{
    if (m_lock.isLocked())
        m_lock.unlock();
}

bool InstanceLock::removeUnreadableStaleLock()
{
    const QByteArray path = QFile::encodeName(m_path);
    qint64 pid = 0;
    QString host;
    QString program;
    if (m_lock.getLockInfo(&pid, &host, &program))
        return false; // a readable owner: QLockFile has judged it, and it runs
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno == EACCES) {
        // The file is this user's (the name carries the user): it may be read again.
        if (::chmod(path.constData(), S_IRUSR | S_IWUSR) == 0)
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) {
        qWarning().noquote() << "single instance: cannot look into the lock" << m_path << ":"
                             << QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // The owner holds the file locked from its creation on, before it writes itself in.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    bool removed = false;
    if (!held) {
        removed = ::unlink(path.constData()) == 0;
        qWarning().noquote() << "single instance: the lock" << m_path
                             << "names no owner that can be read and no process holds it;"
                             << (removed ? "taken over" : "it cannot be removed");
    }
    ::close(fd);
    return removed;
}

bool InstanceLock::moveAsideWhatIsNoFile()
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(m_path).constData(), &info) != 0)
        return errno == ENOENT;
    if (S_ISREG(info.st_mode))
        return true;
    if (S_ISDIR(info.st_mode))
        return moveAside("a folder");
    if (S_ISLNK(info.st_mode))
        return moveAside("a link");
    return moveAside("not a file");
}

bool InstanceLock::moveAside(const char *kind)
{
    const QByteArray path = QFile::encodeName(m_path);
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        const QString aside = QStringLiteral("%1.aside-%2-%3")
                                  .arg(m_path)
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(attempt);
        const QByteArray asideName = QFile::encodeName(aside);
        struct stat taken
        {
        };
        if (::lstat(asideName.constData(), &taken) == 0)
            continue;
        if (::rename(path.constData(), asideName.constData()) == 0) {
            qWarning().noquote() << "single instance: the lock" << m_path << "was" << kind
                                 << "(no instance holds such a thing); moved aside to" << aside;
            return true;
        }
        error = errno;
    }
    if (error == ENOENT)
        return true; // another start moved it: the next try decides
    qWarning().noquote() << "single instance: the lock" << m_path << "is" << kind
                         << "and cannot be moved aside:"
                         << QString::fromLocal8Bit(std::strerror(error));
    return false;
}
