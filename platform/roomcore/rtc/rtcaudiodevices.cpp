/*
 * Describes the voice format, looks a device up by its exact name and settles the format to open
 * it in.
 */
#include "rtcaudiodevices.h"

#include "rtcaudiolevel.h"

QAudioFormat rtcVoiceFormat()
{
    QAudioFormat format;
    format.setSampleRate(kRtcTestSampleRateHz);
    format.setChannelCount(1);
    format.setSampleSize(16);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setCodec(QStringLiteral("audio/pcm"));
    return format;
}

QAudioDeviceInfo rtcAudioDevice(QAudio::Mode mode, const QString &id)
{
    if (id.isEmpty())
        return QAudioDeviceInfo();
    for (const QAudioDeviceInfo &device : QAudioDeviceInfo::availableDevices(mode)) {
        if (device.deviceName() == id)
            return device;
    }
    return QAudioDeviceInfo();
}

bool rtcVoiceFormatOf(const QAudioDeviceInfo &device, QAudioFormat *format)
{
    const QAudioFormat voice = rtcVoiceFormat();
    *format = device.isFormatSupported(voice) ? voice : device.nearestFormat(voice);
    // The channel count is not checked: a nearest format with two channels passes, so callers must
    // go by the channelCount they get. *format is filled in even when the answer is false.
    return format->sampleSize() == 16 && format->sampleType() == QAudioFormat::SignedInt
        && format->sampleRate() == voice.sampleRate();
}
