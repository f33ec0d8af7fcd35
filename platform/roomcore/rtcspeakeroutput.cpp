/*
 * Plays the playout's mix on a chosen speaker, with QAudioOutput pulling the sound. Whenever the
 * output wants bytes it reads from a PlayoutSource, which takes one mono mix from the playout and
 * copies it into each channel. start marks the playout open before the pull begins; stop closes
 * it, and runs before a change of speaker and on destruction.
 */
#include "rtcspeakeroutput.h"

#include "rtcaudiodevices.h"
#include "rtcvoiceplayout.h"

#include <QAudioOutput>
#include <QDebug>
#include <QIODevice>

#include <vector>

namespace {

// What the speaker pulls: the playout's mix, as many samples as it asks for, copied into
// each of its channels.
class PlayoutSource : public QIODevice
{
public:
    PlayoutSource(std::shared_ptr<RtcVoicePlayout> playout, int channels)
        : m_playout(std::move(playout))
        , m_channels(channels)
    {
        open(QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Whole frames only, at two bytes a sample: 4098 bytes asked for in stereo give 1024
        // frames, and 4096 is returned.
        const int frames = int(maxSize / 2 / m_channels);
        std::vector<qint16> voice(static_cast<size_t>(frames));
        m_playout->mix(voice.data(), frames);
        auto *out = reinterpret_cast<qint16 *>(data);
        for (int i = 0; i < frames; ++i) {
            for (int c = 0; c < m_channels; ++c)
                out[i * m_channels + c] = voice[size_t(i)];
        }
        return qint64(frames) * 2 * m_channels;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const std::shared_ptr<RtcVoicePlayout> m_playout;
    const int m_channels;
};

} // namespace

RtcSpeakerOutput::RtcSpeakerOutput(std::shared_ptr<RtcVoicePlayout> playout, QObject *parent)
    : QObject(parent)
    , m_playout(std::move(playout))
{ }

RtcSpeakerOutput::~RtcSpeakerOutput()
{
    stop();
}

bool RtcSpeakerOutput::start(const QString &speakerId)
{
    if (m_output && m_deviceId == speakerId)
        return true;
    // The old output ends before the new device is looked up, so a start that fails leaves nothing
    // playing.
    stop();
    const QAudioDeviceInfo device = rtcAudioDevice(QAudio::AudioOutput, speakerId);
    if (device.isNull())
        return false;
    QAudioFormat format;
    if (!rtcVoiceFormatOf(device, &format)) {
        qWarning().noquote() << "media: the speaker" << speakerId
                             << "cannot play 16-bit samples at the voice's rate";
        return false;
    }
    m_source = new PlayoutSource(m_playout, qMax(1, format.channelCount()));
    m_output = new QAudioOutput(device, format, this);
    m_playout->setOpen(true);
    m_output->start(m_source);
    m_deviceId = speakerId;
    qInfo().noquote() << "media: the members' voices play on" << speakerId;
    return true;
}

void RtcSpeakerOutput::stop()
{
    m_playout->setOpen(false);
    if (m_output) {
        m_output->stop();
        delete m_output;
        m_output = nullptr;
    }
    // The source goes after the output that reads from it. Both pointers end null, so stop can run
    // again.
    delete m_source;
    m_source = nullptr;
}
