/*
 * Builds the paths of the application data folders and creates the folders on the way. The
 * sub-folder getters append a name to the root getter's result, so asking for one creates the root
 * too. Nothing is cached: each call goes to the file system again.
 */
#include "pathutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

QString ensureFolder(const QString &path)
{
    QDir().mkpath(path);
    // cleanPath() drops a trailing slash, so a/log and a/log/ both end in exactly one separator.
    return QDir::toNativeSeparators(QDir::cleanPath(path)) + QDir::separator();
}

QString subFolder(const char *name)
{
    return ensureFolder(PathUtil::getClassAppDataDir() + QLatin1String(name));
}

} // namespace

QString PathUtil::getClassAppDataDir()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return ensureFolder(base + QLatin1String("/TarvinClass"));
}

QString PathUtil::getClassAppDataLogDir()
{
    return subFolder("log");
}

QString PathUtil::getClassAppDataFenzLogDir()
{
    return subFolder("rtclog");
}

QString PathUtil::getClassAppDataPptDir()
{
    return subFolder("ppt");
}

QString PathUtil::getClassAppDataVideoDir()
{
    return subFolder("video");
}

QString PathUtil::getClassAppDataPdfDir()
{
    return subFolder("pdf");
}

QString PathUtil::getClassAppDataPPTImageDir()
{
    return subFolder("pptimage");
}

QString PathUtil::getClassAppDataChatImageDir()
{
    return subFolder("chatimage");
}

QString PathUtil::getBinDir()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

bool PathUtil::deleteDirectory(const QString &path)
{
    // QDir takes an empty path for the current directory, so without this refusal the working
    // folder would be removed.
    if (path.isEmpty())
        return false;
    QDir dir(path);
    if (!dir.exists())
        return true;
    return dir.removeRecursively();
}
