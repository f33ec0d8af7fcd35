#include "BaseWidgets/dwebpagepolicy.h"

#include <QUrl>

namespace {

QStringList &trustedHostList()
{
    static QStringList hosts;
    return hosts;
}

DWebNavigationFilter &defaultFilter()
{
    static DWebNavigationFilter filter;
    return filter;
}

} // namespace

void DWebPagePolicy::setTrustedHosts(const QStringList &hosts)
{
    QStringList cleaned;
    for (const QString &host : hosts) {
        const QString name = host.trimmed().toLower();
        if (!name.isEmpty() && !cleaned.contains(name))
            cleaned.append(name);
    }
    trustedHostList() = cleaned;
}

bool DWebPagePolicy::isTrustedOrigin(const QUrl &securityOrigin)
{
    const QString scheme = securityOrigin.scheme().toLower();
    if (scheme == QLatin1String("qrc"))
        return true;
    if (scheme != QLatin1String("https"))
        return false;
    const QString host = securityOrigin.host().toLower();
    if (host.isEmpty())
        return false;
    for (const QString &trusted : trustedHostList()) {
        if (host == trusted || host.endsWith(QLatin1Char('.') + trusted))
            return true;
    }
    return false;
}

void DWebPagePolicy::setDefaultNavigationFilter(const DWebNavigationFilter &filter)
{
    defaultFilter() = filter;
}

DWebNavigationFilter DWebPagePolicy::defaultNavigationFilter()
{
    return defaultFilter();
}
