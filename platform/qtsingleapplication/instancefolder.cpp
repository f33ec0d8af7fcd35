/*
 * Picks a folder that belongs to the current user alone. path() tries the runtime location, then a
 * subfolder of the cache location, passing each to makePrivate, which creates or tightens it and
 * lets isPrivate decide. Nothing is cached, so each call checks the disk again.
 */
#include "instancefolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

QString InstanceFolder::path()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && makePrivate(runtime))
        return runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // mkdir in makePrivate creates one level only, so the parent must exist first.
    if (!cache.isEmpty() && QDir().mkpath(cache)) {
        const QString own = QDir(cache).filePath(QStringLiteral("tarvinclass-run"));
        if (makePrivate(own))
            return own;
    }
    qWarning().noquote() << "single instance: no folder of this user's own for the lock (runtime"
                         << runtime << ", cache" << cache << ")";
    return QString();
}

bool InstanceFolder::isPrivate(const QString &path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // 077 masks the group and other bits: mode 0750 leaves 050 and fails, 0700 leaves 0.
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

bool InstanceFolder::makePrivate(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {
    };
    if (::lstat(name.constData(), &info) != 0) {
        if (::mkdir(name.constData(), S_IRWXU) != 0)
            return false;
    } else if (S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) != 0) {
        // The user's own folder, too open: close it as the runtime folder must be.
        ::chmod(name.constData(), S_IRWXU);
    }
    // Checked afresh, so a failed chmod, a link or another user's folder ends as false.
    return isPrivate(path);
}
