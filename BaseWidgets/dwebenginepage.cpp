#include "BaseWidgets/dwebenginepage.h"

#include <QUrl>

#include <glog/logging.h>

DWebEnginePage::DWebEnginePage(QObject *parent)
    : QWebEnginePage(parent)
{
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            &DWebEnginePage::onFeaturePermissionRequested);
}

bool DWebEnginePage::isFeatureGranted(Feature feature)
{
    switch (feature) {
    case MediaAudioCapture:
    case MediaVideoCapture:
    case MediaAudioVideoCapture:
        return true;
    default:
        return false;
    }
}

void DWebEnginePage::onFeaturePermissionRequested(const QUrl &securityOrigin, Feature feature)
{
    setFeaturePermission(securityOrigin, feature,
                         isFeatureGranted(feature) ? PermissionGrantedByUser
                                                   : PermissionDeniedByUser);
}

void DWebEnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                              const QString &message, int lineNumber,
                                              const QString &sourceID)
{
    if (level == InfoMessageLevel)
        return;
    LOG(ERROR) << "web console message:[" << static_cast<int>(level) << "][" << lineNumber << "]["
               << sourceID.toStdString() << "]" << message.toStdString();
    if (level == ErrorMessageLevel)
        emit sigErrorLog(message);
}
