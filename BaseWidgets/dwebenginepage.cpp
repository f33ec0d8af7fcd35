/*
 * Decides where a web page may navigate and which device features it is given. Two process-wide
 * settings, the host list and the default filter, live in function-local statics; a page takes the
 * default filter at construction and can be given its own later. open() and
 * acceptNavigationRequest() both put addresses to the page's filter, while permission requests are
 * judged by origin against the host list. Refusals of either kind are logged.
 */
#include "BaseWidgets/dwebenginepage.h"

#include "BaseWidgets/dsharedglcontext.h"

#include <QUrl>

#include <glog/logging.h>

namespace {

// The web engine starts with its first page and reads the shared OpenGL context then.
QObject *withSharedGlContext(QObject *parent)
{
    // Called from the base class initialiser, so it runs before the QWebEnginePage constructor; in
    // this class's constructor body it would come too late.
    DSharedGlContext::create();
    return parent;
}

} // namespace

DWebEnginePage::DWebEnginePage(QObject *parent)
    : QWebEnginePage(withSharedGlContext(parent))
    , m_filter(defaultNavigationFilter())
{
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            &DWebEnginePage::onFeaturePermissionRequested);
}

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

void logRefusal(const QUrl &url, const QString &reason)
{
    LOG(WARNING) << "web navigation refused: " << url.toDisplayString().toStdString() << " ("
                 << reason.toStdString() << ")";
}

} // namespace

void DWebEnginePage::setTrustedHosts(const QStringList &hosts)
{
    // The new list replaces the old one whole. Entries are trimmed and lower-cased because
    // isTrustedOrigin() compares them with a lower-cased host; an empty entry is dropped, since
    // its subdomain suffix would be a bare dot.
    QStringList cleaned;
    for (const QString &host : hosts) {
        const QString name = host.trimmed().toLower();
        if (!name.isEmpty() && !cleaned.contains(name))
            cleaned.append(name);
    }
    trustedHostList() = cleaned;
}

bool DWebEnginePage::isTrustedOrigin(const QUrl &securityOrigin)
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
        // The added dot keeps the match on a label boundary: with "example.com" listed,
        // "a.example.com" passes and "badexample.com" does not.
        if (host == trusted || host.endsWith(QLatin1Char('.') + trusted))
            return true;
    }
    return false;
}

bool DWebEnginePage::isFeatureGranted(const QUrl &securityOrigin, Feature feature)
{
    switch (feature) {
    case MediaAudioCapture:
    case MediaVideoCapture:
    case MediaAudioVideoCapture:
        return isTrustedOrigin(securityOrigin);
    // Features not named above, such as geolocation, are refused to every origin, qrc pages
    // included.
    default:
        return false;
    }
}

void DWebEnginePage::setDefaultNavigationFilter(const DWebNavigationFilter &filter)
{
    // Reaches only pages made afterwards; existing ones keep the filter they took at construction.
    defaultFilter() = filter;
}

DWebNavigationFilter DWebEnginePage::defaultNavigationFilter()
{
    return defaultFilter();
}

void DWebEnginePage::setNavigationFilter(const DWebNavigationFilter &filter)
{
    m_filter = filter;
}

bool DWebEnginePage::open(const QUrl &url)
{
    QString reason;
    // Checked before load(), so that the caller learns of a refusal from the return value.
    if (!m_filter.accepts(url, &reason)) {
        logRefusal(url, reason);
        return false;
    }
    load(url);
    return true;
}

bool DWebEnginePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(type)
    // A frame's own document written by its parent page.
    if (!isMainFrame && url.scheme() == QLatin1String("about")
        && url.path() == QLatin1String("srcdoc"))
        return true;
    QString reason;
    if (m_filter.accepts(url, &reason))
        return true;
    logRefusal(url, reason);
    return false;
}

void DWebEnginePage::onFeaturePermissionRequested(const QUrl &securityOrigin, Feature feature)
{
    const bool granted = isFeatureGranted(securityOrigin, feature);
    if (!granted)
        LOG(WARNING) << "web feature " << static_cast<int>(feature) << " refused to "
                     << securityOrigin.toString().toStdString();
    // Set on refusal too: the page's request stays pending until it gets a decision.
    setFeaturePermission(securityOrigin, feature,
                         granted ? PermissionGrantedByUser : PermissionDeniedByUser);
}

void DWebEnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                              const QString &message, int lineNumber,
                                              const QString &sourceID)
{
    if (level == InfoMessageLevel)
        return;
    LOG(ERROR) << "web console message:[" << static_cast<int>(level) << "][" << lineNumber << "]["
               << sourceID.toStdString() << "]" << message.toStdString();
    // Warnings are only logged; the signal is kept for errors.
    if (level == ErrorMessageLevel)
        emit sigErrorLog(message);
}
