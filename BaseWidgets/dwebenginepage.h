#pragma once

#include "BaseWidgets/basewidgets_global.h"

#include <QString>
#include <QWebEnginePage>

class QUrl;

// The page class of every web view of the client: grants the camera and the microphone
// without a prompt and refuses every other device or feature, and writes the page's
// console warnings and errors to the log.
class BASEWIDGETS_EXPORT DWebEnginePage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit DWebEnginePage(QObject *parent = nullptr);

    // Whether a page is given the feature it asks for.
    static bool isFeatureGranted(Feature feature);

signals:
    // A console message of the error level: its text.
    void sigErrorLog(const QString &message);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;

private:
    void onFeaturePermissionRequested(const QUrl &securityOrigin, Feature feature);
};
