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
    // A new frame from its source.  Without an intake it is taken at once (takeFrame);
    // with one, the intake has it and hands back what becomes of it.
    void deliverFrame(QImage frame);
    // Takes the frame as the latest one, then emits sigVideoFrame: at once when called on
    // this object's thread, else queued to that thread.  Any thread may call it, a native
    // one included: Qt is never asked about the caller, so it does not adopt the thread.
    void takeFrame(QImage frame);
    // Frames delivered so far.
    quint64 frameCount() const;

    // Where the frames delivered go before they are taken: the own camera's road (its
    // plug-ins and virtual background, on the engine's media thread), which calls
    // takeFrame with each result.  Called on the delivering thread, for every frame
    // delivered after it is set.  Null takes frames as they come.
    using FrameIntake = std::function<void(QImage)>;
    void setFrameIntake(FrameIntake intake);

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
    mutable std::mutex m_intakeMutex;
    std::shared_ptr<const FrameIntake> m_intake;
    quint64 m_frames = 0;
    std::atomic<bool> m_noticePending { false };
};
