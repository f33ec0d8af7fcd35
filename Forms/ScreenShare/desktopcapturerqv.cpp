/*
 * Starts, steers and stops the engine's own screen capture. start() keeps the listener and hooks
 * the engine's status signal, so it comes before selectTarget(), which works out the rectangles,
 * starts the engine and sets the window watch. Changes reported by the watch run through
 * onWindowMoved(), which sends the engine a new region or a switch of screen. An engine failure
 * and a lost window both go through fail(); it shares endCapture() with stop(), and m_capturing
 * keeps the engine from being stopped twice.
 */
#include "Forms/ScreenShare/desktopcapturerqv.h"

#include "Forms/ScreenShare/capturegeometry.h"
#include "Forms/ScreenShare/desktoplistener.h"
#include "Forms/ScreenShare/x11windows.h"
#include "Forms/ScreenShare/x11windowwatch.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtcengineqv.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/rtctypes.h"

#include <QGuiApplication>
#include <QMetaObject>

#include <glog/logging.h>

namespace {

// The newest capturer follows window movements.
QPointer<DesktopCapturerQv> &newestCapturer()
{
    // A QPointer, so it turns null when the newest capturer is deleted; an older one does not take
    // over again.
    static QPointer<DesktopCapturerQv> capturer;
    return capturer;
}

QRect primaryGeometry()
{
    QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry() : QRect();
}

} // namespace

DesktopCapturerQv::DesktopCapturerQv(QObject *parent)
    : QObject(parent)
    , m_watch(new X11WindowWatch(this))
{
    newestCapturer() = this;
    // An older capturer still alive ignores its watch, so two of them cannot send the engine
    // competing regions.
    connect(m_watch, &X11WindowWatch::sigChanged, this, [this](WId window) {
        if (newestCapturer() == this)
            onWindowMoved(window);
    });
}

DesktopCapturerQv::~DesktopCapturerQv() = default;

RtcEngineQv *DesktopCapturerQv::engine() const
{
    // Null when the current engine is of another class, so callers test the result before using
    // it.
    return qobject_cast<RtcEngineQv *>(RtcEngineManager::instance()->engine());
}

void DesktopCapturerQv::start(DesktopListener *listener)
{
    m_listener = listener;
    // A repeated start() replaces the listener but adds no second connection, which would handle
    // each status twice.
    connect(RtcEngineManager::instance()->listener(), &RtcEventListener::sigScreenCaptureStatus,
            this, &DesktopCapturerQv::onScreenCaptureStatus, Qt::UniqueConnection);
}

void DesktopCapturerQv::onScreenCaptureStatus(int status)
{
    switch (status) {
    case rtc::ScreenCaptureStarted:
        LOG(INFO) << "screen capture: the engine captures the shared screen";
        break;
    case rtc::ScreenCaptureStopped:
        LOG(INFO) << "screen capture: the engine stopped capturing";
        break;
    // Outside a capture this is only logged. fail() clears m_capturing, so a repeated failure
    // status does not reach the listener again.
    case rtc::ScreenCaptureFailed:
        LOG(WARNING) << "screen capture: the engine cannot capture the shared screen";
        // The class would see nothing while the teacher believes he shares: the share
        // ends with the capturer's error, as a capture of our own does.
        if (m_capturing)
            fail(kCapturerError);
        break;
    default:
        LOG(WARNING) << "screen capture: unknown status " << status;
        break;
    }
}

