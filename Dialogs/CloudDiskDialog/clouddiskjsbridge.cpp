#include "Dialogs/CloudDiskDialog/clouddiskjsbridge.h"

#include "BaseWidgets/dwebengineview.h"
#include "app/Util/commonhelper.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <glog/logging.h>

namespace {

// The page's message as a JSON object: sent as an object, or as its JSON text.
bool toObject(const QVariant &value, QJsonObject *object)
{
    if (value.userType() == QMetaType::QJsonObject) {
        *object = value.toJsonObject();
        return true;
    }
    if (value.userType() == QMetaType::QVariantMap) {
        *object = QJsonObject::fromVariantMap(value.toMap());
        return true;
    }
    if (value.userType() == QMetaType::QString) {
        const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8());
        if (document.isObject()) {
            *object = document.object();
            return true;
        }
    }
    return false;
}

} // namespace

CloudDiskJsBridge::CloudDiskJsBridge(DWebEngineView *view)
    : QObject(view)
{
    installWebChannelScript(view);
}

void CloudDiskJsBridge::closeCloudDialog()
{
    LOG(INFO) << "closeCloudDialog";
    emit closeCloudDlgSig();
}

void CloudDiskJsBridge::cloudStateChange(const QVariant &value)
{
    QJsonObject object;
    if (!toObject(value, &object)) {
        LOG(WARNING) << "cloudStateChange ignored: not a JSON object";
        return;
    }
    if (!object.contains(QStringLiteral("uploadState")))
        return;
    const QJsonValue state = object.value(QStringLiteral("uploadState"));
    if (!state.isBool()) {
        LOG(WARNING) << "cloudStateChange ignored: uploadState is not true or false";
        return;
    }
    LOG(INFO) << "cloudStateChange to:" << state.toBool();
    emit sigCloudStateChange(state.toBool());
}
