#pragma once

#include "BaseWidgets/basewidgets_global.h"

#include <QString>
#include <QStringList>
#include <QWebEnginePage>

class QUrl;

// The page class of every web view of the client: grants the camera and the microphone
// without a prompt to pages of trusted origins only, refuses every other device or feature,
// and writes the page's console warnings and errors to the log.
class BASEWIDGETS_EXPORT DWebEnginePage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit DWebEnginePage(QObject *parent = nullptr);

    // Hosts whose pages may capture (each with its subdomains, over https); the client
    // sets its own services' hosts.  Local pages (file, qrc) are always trusted.
    static void setTrustedHosts(const QStringList &hosts);
    static QStringList trustedHosts();
    static bool isTrustedOrigin(const QUrl &securityOrigin);
    // Whether a page of that origin is given the feature it asks for.
    static bool isFeatureGranted(const QUrl &securityOrigin, Feature feature);

signals:
    // A console message of the error level: its text.
    void sigErrorLog(const QString &message);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;

private:
    void onFeaturePermissionRequested(const QUrl &securityOrigin, Feature feature);
};
