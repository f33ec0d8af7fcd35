/*
 * Moves recorded sound from a Qt audio input into the voice feed and, where there is one, the
 * voice road. start picks a device and format and connects readyRead to takeSamples, which reduces
 * each batch to one channel and passes it on. The feed's captured flag follows the recording: set
 * once the device delivers a stream, cleared by stop. The feed must not be null; the road may be.
 */
#include "rtcmicrophonecapture.h"

#include "rtcaudiodevices.h"
#include "rtcvoicefeed.h"
#include "rtcvoiceroad.h"

#include <QAudioInput>
#include <QDebug>

#include <vector>

RtcMicrophoneCapture::RtcMicrophoneCapture(std::shared_ptr<RtcVoiceFeed> feed,
                                           std::shared_ptr<RtcVoiceRoad> road, QObject *parent)
    : QObject(parent)
    , m_feed(std::move(feed))
    , m_road(std::move(road))
{ }

RtcMicrophoneCapture::~RtcMicrophoneCapture()
{
    stop();
}

bool RtcMicrophoneCapture::start(const QString &microphoneId)
{
    // The id alone is not enough: stop leaves m_deviceId as it was, so m_input tells whether that
    // microphone is still recording.
    if (m_input && m_deviceId == microphoneId)
        return true;
    // Stopping before the checks means that each failure below leaves the feed marked as not
    // captured.
    stop();
    const QAudioDeviceInfo device = rtcAudioDevice(QAudio::AudioInput, microphoneId);
    if (device.isNull())
        return false;
    QAudioFormat format;
    if (!rtcVoiceFormatOf(device, &format)) {
        qWarning().noquote() << "media: the microphone" << microphoneId
                             << "cannot record 16-bit samples at the voice's rate; the "
                                "synthetic voice is sent";
        return false;
    }
    m_channels = qMax(1, format.channelCount());
    m_input = new QAudioInput(device, format, this);
    m_device = m_input->start();
    if (!m_device) {
        qWarning().noquote() << "media: the microphone" << microphoneId << "does not record";
        stop();
        return false;
    }
    connect(m_device, &QIODevice::readyRead, this, &RtcMicrophoneCapture::takeSamples);
    m_feed->setCaptured(true);
    if (m_road)
        m_road->restartMicrophone();
    m_deviceId = microphoneId;
    qInfo().noquote() << "media: the voice comes from the microphone" << microphoneId;
    return true;
}

void RtcMicrophoneCapture::stop()
{
    if (m_input) {
        m_input->stop();
        // The stream in m_device belongs to the input, so both pointers are cleared together.
        delete m_input;
        m_input = nullptr;
        m_device = nullptr;
    }
    m_feed->setCaptured(false);
}

void RtcMicrophoneCapture::takeSamples()
{
    if (!m_device)
        return;
    const QByteArray pcm = m_device->readAll();
    const auto *data = reinterpret_cast<const qint16 *>(pcm.constData());
    // The first channel of each frame is the voice.
    std::vector<qint16> voice(size_t(pcm.size() / 2 / m_channels));
    // With two channels, 640 bytes make 160 voice samples, taken from data[0], data[2], data[4]
    // and so on.
    for (size_t i = 0; i < voice.size(); ++i)
        voice[i] = data[i * size_t(m_channels)];
    m_feed->write(voice.data(), int(voice.size()));
    // Listened to on the road's thread, never here.
    if (m_road)
        m_road->hearMicrophone(voice.data(), int(voice.size()));
}
