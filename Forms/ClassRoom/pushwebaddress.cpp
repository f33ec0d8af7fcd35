/*
 * Decides whether a pushed page loads from the network or from an unpacked package on disk,
 * returning the given url at the first check that fails.
 */
#include "Forms/ClassRoom/pushwebaddress.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <glog/logging.h>

QString pushWebAddress(const QString &url, const QJsonObject &data, const QString &pptFolder)
{
    if (data.isEmpty())
        return url;
    const QString md5 = data.value(QLatin1String("zipMd5")).toString().toUpper();
    const QString localUrl = data.value(QLatin1String("localUrl")).toString();
    if (md5.isEmpty() || localUrl.isEmpty())
        return url;
    // The hash was upper-cased above, so lower-case digits pass too. It becomes a folder name
    // below, and this test keeps dots and separators out of it.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-F]{32}$"));
    if (!hex.match(md5).hasMatch()) {
        LOG(WARNING) << "push web: zipMd5 refused: " << md5.toStdString();
        return url;
    }
    // Joined without a separator, so pptFolder must end with one.
    const QString folder = pptFolder + md5;
    if (!QFileInfo(folder).isDir() || !QFileInfo::exists(folder + QLatin1Char('/') + md5))
        return url;
    const QString root = QDir(folder).absolutePath();
    // localUrl must begin with a slash: "index.html" would extend the folder's own name and fail
    // the root test below.
    const QString address = root + localUrl;
    // Only the path part must stay inside the package; a query or a route may follow it.
    QString path = address;
    const int cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        path.truncate(cut);
    if (path.contains(QLatin1Char('\\')) || path.contains(QLatin1String("/../"))
        || path.endsWith(QLatin1String("/.."))
        || !QDir::cleanPath(path).startsWith(root + QLatin1Char('/'))) {
        LOG(WARNING) << "push web: localUrl outside its package: " << localUrl.toStdString();
        return url;
    }
    return address;
}