void DesktopCapturerQv::selectTarget(bool isScreen, WId window, QScreen *screen)
{
    m_isScreen = isScreen;
    m_targetWindow = window;
    m_targetScreen = screen;
    // A new target lifts an earlier failure and arms stop() to report one more end.
    m_failed = false;
    m_ended = false;
    LOG(INFO) << "start screen capture isScreen:" << isScreen << " hwnd:" << window
              << " screen:" << screen;
    QRect screenRect;
    QRect windowRect;
    bool isWindow = false;
    if (isScreen) {
        QScreen *target = screen ? screen : QGuiApplication::primaryScreen();
        screenRect = target ? target->geometry() : QRect();
        windowRect = screenRect;
        if (m_listener)
            m_listener->onCapturerTargetChanged(screenRect);
    } else {
        const QRect rect = X11Windows::windowRect(window);
        if (!rect.isNull()) {
            windowRect = rect;
            if (m_listener)
                m_listener->onCapturerTargetChanged(rect);
            // The listener has the global rectangle by now; locateScreen() may make windowRect
            // relative to its screen. No change is marked, because startScreenCapture() is given
            // the screen itself.
            screenRect = primaryGeometry();
            locateScreen(screenRect, windowRect, false);
            isWindow = true;
        }
    }
    if (RtcEngineQv *rtc = engine()) {
        rtc->startScreenCapture(isWindow, screenRect, windowRect);
        m_capturing = true;
    } else {
        LOG(WARNING) << "start screen capture: no engine of the parent company's SDK";
    }
    m_watch->watch(isScreen ? 0 : window);
    if (m_listener)
        m_listener->onCapturerStarted();
    // Without an engine the listener hears of the start first and of the error later, since fail()
    // queues it.
    if (!m_capturing)
        fail(kCapturerError);
}

void DesktopCapturerQv::locateScreen(QRect &screenRect, QRect &windowRect, bool markChange)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() <= 1)
        return;
    QVector<QRect> geometries;
    for (QScreen *screen : screens)
        geometries.append(screen->geometry());
    const int index = CaptureGeometry::screenHolding(geometries, windowRect);
    // A centre that lies on no screen leaves both rectangles and the remembered screen untouched.
    if (index < 0)
        return;
    QScreen *holder = screens.at(index);
    // Compared before m_targetScreen is overwritten. The flag stays set until onWindowMoved() has
    // a running engine to pass the switch to.
    if (markChange && holder != m_targetScreen)
        m_screenChanged = true;
    m_targetScreen = holder;
    screenRect = holder->geometry();
    // A window at (2000, 100) on a screen starting at (1920, 0) becomes (80, 100).
    windowRect.translate(-screenRect.topLeft());
}

void DesktopCapturerQv::onWindowMoved(WId window)
{
    if (m_isScreen || window != m_targetWindow || m_failed)
        return;
    if (!X11Windows::isShown(window)) {
        fail(kNoWindow);
        return;
    }
    QRect windowRect = X11Windows::windowRect(window);
    // No geometry this time: the change is skipped and the share goes on.
    if (windowRect.isNull())
        return;
    if (m_listener)
        m_listener->onCapturerTargetChanged(windowRect);
    QRect screenRect = primaryGeometry();
    locateScreen(screenRect, windowRect, true);
    RtcEngineQv *rtc = engine();
    if (!rtc || !m_capturing)
        return;
    if (m_screenChanged) {
        m_screenChanged = false;
        // The first argument is true when the window now lies on a screen other than the primary
        // one.
        rtc->switchScreenCaptureScreen(m_targetScreen != QGuiApplication::primaryScreen(),
                                       windowRect);
    } else {
        rtc->updateScreenCaptureRegion(windowRect);
    }
}

void DesktopCapturerQv::fail(int code)
{
    // The share ends: the engine stops at once and the overlay hears it once.
    m_failed = true;
    endCapture();
    QPointer<DesktopListener> listener = m_listener;
    if (listener) {
        // The listener is also the context of the call: if it is deleted before the event loop
        // gets here, Qt drops the call.
        QMetaObject::invokeMethod(
            listener.data(), [listener, code] { listener->onCapturerError(code); },
            Qt::QueuedConnection);
    }
}

void DesktopCapturerQv::endCapture()
{
    m_watch->watch(0);
    if (m_capturing) {
        // Cleared before the engine is called, so that a failure status arriving during the stop
        // finds no capture to fail.
        m_capturing = false;
        if (RtcEngineQv *rtc = engine())
            rtc->stopScreenCapture();
    }
}

void DesktopCapturerQv::stop()
{
    endCapture();
    // Reports one end per selectTarget(). fail() leaves m_ended alone, so a stop() after an error
    // still reports the end.
    if (!m_ended) {
        m_ended = true;
        if (m_listener)
            m_listener->onCapturerEnded();
    }
}

void DesktopCapturerQv::setExcludeWindows(const std::vector<WId> &windows)
{
    if (RtcEngineQv *rtc = engine())
        rtc->setScreenCaptureExcludeWindows(windows);
}
