#pragma once

#include "roomcore/rtcdeviceinfo.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// What a finished device check sends to the class server.
struct DeviceCheckReport
{
    bool speakerPassed = false;
    bool microphonePassed = false;
    bool cameraPassed = false;
    QVector<RtcDeviceInfo> speakers;
    QVector<RtcDeviceInfo> microphones;
    QVector<RtcDeviceInfo> cameras;
    QString speakerId;
    QString microphoneId;
    QString cameraId;
    QString cpu;
    float totalMemoryGb = 0.0f; // 0 or less: the size could not be read
    QString version;
};

// The request body: compact JSON, keys in ascending order.
QByteArray deviceCheckReportBody(const DeviceCheckReport &report);
// "16G" for 15.6 GiB (whole GiB rounded up); "unknown" when the size could not be read.
QString deviceCheckMemoryText(float totalMemoryGb);
// A machine whose memory is known to be 4 GiB or less.
bool isLowMemoryDevice(float totalMemoryGb);

enum class DeviceCheckReply {
    Accepted, // a JSON object with "code" 200
    Refused, // a JSON object with another code (or none)
    Unreadable, // not a JSON object
};
DeviceCheckReply parseDeviceCheckReply(const QByteArray &body);
