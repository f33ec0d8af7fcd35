#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtcvoicefeed.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

// The level of what the local member sends (the voice feed: the microphone or the synthetic
// voice, with the music mixed in), as the engine reports it for the local member: every
// kIntervalMs the loudest of the samples sent since the last report, on rtcAudioLevel's scale.
// It reads the feed at the pace of a clock, as a connection does.
class ROOMCORE_EXPORT RtcVoiceMeter : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 100;

    explicit RtcVoiceMeter(std::shared_ptr<const RtcVoiceFeed> feed, QObject *parent = nullptr);

    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

signals:
    void level(int level);

private:
    void measure();

    const std::shared_ptr<const RtcVoiceFeed> m_feed;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_samplesRead = 0;
    RtcVoiceFeed::Reader m_reader;
};
