/*
 * Maps a request's relative path to a real file below one root folder, and a file name to its
 * content type. The path is checked twice: first as text, then as the canonical path the file
 * system gives once links are resolved. Both are needed, as a harmless-looking path can still lead
 * out through a link.
 */
#include "localmaterialfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

// canonicalFilePath() is empty for a folder that does not exist, so such a root makes filePath()
// refuse every path. Having the root in canonical form is what allows the prefix comparison there.
LocalMaterialFolder::LocalMaterialFolder(const QString &root)
    : m_root(root.isEmpty() ? QString() : QFileInfo(root).canonicalFilePath())
{ }

QString LocalMaterialFolder::filePath(const QString &relative, QString *reason) const
{
    const auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return QString();
    };
    if (m_root.isEmpty())
        return refuse(QStringLiteral("no material folder"));
    if (relative.contains(QLatin1Char('\\')) || relative.contains(QLatin1Char(':')))
        return refuse(QStringLiteral("path refused"));
    // Empty steps are dropped, so "a//b/" means "a/b", and an empty path means the root itself.
    const QStringList steps = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        if (step == QLatin1String("..") || step == QLatin1String("."))
            return refuse(QStringLiteral("path refused"));
    }
    QFileInfo info(m_root + QLatin1Char('/') + steps.join(QLatin1Char('/')));
    // A folder stands for its index.html; without one, the check below reports no such file.
    if (info.isDir())
        info.setFile(info.filePath() + QStringLiteral("/index.html"));
    // Links are followed only as far as they stay inside the folder.
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile())
        return refuse(QStringLiteral("no such file"));
    // The added "/" matters: with root "/data/class", a link to "/data/class2/a.png" would pass a
    // bare prefix test.
    if (!canonical.startsWith(m_root + QLatin1Char('/')))
        return refuse(QStringLiteral("path leaves the material folder"));
    return canonical;
}

QByteArray LocalMaterialFolder::contentType(const QString &fileName)
{
    static const QHash<QString, QByteArray> types {
        { QStringLiteral("html"), "text/html; charset=utf-8" },
        { QStringLiteral("htm"), "text/html; charset=utf-8" },
        { QStringLiteral("js"), "text/javascript; charset=utf-8" },
        { QStringLiteral("css"), "text/css; charset=utf-8" },
        { QStringLiteral("json"), "application/json" },
        { QStringLiteral("txt"), "text/plain; charset=utf-8" },
        { QStringLiteral("svg"), "image/svg+xml" },
        { QStringLiteral("png"), "image/png" },
        { QStringLiteral("jpg"), "image/jpeg" },
        { QStringLiteral("jpeg"), "image/jpeg" },
        { QStringLiteral("gif"), "image/gif" },
        { QStringLiteral("mp3"), "audio/mpeg" },
        { QStringLiteral("wav"), "audio/wav" },
        { QStringLiteral("ogg"), "audio/ogg" },
        { QStringLiteral("mp4"), "video/mp4" },
        { QStringLiteral("webm"), "video/webm" },
        { QStringLiteral("avi"), "video/x-msvideo" },
        { QStringLiteral("pdf"), "application/pdf" },
        { QStringLiteral("zip"), "application/zip" },
    };
    // Only the part after the last dot counts, in any case: "Clip.MP4" is video/mp4. An unlisted
    // or missing suffix gives the general binary type.
    return types.value(QFileInfo(fileName).suffix().toLower(), "application/octet-stream");
}
