/*
 * Decides for one page where it may go and which features it gets. Addresses given to open and
 * navigations begun by the page itself are tested against the same m_filter. A refusal in the main
 * frame is also kept in m_refused until takeRefusal collects it, so that the load's end can be
 * told from a real failure.
 */
#include "BaseWidgets/web/dwebenginepage.h"

#include "BaseWidgets/dsharedglcontext.h"
#include "BaseWidgets/dwebpagepolicy.h"
#include "BaseWidgets/web/dwebrequestfilter.h"

#include <QUrl>

#include <glog/logging.h>

namespace {

// The web engine starts with its first page and reads the shared OpenGL context then.
QObject *withSharedGlContext(QObject *parent)
{
    DSharedGlContext::create();
    return parent;
}

} // namespace

// The helper runs within the base class's argument, since the constructor's body would be too late
// for the context. The filter is a copy: a default set later does not reach a page already made.
DWebEnginePage::DWebEnginePage(QObject *parent)
    : QWebEnginePage(withSharedGlContext(parent))
    , m_filter(DWebPagePolicy::defaultNavigationFilter())
{
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            &DWebEnginePage::onFeaturePermissionRequested);
    setUrlRequestInterceptor(new DWebRequestFilter(this));
}

namespace {

void logRefusal(const QUrl &url, const QString &reason)
{
    LOG(WARNING) << "web navigation refused: " << url.toDisplayString().toStdString() << " ("
                 << reason.toStdString() << ")";
}

} // namespace

bool DWebEnginePage::isFeatureGranted(const QUrl &securityOrigin, Feature feature)
{
    switch (feature) {
    case MediaAudioCapture:
    case MediaVideoCapture:
    case MediaAudioVideoCapture:
        return DWebPagePolicy::isTrustedOrigin(securityOrigin);
    // Whatever is not listed above, such as geolocation or notifications, is refused even to a
    // trusted origin.
    default:
        return false;
    }
}

void DWebEnginePage::setNavigationFilter(const DWebNavigationFilter &filter)
{
    m_filter = filter;
}

bool DWebEnginePage::open(const QUrl &url)
{
    QString reason;
    // Testing before load() gives the caller an immediate answer; a refusal here starts no
    // navigation and leaves m_refused untouched.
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
    const bool accepted = m_filter.accepts(url, &reason);
    // Only the main frame sets the flag, and an accepted navigation clears it. If a refused inner
    // frame counted, a later failure of the page itself would pass for a refusal and go
    // unreported.
    if (isMainFrame)
        m_refused = !accepted;
    if (accepted)
        return true;
    logRefusal(url, reason);
    return false;
}

bool DWebEnginePage::takeRefusal()
{
    const bool refused = m_refused;
    // Cleared on reading, so one refusal explains one finished load and not the next.
    m_refused = false;
    return refused;
}

void DWebEnginePage::onFeaturePermissionRequested(const QUrl &securityOrigin, Feature feature)
{
    const bool granted = isFeatureGranted(securityOrigin, feature);
    if (!granted)
        LOG(WARNING) << "web feature " << static_cast<int>(feature) << " refused to "
                     << securityOrigin.toString().toStdString();
    // A denial has to be sent as well, or the page's request would stay unanswered.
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
    // Warnings end in the log; only errors go on to the view.
    if (level == ErrorMessageLevel)
        emit sigErrorLog(message);
}
