#pragma once

#include "roomcore/localrtcengine.h"
#include "roomcore/roomcore_global.h"

#include <QRect>
#include <qwindowdefs.h>

#include <memory>
#include <vector>

class RtcScreenCapture;
class RtcScreenSource;

// The engine of type 1 (the parent company's SDK).  Here it is our local engine with
// the operations only that SDK has; callers tell it apart by a cast.
class ROOMCORE_EXPORT RtcEngineQv : public LocalRtcEngine
{
    Q_OBJECT
public:
    RtcEngineQv(RtcEventListener *listener, int stateDelayMs,
                std::shared_ptr<const RtcDeviceSource> devices, QObject *parent = nullptr);
    ~RtcEngineQv() override;

    void StopPreview();

    // Screen capture by the engine itself: the client names what to capture (a screen,
    // or a window's rectangle relative to the screen that holds it, and whether that
    // window lies on a screen other than the primary) and which windows to leave out; the
    // engine captures the picture into its second stream (getMinorCameraProcessor, in place
    // of the second camera's) until the capture stops, and the listener hears how it went
    // (sigScreenCaptureStatus, from the event loop).
    virtual void startScreenCapture(bool isWindow, const QRect &screenRect,
                                    const QRect &windowRect);
    virtual void stopScreenCapture();
    virtual void setScreenCaptureExcludeWindows(const std::vector<WId> &windows);
    virtual void updateScreenCaptureRegion(const QRect &windowRect);
    virtual void switchScreenCaptureScreen(bool secondaryScreen, const QRect &windowRect);

    // Where the capture reads the screen (RtcEngineManager hands it down); without one a
    // capture fails.
    void setScreenSource(std::shared_ptr<RtcScreenSource> source);

private:
    void onCaptureStatus(rtc::ScreenCaptureStatus status);

    RtcScreenCapture *m_screenCapture = nullptr;
};
