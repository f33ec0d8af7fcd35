/*
 * Runs the recording from a timer on the main thread. Each tick refreshes m_sourceImage from the
 * current source, composes it with the camera into the compositor's canvas, and sends a pooled
 * copy of that canvas to the worker's thread by signal. m_sourceImage lives on between ticks, so a
 * source that has nothing new repeats its last picture. Starting and stopping a recording switch
 * the timer; the delivery thread runs on until shutdown.
 */
#include "managers/RecordManager/recordmanager.h"

#include "app/Global/windownames.h"
#include "managers/RecordManager/recorddeliverthread.h"
#include "managers/RecordManager/recordlayout.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "Forms/ScreenShare/desktopframe.h"
#include "Forms/ScreenShare/screenlayer.h"
#include "Canvas/canvasresource.h"
#include "app/Util/windowsmanager.h"

#include "roomcore/classroommodel.h"
#include "roomcore/configmanager.h"
#include "roomcore/membermanager.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/usermanager.h"
#include "roomcore/watermarker.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMutexLocker>
#include <QPainter>
#include <QThread>
#include <QWidget>

#include <glog/logging.h>

namespace {

// The top of a grabbed widget (its tab strip) is left out of the recording.
constexpr int kGrabTopMargin = 30;
// Frames on their way to the delivery thread at most.
constexpr int kFramesInFlight = 4;

} // namespace

RecordManager *RecordManager::instance()
{
    static RecordManager manager;
    return &manager;
}

RecordManager::RecordManager()
    : m_frames(kFramesInFlight)
    , m_worker(new RecordDeliverThread)
    , m_thread(new QThread)
{
    // The frame signal crosses threads, and a queued connection can carry only argument types
    // known to Qt's meta-type system.
    Roomcore::registerRtcMetaTypes();
    m_composeTimer.setParent(this);
    m_composeTimer.setObjectName(QStringLiteral("compose_timer"));
    m_composeTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_composeTimer, &QTimer::timeout, this, &RecordManager::onComposeTimeout);

    m_thread->setObjectName(QStringLiteral("deliver_frame"));
    // Moved before the signal is used, so the automatic connection below queues each frame and the
    // slot runs on the delivery thread.
    m_worker->moveToThread(m_thread);
    connect(this, &RecordManager::sigDeliverFrame, m_worker, &RecordDeliverThread::onDeliverFrame);
    connect(
        m_thread, &QThread::started, m_worker,
        []() { LOG(INFO) << "[RecordManager] thread started "; }, Qt::DirectConnection);
    // Direct, so the line is logged by the ending thread itself; a queued call would need the
    // event loop that has just ended.
    connect(
        m_thread, &QThread::finished, m_worker,
        []() { LOG(INFO) << "[RecordManager] thread finished "; }, Qt::DirectConnection);
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &RecordManager::shutdown);
    startDeliveryThread();
}

RecordManager::~RecordManager()
{
    // The thread must have ended before its worker and the QThread object are deleted. After
    // aboutToQuit has already stopped it, this call does next to nothing.
    shutdown();
    delete m_worker;
    delete m_thread;
}

void RecordManager::startDeliveryThread()
{
    if (m_thread->isRunning())
        return;
    m_thread->start(QThread::InheritPriority);
    LOG(INFO) << "[RecordManager] m_thread id:" << QThread::currentThreadId()
              << "  worker:" << static_cast<const void *>(m_worker);
}

void RecordManager::shutdown()
{
    // The timer stops first, so no new frame is sent while the thread is winding down. quit lets a
    // slot that is already running finish, and wait blocks until the thread has ended.
    m_composeTimer.stop();
    if (!m_thread->isRunning())
        return;
    m_thread->quit();
    m_thread->wait();
}

void RecordManager::setRecordSource(RecordSource source)
{
    // Stored before the window is looked up, so the kind of source changes even when no widget can
    // be found for it.
    m_source = source;
    QWidget *window = WindowsManager::findWidget(WindowName::ClassRoomWidget);
    if (!window)
        return;
    switch (source) {
    case Board:
    // Mirroring grabs the same widget as the board; the difference is made by isFullFrame, which
    // gives it the whole picture.
    case Mirroring:
        m_sourceWidget = window->findChild<QWidget *>(QStringLiteral("board"));
        break;
    case PushWeb:
        m_sourceWidget = window->findChild<QWidget *>(QStringLiteral("pushWebModule"));
        break;
    // Needs no widget: the picture comes from the screen layer or, with the Qv engine, from the
    // sub stream.
    case ScreenShare:
        break;
    }
}

