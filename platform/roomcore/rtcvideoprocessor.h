#pragma once

#include "roomcore/roomcore_global.h"

#include <QImage>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// The latest decoded video frame of one member, as the engine hands it over.  The
// engine's thread calls deliverFrame; a reader on any thread holds the frame with
// getAutoLockBuffer, and while that buffer lives the engine cannot replace the frame.
class ROOMCORE_EXPORT RtcVideoProcessor : public QObject
{
    Q_OBJECT
public:
    // The frame under the processor's lock: image is null when no frame came yet.
    struct AutoLockBuffer
    {
        QImage *image = nullptr;
        std::unique_lock<std::mutex> lock;
    };

    explicit RtcVideoProcessor(QObject *parent = nullptr);

    AutoLockBuffer getAutoLockBuffer();
    // Takes the frame as the latest one, then emits sigVideoFrame: at once when called on
    // this object's thread, else queued to that thread.  Any thread may call it, a native
    // one included: Qt is never asked about the caller, so it does not adopt the thread.
    void deliverFrame(QImage frame);
    // Frames delivered so far.
    quint64 frameCount() const;

    // What becomes of each frame before it is taken (the local camera's virtual
    // background): run on the delivering thread, outside the frame's lock, for every
    // frame delivered after it is set.  Null takes frames as they come.
    using FrameFilter = std::function<QImage(const QImage &)>;
    void setFrameFilter(FrameFilter filter);

signals:
    // Always on this object's thread.
    void sigVideoFrame();

protected:
    bool event(QEvent *event) override;

private:
    // The native id of this object's thread (null while it moves to another): the
    // delivering thread is compared with it.
    std::atomic<Qt::HANDLE> m_threadId;
    mutable std::mutex m_mutex;
    QImage m_frame;
    mutable std::mutex m_filterMutex;
    std::shared_ptr<const FrameFilter> m_filter;
    quint64 m_frames = 0;
    std::atomic<bool> m_noticePending { false };
};
