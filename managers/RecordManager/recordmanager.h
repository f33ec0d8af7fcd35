#pragma once

#include "managers/RecordManager/recordcompositor.h"
#include "managers/RecordManager/recordframepool.h"

#include "roomcore/rtctypes.h"

#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class DesktopFrame;
class QThread;
class QWidget;
class RecordDeliverThread;
class RtcVideoProcessor;

// The teacher's local recording of the class.  While it runs, every 83 ms the main
// thread composes one 1920 x 1080 picture of the current source (the board, a pushed web
// page, the shared screen or an iPad mirroring) with the teacher's camera, copies it and
// sends the copy to the worker on the thread "deliver_frame", which hands it to
// Roomcore's DeliverTask on the record channel.  One per process.
class RecordManager : public QObject
{
    Q_OBJECT
    friend class RecordManagerTesting;

public:
    // What the recording composes.
    enum RecordSource { Board = 0, PushWeb = 1, ScreenShare = 2, Mirroring = 3 };
    Q_ENUM(RecordSource)

    static constexpr int kComposeIntervalMs = 83;

    static RecordManager *instance();
    ~RecordManager() override;

    // Finds the widget to grab for the source in the window "ClassRoomWidget"; takes
    // effect at the next picture.  Without that window the widget grabbed stays.
    void setRecordSource(RecordSource source);
    // Starts the engine's recording stream and the composition (again, when running).
    void startLocalRecord();
    // Stops the engine's recording stream and the composition; the last picture stays.
    void stopRecord();
    // Stops the composition and the delivery thread and waits for that thread to end
    // (when the application quits); a later start runs the thread again.
    void shutdown();

    // Between startLocalRecord and stopRecord.
    bool isRecording() const { return m_recording; }

signals:
    // A composed picture on its way to the delivery thread.
    void sigDeliverFrame(std::shared_ptr<rtc::VideoFrame> frame);

private:
    RecordManager();

    void onComposeTimeout();
    void updateSourceImage();
    void grabSourceWidget();
    // Copies a captured picture of 32-bit pixels into sourceImage as opaque pixels,
    // reusing its pixels.
    void copyIntoSource(const uchar *pixels, int width, int height, qsizetype bytesPerLine);
    void copyScreenFrame(const DesktopFrame *frame);
    void composeFrame();
    void deliverFrame();
    bool isFullFrame() const;
    void startDeliveryThread();
    void followCamera();

    QTimer m_composeTimer;
    QPointer<QWidget> m_sourceWidget;
    QImage m_sourceImage;
    RecordCompositor m_compositor;
    RecordFramePool m_frames;
    RecordDeliverThread *m_worker = nullptr;
    QThread *m_thread = nullptr;
    RecordSource m_source = Board;
    std::shared_ptr<RtcVideoProcessor> m_mainCameraProcessor;
    std::shared_ptr<RtcVideoProcessor> m_subStreamProcessor;
    bool m_cameraOn = true;
    bool m_recording = false;
    bool m_warnedBehind = false;
    QMetaObject::Connection m_videoEventConnection;
    QMetaObject::Connection m_cameraConnection;
};
