/*
 * Plays a test sound in one of two ways: a speaker the machine has gets the file through
 * QMediaPlayer, any other id gets a generated tone that a timer writes in chunks to a sink that
 * drops it. stop() and isPlaying() cover both ways, and start() stops whatever runs before it
 * chooses.
 */
#include "rtcspeakertest.h"

#include "rtcaudiodevices.h"
#include "rtcaudiolevel.h"

#include <QAudioDeviceInfo>
#include <QDebug>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace {

constexpr int kToneChunkMs = 20;

// Where the synthetic speaker's samples go: taken and dropped.
class NullAudioSink : public QIODevice
{
public:
    NullAudioSink() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 length) override { return length; }
};

} // namespace

RtcSpeakerTest::RtcSpeakerTest(QObject *parent)
    : QObject(parent)
{
    m_toneTimer.setInterval(kToneChunkMs);
    connect(&m_toneTimer, &QTimer::timeout, this, &RtcSpeakerTest::feedTone);
}

RtcSpeakerTest::~RtcSpeakerTest()
{
    stop();
    delete m_sink;
}

bool RtcSpeakerTest::isSystemSpeaker(const QString &speakerId)
{
    return !rtcAudioDevice(QAudio::AudioOutput, speakerId).isNull();
}

bool RtcSpeakerTest::start(const QString &speakerId, const QString &filePath, float volume)
{
    stop();
    // Checked for the synthetic speaker too, although its tone does not read the file.
    if (!QFileInfo(filePath).isFile()) {
        qWarning().noquote() << "speaker test: no sound file" << filePath;
        return false;
    }
    // Kept between 0 and 1: the player gets it as a percentage (0.5 becomes 50), and feedTone()
    // multiplies samples by it, where a larger factor could leave the 16-bit range.
    m_volume = qBound(0.0f, volume, 1.0f);
    if (isSystemSpeaker(speakerId)) {
        if (!m_player)
            m_player = new QMediaPlayer(this);
        m_player->setMedia(QUrl::fromLocalFile(filePath));
        m_player->setVolume(int(m_volume * 100.0f));
        m_player->play();
        return true;
    }
    if (!m_sink)
        m_sink = new NullAudioSink;
    // The tone begins again from its first sample, while m_bytesPlayed keeps adding up over the
    // tests.
    m_toneIndex = 0;
    m_toneTimer.start();
    return true;
}

void RtcSpeakerTest::stop()
{
    m_toneTimer.stop();
    if (m_player)
        m_player->stop();
}

bool RtcSpeakerTest::isPlaying() const
{
    if (m_toneTimer.isActive())
        return true;
    return m_player && m_player->state() == QMediaPlayer::PlayingState;
}

void RtcSpeakerTest::feedTone()
{
    // Both figures count samples, not bytes; at 16000 Hz, say, a 20 ms chunk would be 320 samples,
    // or 640 bytes.
    const qint64 length = qint64(kRtcTestSampleRateHz) * kRtcTestToneMs / 1000;
    const qint64 chunk = qint64(kRtcTestSampleRateHz) * kToneChunkMs / 1000;
    QByteArray pcm;
    pcm.reserve(int(chunk * 2));
    // m_toneIndex carries on from one timeout to the next, and the last chunk is shorter when the
    // tone does not divide evenly.
    for (qint64 i = 0; i < chunk && m_toneIndex < length; ++i, ++m_toneIndex) {
        const qint16 sample = qint16(rtcTestToneSample(m_toneIndex) * m_volume);
        pcm.append(reinterpret_cast<const char *>(&sample), sizeof(sample));
    }
    m_bytesPlayed += m_sink->write(pcm);
    // Stopping the timer here is what makes isPlaying() answer false once the tone is through.
    if (m_toneIndex >= length)
        m_toneTimer.stop();
}
