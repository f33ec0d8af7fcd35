/*
 * Holds the process-wide rules for web pages in function-local statics, each built on first use,
 * so a setter may run however early in start-up. Every setter replaces the whole former value. The
 * trust check reads the stored host list, while headers and local page hosts come from stored
 * callbacks that run anew on each query.
 */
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

std::function<DWebPagePolicy::Headers(const QUrl &)> &headerSource()
{
    static std::function<DWebPagePolicy::Headers(const QUrl &)> source;
    return source;
}

std::function<QStringList()> &localHostSource()
{
    static std::function<QStringList()> source;
    return source;
}

} // namespace

void DWebPagePolicy::setTrustedHosts(const QStringList &hosts)
{
    QStringList cleaned;
    for (const QString &host : hosts) {
        // Stored in the form isTrustedOrigin compares with. A blank entry must be dropped: its
        // suffix would be a bare ".", which fits any host ending in a dot.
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
    // With "example.org" listed, "a.example.org" passes by the suffix ".example.org", but
    // "badexample.org" does not, because the dot belongs to the suffix.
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

void DWebPagePolicy::setOwnServerHeaders(std::function<Headers(const QUrl &url)> source)
{
    headerSource() = std::move(source);
}

DWebPagePolicy::Headers DWebPagePolicy::ownServerHeaders(const QUrl &url)
{
    // Calling an empty std::function throws, so an unset source yields an empty list instead.
    return headerSource() ? headerSource()(url) : Headers();
}

void DWebPagePolicy::setLocalPageHosts(std::function<QStringList()> source)
{
    localHostSource() = std::move(source);
}

QStringList DWebPagePolicy::localPageHosts()
{
    return localHostSource() ? localHostSource()() : QStringList();
}
