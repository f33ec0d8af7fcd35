#include "rtcvoicemeter.h"

#include "rtcaudiolevel.h"

#include <array>

namespace {

// Read as the connections read: 20 ms at a time.
constexpr int kBlockSamples = kRtcTestSampleRateHz / 50;

} // namespace

RtcVoiceMeter::RtcVoiceMeter(std::shared_ptr<const RtcVoiceFeed> feed, QObject *parent)
    : QObject(parent)
    , m_feed(std::move(feed))
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &RtcVoiceMeter::measure);
}

void RtcVoiceMeter::start()
{
    if (m_timer.isActive())
        return;
    m_reader = RtcVoiceFeed::Reader();
    m_samplesRead = 0;
    m_clock.start();
    m_timer.start();
}

void RtcVoiceMeter::stop()
{
    m_timer.stop();
}

void RtcVoiceMeter::measure()
{
    const qint64 due = m_clock.elapsed() * kRtcTestSampleRateHz / 1000;
    // A meter held up (a busy event loop) measures the newest part only.
    m_samplesRead = qMax(m_samplesRead, due - RtcVoiceFeed::kMostLagSamples / 2);
    std::array<qint16, kBlockSamples> block {};
    int loudest = 0;
    while (due - m_samplesRead >= kBlockSamples) {
        const qint64 before = m_reader.cursor;
        block.fill(0);
        m_feed->read(m_reader, block.data(), kBlockSamples);
        loudest = qMax(loudest, rtcAudioLevel(block.data(), kBlockSamples));
        // The microphone has not caught up: the rest comes with the next report.
        if (m_reader.cursor == before)
            break;
        m_samplesRead += kBlockSamples;
    }
    emit level(loudest);
}