void RecordManager::startLocalRecord()
{
    LOG(INFO) << "[RecordManager] startLocalRecord";
    setRecordSource(WindowsManager::instance()->screenLayer() ? ScreenShare : Board);
    // Only the starting value, taken from whether the user has a seat; the signals connected in
    // followCamera change it from then on.
    m_cameraOn
        = UserVideoManager::instance()->getUserSeatIndex(UserManager::instance()->userId()) != -1;
    RtcEngineManager *engines = RtcEngineManager::instance();
    RtcEngineBase *engine = engines->engine();
    if (engine)
        engine->startLocalRecord();
    m_recording = true;
    startDeliveryThread();
    m_composeTimer.start(kComposeIntervalMs);
    // Without an engine the pictures are still composed, using whatever processors an earlier
    // start left behind, or the placeholder if there are none.
    if (engine) {
        m_mainCameraProcessor = engine->getMainCameraProcessor();
        if (engines->engineType() == rtc::RtcTypeQv)
            m_subStreamProcessor = engine->getMinorCameraProcessor();
    }
    followCamera();
}

// Two signals report the user's own camera and both write m_cameraOn, so the latest report wins.
// Events about other members are ignored.
void RecordManager::followCamera()
{
    // Made once; a second start does not add them again.
    if (!m_videoEventConnection)
        m_videoEventConnection = connect(RtcEngineManager::instance()->listener(),
                                         &RtcEventListener::sigRealVideoEvent, this,
                                         [this](const QString &userId, rtc::MediaState state) {
                                             if (userId == UserManager::instance()->userId())
                                                 m_cameraOn = state == rtc::MediaStateNormal;
                                         });
    if (!m_cameraConnection)
        m_cameraConnection = connect(MemberManager::instance(), &MemberManager::cameraChanged, this,
                                     [this](const QString &userId, int state) {
                                         if (userId == UserManager::instance()->userId())
                                             m_cameraOn = state == 1;
                                     });
}

void RecordManager::stopRecord()
{
    LOG(INFO) << "[RecordManager] stopRecord";
    if (RtcEngineBase *engine = RtcEngineManager::instance()->engine())
        engine->stopLocalRecord();
    // Only the timer stops here. The delivery thread, the processors and the camera connections
    // stay as they are for the next start.
    m_composeTimer.stop();
    m_recording = false;
}

void RecordManager::onComposeTimeout()
{
    std::shared_ptr<QMutex> mutex = m_worker->mutex();
    // Held for the whole step; the worker passes through the same mutex before it hands a frame
    // on, so it does so between steps. The frame signal is emitted under this lock, which works
    // only because the connection is queued: a direct call would lock the mutex a second time on
    // this thread and hang.
    QMutexLocker locker(mutex.get());
    updateSourceImage();
    composeFrame();
    deliverFrame();
}

void RecordManager::updateSourceImage()
{
    switch (m_source) {
    case Board:
    case PushWeb:
    case Mirroring:
        grabSourceWidget();
        break;
    case ScreenShare: {
        auto *layer = dynamic_cast<ScreenLayer *>(WindowsManager::instance()->screenLayer());
        if (!layer)
            break; // the last picture goes on
        copyScreenFrame(layer->captureFrame());
        break;
    }
    }
}

void RecordManager::grabSourceWidget()
{
    QWidget *widget = m_sourceWidget.data();
    if (!widget)
        return;
    // A widget of 1440 x 900 gives 1440 x 870 from y = 30; one no taller than the strip gives an
    // empty part, and the last picture stays.
    const QRect r = widget->rect().adjusted(0, kGrabTopMargin, 0, 0);
    if (r.isEmpty())
        return;
    const qreal ratio = widget->devicePixelRatioF();
    // Sized in device pixels to keep the sharpness of a scaled screen: 1440 x 870 at ratio 1.5
    // becomes 2160 x 1305.
    const QSize size = (QSizeF(r.size()) * ratio).toSize();
    if (m_sourceImage.size() != size || m_sourceImage.format() != QImage::Format_ARGB32)
        m_sourceImage = QImage(size, QImage::Format_ARGB32);
    // Set on each grab, even for a reused image, because copyOpaque puts the ratio back to 1. With
    // it, render and the painter below work in the widget's own coordinates.
    m_sourceImage.setDevicePixelRatio(ratio);
    // What the widget leaves transparent shows the recording's background.
    m_sourceImage.fill(RecordLayout::background());
    widget->render(&m_sourceImage, QPoint(0, 0), QRegion(r),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);

    // render does not include the mouse pointer, so it is painted on top afterwards, and only
    // while it is over the recorded part.
    const QPoint pointer = widget->mapFromGlobal(QCursor::pos());
    if (!r.contains(pointer))
        return;
    const QPixmap cursor = CanvasResource::instance()->cursorPixmap();
    QPainter painter(&m_sourceImage);
    painter.setRenderHint(QPainter::Antialiasing);
    // The image starts below the strip that was cut off, so a pointer at (200, 130) in the widget
    // is drawn at (200, 100).
    painter.drawPixmap(
        QRect(pointer.x(), pointer.y() - kGrabTopMargin, cursor.width(), cursor.height()), cursor);
}

