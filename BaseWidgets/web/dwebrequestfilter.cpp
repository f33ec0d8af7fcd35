#include "BaseWidgets/web/dwebrequestfilter.h"

#include "BaseWidgets/dwebpagepolicy.h"
#include "BaseWidgets/web/dwebenginepage.h"

#include <glog/logging.h>

namespace {

bool isLocal(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const auto port = [](const QUrl &url) {
        return url.port(
            url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
    };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

} // namespace

DWebRequestFilter::DWebRequestFilter(DWebEnginePage *page)
    : QWebEngineUrlRequestInterceptor(page)
    , m_page(page)
{ }

bool DWebRequestFilter::localPageMayLoad(const Request &request, const DWebNavigationFilter &filter,
                                         const QStringList &classHosts, QString *reason)
{
    const QString scheme = request.url.scheme().toLower();
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data")
        || scheme == QLatin1String("blob"))
        return true; // our resources, and what the page holds itself
    if (scheme == QLatin1String("file"))
        return filter.accepts(request.url, reason); // inside its page folders only
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")
        && scheme != QLatin1String("ws") && scheme != QLatin1String("wss")) {
        if (reason)
            *reason = QStringLiteral("the scheme \"%1\"").arg(scheme);
        return false;
    }
    DWebNavigationFilter hosts;
    const QStringList own = filter.hosts();
    hosts.setHosts(own.isEmpty() ? classHosts : own);
    if (own.isEmpty() && classHosts.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("no class host is known");
        return false;
    }
    QUrl asWeb = request.url; // a socket goes where its page's host would
    if (scheme.startsWith(QLatin1String("ws")))
        asWeb.setScheme(scheme == QLatin1String("wss") ? QStringLiteral("https")
                                                       : QStringLiteral("http"));
    return hosts.accepts(asWeb, reason);
}

bool DWebRequestFilter::carriesOwnHeaders(const Request &request)
{
    if (!request.initiator.isEmpty())
        return sameOrigin(request.initiator, request.url);
    // The program's own load of a page (a page whose origin is opaque, a sandboxed frame's,
    // names no initiator either, but leads the main frame by a link, a form or a script: not
    // the program's), or what a local page asks for.  A page of the server always names
    // itself as the initiator; an opaque frame inside it (a foreign frame's sandboxed child)
    // does not, and gets nothing.
    if (request.mainFrame)
        return request.programNavigation;
    return isLocal(request.firstParty);
}

void DWebRequestFilter::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    Request request;
    request.url = info.requestUrl();
    request.initiator = info.initiator();
    request.firstParty = info.firstPartyUrl();
    request.mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    switch (info.navigationType()) {
    case QWebEngineUrlRequestInfo::NavigationTypeTyped:
    case QWebEngineUrlRequestInfo::NavigationTypeOther:
    case QWebEngineUrlRequestInfo::NavigationTypeReload:
        request.programNavigation = true;
        break;
    default:
        break;
    }
    if (!request.mainFrame && (isLocal(request.firstParty) || isLocal(request.initiator))) {
        QString reason;
        if (!localPageMayLoad(request, m_page->navigationFilter(), DWebPagePolicy::localPageHosts(),
                              &reason)) {
            LOG(WARNING) << "local page's request refused: "
                         << request.url.toDisplayString(QUrl::RemoveQuery).toStdString() << " ("
                         << reason.toStdString() << ")";
            info.block(true);
            return;
        }
    }
    if (!carriesOwnHeaders(request))
        return;
    const DWebPagePolicy::Headers headers = DWebPagePolicy::ownServerHeaders(request.url);
    for (const auto &header : headers)
        info.setHttpHeader(header.first, header.second);
}
