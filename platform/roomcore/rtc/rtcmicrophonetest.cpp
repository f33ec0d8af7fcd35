/*
 * Reports the level of a chosen microphone on a timer, from recorded or generated samples. start
 * decides the source once and keeps it in m_system; each timeout then has measure collect a batch,
 * compute its level and emit it. stop ends the timer and releases the input, and start calls it
 * first, so a test can be restarted on another microphone without stopping it by hand.
 */
#include "rtcmicrophonetest.h"

#include "rtcaudiodevices.h"
#include "rtcaudiolevel.h"

#include <QAudioInput>
#include <QDebug>

#include <vector>

RtcMicrophoneTest::RtcMicrophoneTest(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &RtcMicrophoneTest::measure);
}

RtcMicrophoneTest::~RtcMicrophoneTest()
{
    stop();
}

bool RtcMicrophoneTest::isSystemMicrophone(const QString &microphoneId)
{
    return !rtcAudioDevice(QAudio::AudioInput, microphoneId).isNull();
}

void RtcMicrophoneTest::start(const QString &microphoneId)
{
    stop();
    const QAudioDeviceInfo device = rtcAudioDevice(QAudio::AudioInput, microphoneId);
    if (!device.isNull()) {
        QAudioFormat format = rtcVoiceFormat();
        if (!device.isFormatSupported(format))
            format = device.nearestFormat(format);
        // Set before the format is checked, so a machine microphone that cannot be recorded
        // reports silence instead of falling back to the synthetic voice, which would make it seem
        // to work.
        m_system = true;
        if (format.sampleSize() != 16 || format.sampleType() != QAudioFormat::SignedInt) {
            // Measured as silence: a microphone the engine cannot record fails its test.
            qWarning().noquote() << "microphone test: no 16-bit format on" << microphoneId;
        } else {
            m_input = new QAudioInput(device, format, this);
            m_inputDevice = m_input->start();
        }
    }
    // The synthetic voice begins again from its first sample with each test.
    m_voiceIndex = 0;
    m_timer.start();
}

void RtcMicrophoneTest::stop()
{
    m_timer.stop();
    m_system = false;
    if (m_input) {
        m_input->stop();
        delete m_input;
        m_input = nullptr;
        m_inputDevice = nullptr;
    }
}

void RtcMicrophoneTest::measure()
{
    if (m_system) {
        // A microphone of the machine: what it recorded since the last measure (a
        // microphone that fails to record reports silence).
        const QByteArray pcm = m_inputDevice ? m_inputDevice->readAll() : QByteArray();
        const int channels = m_input ? qMax(1, m_input->format().channelCount()) : 1;
        const int count = pcm.size() / 2;
        // Only whole frames count: 10 samples of a three-channel input give 3 values, and the last
        // sample is left out.
        std::vector<qint16> samples(size_t(count / channels));
        const auto *data = reinterpret_cast<const qint16 *>(pcm.constData());
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = data[i * size_t(channels)];
        emit sigLevel(rtcAudioLevel(samples.data(), int(samples.size())));
        return;
    }
    // One interval's worth of samples: at a rate of 16000 Hz, 100 ms gives 1600.
    const int count = kRtcTestSampleRateHz * kIntervalMs / 1000;
    std::vector<qint16> samples(size_t(count), 0);
    // The index runs on from one measure to the next, so the batches join into one continuous
    // voice.
    for (int i = 0; i < count; ++i)
        samples[size_t(i)] = rtcSyntheticVoiceSample(m_voiceIndex++);
    emit sigLevel(rtcAudioLevel(samples.data(), count));
}
