#include "BaseWidgets/dwebnavigationfilter.h"

#include <QDir>
#include <QUrl>

namespace {

bool refuse(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return false;
}

} // namespace

void DWebNavigationFilter::setHosts(const QStringList &hosts)
{
    m_hosts.clear();
    for (const QString &host : hosts) {
        const QString name = host.trimmed().toLower();
        if (!name.isEmpty() && !m_hosts.contains(name))
            m_hosts.append(name);
    }
}

void DWebNavigationFilter::setLocalFolders(const QStringList &folders)
{
    m_localFolders.clear();
    for (const QString &folder : folders) {
        if (folder.trimmed().isEmpty() || !QDir::isAbsolutePath(folder))
            continue;
        QString clean = QDir::cleanPath(folder);
        while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
            clean.chop(1);
        if (!m_localFolders.contains(clean))
            m_localFolders.append(clean);
    }
}

bool DWebNavigationFilter::accepts(const QUrl &url, QString *reason) const
{
    if (url.isEmpty() || !url.isValid())
        return refuse(reason, QStringLiteral("no valid address"));
    if (url.isRelative())
        return refuse(reason, QStringLiteral("no scheme"));
    const QString scheme = url.scheme().toLower();
    if (!url.userInfo().isEmpty())
        return refuse(reason, QStringLiteral("a user name in the address"));
    if (scheme == QLatin1String("qrc"))
        return true;
    if (scheme == QLatin1String("about")) {
        if (url.path() == QLatin1String("blank"))
            return true;
        return refuse(reason, QStringLiteral("an about: page other than the empty one"));
    }
    if (scheme == QLatin1String("file")) {
        if (acceptsLocalFile(url))
            return true;
        return refuse(reason, QStringLiteral("a local file outside the pages' folders"));
    }
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return refuse(reason, QStringLiteral("the scheme \"%1\"").arg(scheme));
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return refuse(reason, QStringLiteral("no host"));
    if (!acceptsHost(host))
        return refuse(reason, QStringLiteral("the host \"%1\" is not the class's").arg(host));
    return true;
}

bool DWebNavigationFilter::acceptsHost(const QString &host) const
{
    if (m_hosts.isEmpty())
        return true;
    for (const QString &allowed : m_hosts) {
        if (host == allowed || host.endsWith(QLatin1Char('.') + allowed))
            return true;
    }
    return false;
}

bool DWebNavigationFilter::acceptsLocalFile(const QUrl &url) const
{
    const QString host = url.host().toLower();
    if (!host.isEmpty() && host != QLatin1String("localhost"))
        return false; // a share on another machine
    const QString path = url.toLocalFile();
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QString clean = QDir::cleanPath(path);
    for (const QString &folder : m_localFolders) {
        const QString inside = folder == QLatin1String("/") ? folder : folder + QLatin1Char('/');
        if (clean.startsWith(inside))
            return true;
    }
    return false;
}
