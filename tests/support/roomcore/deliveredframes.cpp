/*
 * Counts over a direct connection, so the atomics rise in the emitting thread itself. The record
 * channel has its own counter; the other channels share one.
 */
#include "deliveredframes.h"

#include "roomcore/delivertask.h"

#include <QObject>

DeliveredFrames::DeliveredFrames()
{
    DeliverTask *task = DeliverTask::instance();
    m_connection = QObject::connect(
        task, &DeliverTask::sigFrameDelivered, task,
        [this](rtc::FenzChannelType channel) {
            ++(channel == rtc::FenzChannelRecord ? m_record : m_other);
        },
        Qt::DirectConnection);
}

DeliveredFrames::~DeliveredFrames()
{
    // The connection's context is the task, not this object, so it would outlive the captured
    // pointer.
    QObject::disconnect(m_connection);
}

quint64 DeliveredFrames::count(rtc::FenzChannelType channel) const
{
    return channel == rtc::FenzChannelRecord ? m_record.load() : m_other.load();
}