void RecordManager::copyIntoSource(const uchar *pixels, int width, int height,
                                   qsizetype bytesPerLine)
{
    RecordCompositor::copyOpaque(pixels, width, height, bytesPerLine, m_sourceImage);
}

void RecordManager::copyScreenFrame(const DesktopFrame *frame)
{
    // The capturer's buffer is rewritten at its next capture: the picture is copied.
    if (!frame) {
        // A null picture makes composeSource show the background alone instead of an outdated
        // screen.
        m_sourceImage = QImage();
        return;
    }
    copyIntoSource(frame->data(), frame->width(), frame->height(), frame->stride());
}

// Asked again for each picture, so a changed room setting shows at the next one. Without room
// information a shared screen leaves space for the camera.
bool RecordManager::isFullFrame() const
{
    if (m_source == Mirroring)
        return true;
    if (m_source != ScreenShare)
        return false;
    const std::shared_ptr<ClassroomModel> room = ConfigManager::instance()->getRoomInfo();
    return room && room->fullFrameScreenShare;
}

void RecordManager::composeFrame()
{
    const bool fullFrame = isFullFrame();
    // With this engine the sub stream's picture replaces the one updateSourceImage took; if it has
    // no image yet, that earlier one is used.
    if (m_source == ScreenShare && RtcEngineManager::instance()->engineType() == rtc::RtcTypeQv
        && m_subStreamProcessor) {
        RtcVideoProcessor::AutoLockBuffer buffer = m_subStreamProcessor->getAutoLockBuffer();
        if (buffer.image) {
            const QImage &shared = *buffer.image;
            // Either way the pixels are copied out before buffer leaves its scope, so the
            // composition below does not depend on the processor's image. The 32-bit path also
            // forces the alpha to 255.
            if (shared.depth() == 32)
                copyIntoSource(shared.constBits(), shared.width(), shared.height(),
                               shared.bytesPerLine());
            else
                m_sourceImage = shared.convertToFormat(QImage::Format_ARGB32);
        }
    }
    m_compositor.composeSource(m_sourceImage, fullFrame);
    // A full-frame source covers the tile's place too, so neither camera nor placeholder is drawn.
    if (fullFrame)
        return;
    if (!m_mainCameraProcessor) {
        m_compositor.composeCamera(nullptr);
        return;
    }
    RtcVideoProcessor::AutoLockBuffer buffer = m_mainCameraProcessor->getAutoLockBuffer();
    // A camera that is off counts as no picture, even if the processor still holds an image, and
    // the placeholder is drawn.
    const QImage *camera = m_cameraOn ? buffer.image : nullptr;
    // The watermark goes on after the tile, which would otherwise overwrite it, and only over a
    // live picture, not over the placeholder.
    if (m_compositor.composeCamera(camera))
        WaterMarker::instance()->mergeRgbWatermark(m_compositor.canvas(), RecordLayout::kTileX,
                                                   RecordLayout::kTileY, RecordLayout::kTileWidth,
                                                   RecordLayout::kTileHeight);
}

void RecordManager::deliverFrame()
{
    std::shared_ptr<rtc::VideoFrame> frame = m_frames.copyOf(m_compositor.canvas());
    // With four frames out, the delivery is about 4 * 83 = 332 ms behind. This picture is dropped
    // rather than making the main thread wait, and the warning is logged once until a copy
    // succeeds again.
    if (!frame) {
        if (!m_warnedBehind)
            LOG(WARNING) << "[RecordManager] delivery behind, picture dropped";
        m_warnedBehind = true;
        return;
    }
    m_warnedBehind = false;
    emit sigDeliverFrame(std::move(frame));
}
