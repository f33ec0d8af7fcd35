/*
 * Adds screen capture to the local engine by handing each request to one RtcScreenCapture, whose
 * pictures go into the second camera's processor. The capture operations are first noted with
 * record() and then carried out. The capture answers through statusChanged: onCaptureStatus then
 * holds or frees the second camera's pattern and passes the status on to the listener.
 */
#include "rtcengineqv.h"

#include "rtceventlistener.h"
#include "rtcscreencapture.h"
#include "rtcscreensource.h"

#include <QPointer>
#include <QTimer>

RtcEngineQv::RtcEngineQv(RtcEventListener *listener, int stateDelayMs,
                         std::shared_ptr<const RtcDeviceSource> devices, QObject *parent)
    : LocalRtcEngine(listener, stateDelayMs, std::move(devices), parent)
    , m_screenCapture(new RtcScreenCapture(this))
{
    // Output and status connection are in place before the constructor returns, so no capture can
    // start without them.
    m_screenCapture->setOutput(getMinorCameraProcessor());
    connect(m_screenCapture, &RtcScreenCapture::statusChanged, this, &RtcEngineQv::onCaptureStatus);
}

// m_screenCapture is a child object and outlives this class's part of the engine; the cut keeps
// onCaptureStatus from running once that part is gone.
RtcEngineQv::~RtcEngineQv()
{
    // No status goes out from an engine that is going.
    disconnect(m_screenCapture, nullptr, this, nullptr);
}

void RtcEngineQv::StopPreview()
{
    record("StopPreview");
}

void RtcEngineQv::setScreenSource(std::shared_ptr<RtcScreenSource> source)
{
    m_screenCapture->setSource(std::move(source));
}

void RtcEngineQv::onCaptureStatus(rtc::ScreenCaptureStatus status)
{
    // The second camera's pattern gives way to the screen while a capture runs.
    holdMinorPattern(m_screenCapture->isRunning());
    QPointer<RtcEventListener> target = listener();
    if (!target)
        return;
    // The zero delay lets a caller's start or stop return before the listener hears of it. The
    // listener is the timer's context as well as guarded, so one deleted in the meantime drops the
    // status.
    QTimer::singleShot(0, target, [target, status] {
        if (target)
            emit target->sigScreenCaptureStatus(int(status));
    });
}

void RtcEngineQv::startScreenCapture(bool isWindow, const QRect &screenRect,
                                     const QRect &windowRect)
{
    record("startScreenCapture", isWindow, screenRect, windowRect);
    m_screenCapture->start(isWindow, screenRect, windowRect);
}

void RtcEngineQv::stopScreenCapture()
{
    record("stopScreenCapture");
    m_screenCapture->stop();
}

void RtcEngineQv::setScreenCaptureExcludeWindows(const std::vector<WId> &windows)
{
    record("setScreenCaptureExcludeWindows", [&] {
        QVariantList handles;
        for (WId window : windows)
            handles.append(quint64(window));
        return QVariant(handles); // one argument: the list of handles
    });
    m_screenCapture->setExcludedWindows(windows);
}

void RtcEngineQv::updateScreenCaptureRegion(const QRect &windowRect)
{
    record("updateScreenCaptureRegion", windowRect);
    m_screenCapture->updateRegion(windowRect);
}

void RtcEngineQv::switchScreenCaptureScreen(bool secondaryScreen, const QRect &windowRect)
{
    record("switchScreenCaptureScreen", secondaryScreen, windowRect);
    m_screenCapture->switchScreen(secondaryScreen, windowRect);
}
