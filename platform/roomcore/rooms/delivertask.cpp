/*
 * Checks each composed frame, keeps the newest one per slot under a mutex and then signals its
 * channel.
 */
#include "delivertask.h"

#include <QDebug>

namespace {

// Every channel other than FenzChannelRecord shares slot 0.
int slot(rtc::FenzChannelType channel)
{
    return channel == rtc::FenzChannelRecord ? 1 : 0;
}

} // namespace

DeliverTask *DeliverTask::instance()
{
    static DeliverTask task;
    return &task;
}

void DeliverTask::deliverFrame(rtc::FenzChannelType channel, std::shared_ptr<rtc::VideoFrame> frame)
{
    if (!frame || frame->width <= 0 || frame->height <= 0
        || frame->data.size() != size_t(frame->width) * size_t(frame->height) * 4) {
        qWarning().noquote() << "[DeliverTask] frame refused on channel" << int(channel);
        return;
    }
    {
        // The lock ends with this block, before the signal, so a directly connected slot can call
        // latestFrame without deadlock.
        std::lock_guard<std::mutex> guard(m_mutex);
        m_latest[slot(channel)] = std::move(frame);
    }
    emit sigFrameDelivered(channel);
}

std::shared_ptr<const rtc::VideoFrame> DeliverTask::latestFrame(rtc::FenzChannelType channel) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_latest[slot(channel)];
}
