/*
 * Ties a playout to one audio output at a time. start() builds a feed in the device's format and
 * lets the output pull from it; stop() undoes this, and a change of speaker or road goes through a
 * full stop and start because the feed is given its road and channel count when it is made.
 */
#include "rtcspeakeroutput.h"

#include "rtcaudiodevices.h"
#include "rtcspeakerfeed.h"
#include "rtcvoiceplayout.h"
#include "rtcvoiceroad.h"

#include <QAudioOutput>
#include <QDebug>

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
    // The old speaker stops before the new one is examined, so a start that fails leaves nothing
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
    m_source = new RtcSpeakerFeed(m_playout, m_road, format.channelCount());
    m_output = new QAudioOutput(device, format, this);
    // The playout is opened and its voices are placed before the output starts to pull from the
    // feed.
    m_playout->setOpen(true);
    if (m_road)
        m_road->placeVoices(m_playout);
    m_output->start(m_source);
    m_deviceId = speakerId;
    qInfo().noquote() << "media: the members' voices play on" << speakerId;
    if (m_road)
        qInfo() << "media: the members' voices are placed around the listener";
    return true;
}

void RtcSpeakerOutput::placeVoices(std::shared_ptr<RtcVoiceRoad> road)
{
    if (road == m_road)
        return;
    // Between stop() and start() the road changes, so the old road is told to stop placing and the
    // new feed gets the new road.
    const QString playing = m_output ? m_deviceId : QString();
    stop();
    m_road = std::move(road);
    if (!playing.isEmpty())
        start(playing);
}

void RtcSpeakerOutput::stop()
{
    m_playout->setOpen(false);
    if (m_road)
        m_road->stopPlacing(m_playout);
    if (m_output) {
        // The output goes before m_source, which it reads from.
        m_output->stop();
        delete m_output;
        m_output = nullptr;
    }
    delete m_source;
    m_source = nullptr;
}
