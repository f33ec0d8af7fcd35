#pragma once

#include "roomcore/rtctypes.h"

#include <QMetaObject>

#include <atomic>

// Counts the frames DeliverTask takes, per channel, from any delivering thread, for as
// long as it lives: what the engine's streams were given.
class DeliveredFrames
{
public:
    DeliveredFrames();
    ~DeliveredFrames();
    DeliveredFrames(const DeliveredFrames &) = delete;
    DeliveredFrames &operator=(const DeliveredFrames &) = delete;

    quint64 count(rtc::FenzChannelType channel) const;

private:
    std::atomic<quint64> m_record { 0 };
    std::atomic<quint64> m_other { 0 };
    QMetaObject::Connection m_connection;
};
