#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtctypes.h"

#include <QObject>

#include <memory>
#include <mutex>

// Takes the frames the client composes itself into the engine's streams: channel type 1
// is the local recording stream (4 bytes a pixel in the memory order of a 32-bit ARGB
// QImage, rows one after another).  Any thread may deliver; the frame must not be
// written after it was handed over, since the task keeps the newest one per channel.
class ROOMCORE_EXPORT DeliverTask : public QObject
{
    Q_OBJECT
public:
    static DeliverTask *instance();

    // A null frame, or one whose data does not hold width * height * 4 bytes, is refused
    // (logged; neither kept nor signalled).
    void deliverFrame(rtc::FenzChannelType channel, std::shared_ptr<rtc::VideoFrame> frame);

    // The newest frame of a channel, or null.
    std::shared_ptr<const rtc::VideoFrame> latestFrame(rtc::FenzChannelType channel) const;

signals:
    // On the delivering thread, after the frame was taken.
    void sigFrameDelivered(rtc::FenzChannelType channel);

private:
    DeliverTask() = default;

    static constexpr int kChannels = 2;
    mutable std::mutex m_mutex;
    std::shared_ptr<const rtc::VideoFrame> m_latest[kChannels];
};
