/*
 * Turns a finished device check into the JSON text of its upload and sorts the server's answer
 * into three outcomes. The functions keep no state: the body is derived from the report alone,
 * with nameOf supplying device names and deviceCheckMemoryText the memory size.
 */
#include "Dialogs/SettingDialog/devicecheckreport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Returns the name of the first device with this id. With no match the name is empty, while the
// report still carries the id itself.
QString nameOf(const QVector<RtcDeviceInfo> &devices, const QString &id)
{
    for (const RtcDeviceInfo &device : devices) {
        if (device.id == id)
            return device.name;
    }
    return QString();
}

} // namespace

QString deviceCheckMemoryText(float totalMemoryGb)
{
    // The negated comparison also catches NaN, which a test for "<= 0" would let through.
    if (!(totalMemoryGb > 0.0f))
        return QStringLiteral("unknown");
    // A whole number stays as it is and a fraction goes up: 8.0 and 7.9 both give "8G".
    return QStringLiteral("%1G").arg(std::ceil(double(totalMemoryGb)), 0, 'g', -1);
}

bool isLowMemoryDevice(float totalMemoryGb)
{
    // An unreadable size does not count as low. The limit is tested on the exact value, not the
    // rounded text: 4.0 is low, 4.1 is not.
    return totalMemoryGb > 0.0f && totalMemoryGb <= 4.0f;
}

QByteArray deviceCheckReportBody(const DeviceCheckReport &report)
{
    QJsonObject devices;
    devices.insert(QStringLiteral("speaker"), report.speakerPassed);
    devices.insert(QStringLiteral("speakerName"), nameOf(report.speakers, report.speakerId));
    devices.insert(QStringLiteral("speakerId"), report.speakerId);
    devices.insert(QStringLiteral("microphone"), report.microphonePassed);
    devices.insert(QStringLiteral("microphoneName"),
                   nameOf(report.microphones, report.microphoneId));
    devices.insert(QStringLiteral("microphoneId"), report.microphoneId);
    devices.insert(QStringLiteral("camera"), report.cameraPassed);
    devices.insert(QStringLiteral("cameraName"), nameOf(report.cameras, report.cameraId));
    devices.insert(QStringLiteral("cameraId"), report.cameraId);
    QJsonObject systemInfo;
    systemInfo.insert(QStringLiteral("cpu"), report.cpu);
    systemInfo.insert(QStringLiteral("memory"), deviceCheckMemoryText(report.totalMemoryGb));
    systemInfo.insert(QStringLiteral("version"), report.version);
    QJsonObject detail;
    detail.insert(QStringLiteral("devices"), devices);
    detail.insert(QStringLiteral("systemInfo"), systemInfo);
    QJsonObject body;
    body.insert(QStringLiteral("success"),
                report.speakerPassed && report.microphonePassed && report.cameraPassed);
    body.insert(QStringLiteral("detail"), detail);
    // QJsonObject keeps its keys sorted, so the text has them in ascending order.
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

DeviceCheckReply parseDeviceCheckReply(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Valid JSON of another shape, such as an array, is unreadable too.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return DeviceCheckReply::Unreadable;
    // toInt() yields 0 when "code" is absent or not a number, so the string "200" is refused.
    return document.object().value(QStringLiteral("code")).toInt() == 200
        ? DeviceCheckReply::Accepted
        : DeviceCheckReply::Refused;
}
