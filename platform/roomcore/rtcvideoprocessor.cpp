#include "rtcvideoprocessor.h"

#include <QThread>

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
    std::shared_ptr<const FrameFilter> filter;
    {
        std::lock_guard<std::mutex> guard(m_filterMutex);
        filter = m_filter;
    }
    if (filter && *filter)
        frame = (*filter)(frame);
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_frame.swap(frame);
        ++m_frames;
    }
    // The frame replaced is released here, outside the lock.
    if (QThread::currentThread() == thread()) {
        emit sigVideoFrame();
        return;
    }
    // From another thread the notice is emitted on this object's thread, where the viewers
    // live: a queued connection emitted from here while its viewer is deleted leaks the
    // viewer's slot in Qt 5.  One notice stands for every frame that comes before it runs;
    // a viewer only shows the newest one.
    if (m_noticePending.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_noticePending = false;
            emit sigVideoFrame();
        },
        Qt::QueuedConnection);
}

quint64 RtcVideoProcessor::frameCount() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_frames;
}

void RtcVideoProcessor::setFrameFilter(FrameFilter filter)
{
    auto shared = filter ? std::make_shared<const FrameFilter>(std::move(filter)) : nullptr;
    std::lock_guard<std::mutex> guard(m_filterMutex);
    m_filter = std::move(shared);
}
