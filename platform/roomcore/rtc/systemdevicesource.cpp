/*
 * Lists the system's cameras, microphones and speakers through Qt Multimedia. devices picks the
 * lister for the kind and passes its result through orSynthetic, so each known kind yields at
 * least one entry. Both listers put the system's default device first, which lets a caller take
 * the first entry as the preferred one. Nothing is cached: each call asks Qt again.
 */
#include "systemdevicesource.h"

#include <QAudioDeviceInfo>
#include <QCameraInfo>

namespace {

QVector<RtcDeviceInfo> cameras()
{
    QVector<RtcDeviceInfo> list;
    const QCameraInfo preferred = QCameraInfo::defaultCamera();
    for (const QCameraInfo &camera : QCameraInfo::availableCameras()) {
        RtcDeviceInfo device { camera.description(), camera.deviceName(), {}, {} };
        // Some cameras may come without a description; the id then serves as the name, so the
        // entry is not blank.
        if (device.name.isEmpty())
            device.name = device.id;
        // Prepending moves only the default and keeps the others in order: A, B, C with B as
        // default becomes B, A, C.
        if (camera == preferred)
            list.prepend(device);
        else
            list.append(device);
    }
    return list;
}

QVector<RtcDeviceInfo> audioDevices(QAudio::Mode mode)
{
    const QAudioDeviceInfo preferred = mode == QAudio::AudioInput
        ? QAudioDeviceInfo::defaultInputDevice()
        : QAudioDeviceInfo::defaultOutputDevice();
    QVector<RtcDeviceInfo> list;
    for (const QAudioDeviceInfo &audio : QAudioDeviceInfo::availableDevices(mode)) {
        // ALSA's "null" device swallows everything: not a device to offer.
        if (audio.isNull() || audio.deviceName() == QLatin1String("null"))
            continue;
        // The device name fills both name and id, as it is also what identifies the default below.
        const RtcDeviceInfo device { audio.deviceName(), audio.deviceName(), {}, {} };
        // Without a default device nothing is moved and the system's order stands.
        if (!preferred.isNull() && audio.deviceName() == preferred.deviceName())
            list.prepend(device);
        else
            list.append(device);
    }
    return list;
}

} // namespace

QVector<RtcDeviceInfo> SystemDeviceSource::devices(Kind kind) const
{
    switch (kind) {
    case Camera:
        return orSynthetic(kind, cameras());
    case Microphone:
        return orSynthetic(kind, audioDevices(QAudio::AudioInput));
    case Speaker:
        return orSynthetic(kind, audioDevices(QAudio::AudioOutput));
    }
    return {};
}

RtcDeviceInfo SystemDeviceSource::syntheticDevice(Kind kind)
{
    switch (kind) {
    case Camera:
        return { QStringLiteral("Synthetic camera"), QStringLiteral("synthetic-camera"), {}, {} };
    case Microphone:
        return {
            QStringLiteral("Synthetic microphone"), QStringLiteral("synthetic-microphone"), {}, {}
        };
    case Speaker:
        return { QStringLiteral("Synthetic speaker"), QStringLiteral("synthetic-speaker"), {}, {} };
    }
    return {};
}

// Judges the list after filtering: a machine whose only output is ALSA's "null" device arrives
// here empty and gets the synthetic speaker.
QVector<RtcDeviceInfo> SystemDeviceSource::orSynthetic(Kind kind,
                                                       const QVector<RtcDeviceInfo> &found)
{
    return found.isEmpty() ? QVector<RtcDeviceInfo> { syntheticDevice(kind) } : found;
}
