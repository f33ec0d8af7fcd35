/*
 * Receives calls from the web page, checks the shape of each message and passes on the ones that
 * are well formed. A file to open goes to the cloud file manager, while close requests and upload
 * reports become signals for the dialog that owns the view. A malformed message is dropped, and
 * the page gets no answer about it.
 */
#include "Dialogs/CloudDiskDialog/clouddiskjsbridge.h"

#include "BaseWidgets/dwebengineview.h"
#include "app/Util/commonhelper.h"
#include "roomcore/teachercloudpptmanager.h"

#include <QJsonObject>
#include <QJsonValue>

#include <glog/logging.h>

namespace {

// A whole number, or -1 when the value is absent, null or anything else.
int wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return -1;
    const double number = value.toDouble();
    // The cast drops a fraction, so a changed value gives it away: 3.0 passes as 3, while 3.5
    // becomes 3 and is refused.
    if (number != static_cast<double>(static_cast<int>(number)))
        return -1;
    return static_cast<int>(number);
}

} // namespace

CloudDiskJsBridge::CloudDiskJsBridge(DWebEngineView *view)
    : QObject(view)
{
    installWebChannelScript(view);
}

void CloudDiskJsBridge::openCloudFile(const QVariant &value)
{
    LOG(INFO) << "openCloudFile";
    QJsonObject object;
    if (!pageMessageObject(value, &object)) {
        LOG(ERROR) << "openCloudFile failed! not a JSON object";
        return;
    }
    const int openWay = wholeNumber(object.value(QStringLiteral("openWay")));
    const int id = wholeNumber(object.value(QStringLiteral("id")));
    const QString name = object.value(QStringLiteral("name")).toString();
    const QString url = object.value(QStringLiteral("url")).toString();
    // Since -1 marks a bad number, negative values are refused as well, while 0 is accepted. A
    // name or url that is not a string reads as empty and fails here too.
    if (openWay < 0 || id < 0 || name.isEmpty() || url.isEmpty()) {
        LOG(ERROR) << "openCloudFile failed!";
        return;
    }
    if (!isWebAddress(url)) {
        LOG(ERROR) << "openCloudFile failed! not a web address: " << url.toStdString();
        return;
    }
    TeacherCloudPPTManager::instance()->openCloudFile(name, url, id, openWay);
}

void CloudDiskJsBridge::closeCloudDialog()
{
    LOG(INFO) << "closeCloudDialog";
    emit closeCloudDlgSig();
}

void CloudDiskJsBridge::cloudStateChange(const QVariant &value)
{
    QJsonObject object;
    if (!pageMessageObject(value, &object)) {
        LOG(WARNING) << "cloudStateChange ignored: not a JSON object";
        return;
    }
    // A message without this key is no error and leaves the last reported state as it was.
    if (!object.contains(QStringLiteral("uploadState")))
        return;
    const QJsonValue state = object.value(QStringLiteral("uploadState"));
    // Checked because toBool() gives false for anything that is not a boolean: a 1 or "true" would
    // otherwise be reported as a finished upload, and the dialog would close without asking.
    if (!state.isBool()) {
        LOG(WARNING) << "cloudStateChange ignored: uploadState is not true or false";
        return;
    }
    LOG(INFO) << "cloudStateChange to:" << state.toBool();
    emit sigCloudStateChange(state.toBool());
}
