#include "rtcvideoprocessor.h"

RtcVideoProcessor::RtcVideoProcessor(QObject *parent)
    : QObject(parent)
{ }

RtcVideoProcessor::AutoLockBuffer RtcVideoProcessor::getAutoLockBuffer()
{
    AutoLockBuffer buffer;
    buffer.lock = std::unique_lock<std::mutex>(m_mutex);
    buffer.image = m_frame.isNull() ? nullptr : &m_frame;
    return buffer;
}

void RtcVideoProcessor::deliverFrame(QImage frame)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_frame.swap(frame);
        ++m_frames;
    }
    // The frame replaced is released here, outside the lock.
    emit sigVideoFrame();
}

quint64 RtcVideoProcessor::frameCount() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_frames;
}
