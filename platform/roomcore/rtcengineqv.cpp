/*
 * Adds preview and screen capture calls to the local engine. Each one just passes its name and
 * arguments to record and captures nothing itself; the rest of the behaviour is inherited.
 */
#include "rtcengineqv.h"

RtcEngineQv::RtcEngineQv(RtcEventListener *listener, int stateDelayMs,
                         std::shared_ptr<const RtcDeviceSource> devices, QObject *parent)
    : LocalRtcEngine(listener, stateDelayMs, std::move(devices), parent)
{ }

void RtcEngineQv::StopPreview()
{
    record("StopPreview");
}

void RtcEngineQv::startScreenCapture(bool isWindow, const QRect &screenRect,
                                     const QRect &windowRect)
{
    record("startScreenCapture", { isWindow, screenRect, windowRect });
}

void RtcEngineQv::stopScreenCapture()
{
    record("stopScreenCapture");
}

void RtcEngineQv::setScreenCaptureExcludeWindows(const std::vector<WId> &windows)
{
    QVariantList handles;
    // Window ids are widened to quint64 so that they fit in a QVariant.
    for (WId window : windows)
        handles.append(quint64(window));
    // The explicit QVariant keeps the list as a single argument: windows 5 and 9 are recorded as
    // one list of two, not as two arguments.
    record("setScreenCaptureExcludeWindows", { QVariant(handles) });
}

void RtcEngineQv::updateScreenCaptureRegion(const QRect &windowRect)
{
    record("updateScreenCaptureRegion", { windowRect });
}

void RtcEngineQv::switchScreenCaptureScreen(bool secondaryScreen, const QRect &windowRect)
{
    record("switchScreenCaptureScreen", { secondaryScreen, windowRect });
}
