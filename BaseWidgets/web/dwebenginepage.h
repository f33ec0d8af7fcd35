#pragma once

#include "BaseWidgets/dwebnavigationfilter.h"
#include "BaseWidgets/web/basewidgetsweb_global.h"

#include <QString>
#include <QWebEnginePage>

class QUrl;

// The page class of every web view of the client: grants the camera and the microphone
// without a prompt to pages of trusted origins only (DWebPagePolicy), refuses every other
// device or feature, goes only where its navigation filter lets it (DWebNavigationFilter,
// DWebPagePolicy's default one until the view gives its own), holds every request of the
// page to DWebRequestFilter, and writes the page's console warnings and errors to the log.
class BASEWIDGETSWEB_EXPORT DWebEnginePage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit DWebEnginePage(QObject *parent = nullptr);

    // Whether a page of that origin is given the feature it asks for.
    static bool isFeatureGranted(const QUrl &securityOrigin, Feature feature);

    // This page's own filter, in place of the default one.
    void setNavigationFilter(const DWebNavigationFilter &filter);
    const DWebNavigationFilter &navigationFilter() const { return m_filter; }
    // Loads the address when the filter lets the page go there; false, with the reason
    // logged, when not.
    bool open(const QUrl &url);
    // Whether the last navigation of the main frame was refused by the filter; the answer
    // is given once.
    bool takeRefusal();

signals:
    // A console message of the error level: its text.
    void sigErrorLog(const QString &message);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;

private:
    void onFeaturePermissionRequested(const QUrl &securityOrigin, Feature feature);

    DWebNavigationFilter m_filter;
    bool m_refused = false;
};
