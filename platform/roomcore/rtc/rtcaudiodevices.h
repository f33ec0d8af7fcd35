#pragma once

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QString>

// The machine's audio devices as the engine opens them: 16-bit mono PCM at
// kRtcTestSampleRateHz, the format of the voice the connections send and receive.
QAudioFormat rtcVoiceFormat();
// The machine's device of that name, or a null device when it has none.
QAudioDeviceInfo rtcAudioDevice(QAudio::Mode mode, const QString &id);
// The format the engine opens the device in: the voice's format where the device takes it,
// else the nearest it offers.  False when that is not 16-bit samples at the voice's rate
// (the engine cannot use the device then).
bool rtcVoiceFormatOf(const QAudioDeviceInfo &device, QAudioFormat *format);
