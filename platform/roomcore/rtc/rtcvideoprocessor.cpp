#include "rtcvideoprocessor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace {

// Posted to the processor: a frame came from another thread.
QEvent::Type frameNoticeEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// Posted to the processor as it moves to another thread: it runs on the new one.
QEvent::Type threadArrivalEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace

RtcVideoProcessor::RtcVideoProcessor(QObject *parent)
    : QObject(parent)
    , m_threadId(QThread::currentThreadId())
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
    std::shared_ptr<const FrameIntake> intake;
    {
        std::lock_guard<std::mutex> guard(m_intakeMutex);
        intake = m_intake;
    }
    if (intake && *intake) {
        (*intake)(std::move(frame));
        return;
    }
    takeFrame(std::move(frame));
}

void RtcVideoProcessor::takeFrame(QImage frame)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_frame.swap(frame);
        ++m_frames;
    }
    // The frame replaced is released here, outside the lock.

    // The caller is told apart by its native id alone: asking Qt for the caller's QThread
    // (QThread::currentThread(), QMetaObject::invokeMethod) makes Qt adopt a native thread
    // and keep data for it until the thread ends, and GStreamer's pooled threads may end at
    // exit after QtCore has gone, leaving that data behind.
    if (QThread::currentThreadId() == m_threadId.load()) {
        emit sigVideoFrame();
        return;
    }
    // From another thread the notice is emitted on this object's thread, where the viewers
    // live: a queued connection emitted from here while its viewer is deleted leaks the
    // viewer's slot in Qt 5.  One notice stands for every frame that comes before it runs;
    // a viewer only shows the newest one.  Posting an event does not adopt the caller.
    if (m_noticePending.exchange(true))
        return;
    QCoreApplication::postEvent(this, new QEvent(frameNoticeEvent()));
}

bool RtcVideoProcessor::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == frameNoticeEvent()) {
        m_noticePending = false;
        emit sigVideoFrame();
        return true;
    }
    if (type == threadArrivalEvent()) {
        m_threadId = QThread::currentThreadId();
        return true;
    }
    if (type == QEvent::ThreadChange) {
        // Sent on the old thread just before the move.  The event posted here moves along
        // with the object and tells it its new thread; until it runs, every frame's notice
        // is queued.
        m_threadId = nullptr;
        QCoreApplication::postEvent(this, new QEvent(threadArrivalEvent()));
    }
    return QObject::event(event);
}

quint64 RtcVideoProcessor::frameCount() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_frames;
}

void RtcVideoProcessor::setFrameIntake(FrameIntake intake)
{
    auto shared = intake ? std::make_shared<const FrameIntake>(std::move(intake)) : nullptr;
    std::lock_guard<std::mutex> guard(m_intakeMutex);
    m_intake = std::move(shared);
}
