#pragma once

#include "Forms/ScreenShare/desktopcapturer.h"

#include <QPointer>
#include <QRect>
#include <QScreen>

#include <memory>

class BasicDesktopFrame;
class DesktopListener;
class X11RegionCapture;
class X11WindowWatch;
class QObject;

// Captures a screen or one window into frames inside the client, with the client's own
// windows left out.  One instance for the process.
//
// On X11 the picture of the target region is copied by X11RegionCapture, which leaves
// the excluded windows out where the server lets it.
class DesktopCapturerWin : public DesktopCapturer
{
public:
    static DesktopCapturerWin *instance();
    ~DesktopCapturerWin() override;

    void start(DesktopListener *listener) override;
    void stop() override;
    void selectTarget(bool isScreen, WId window, QScreen *screen) override;
    DesktopFrame *capture() override;
    // The first 10 windows are left out; an empty list keeps the previous ones.
    void setExcludeWindows(const std::vector<WId> &windows) override;

    static constexpr int maxExcludedWindows = 10;
    // The overlay's green frame lies on this many pixels around the target.
    static constexpr int frameMargin = 5;

private:
    DesktopCapturerWin();

    // After a new target and a change of the displays: checks the target, makes a frame
    // of its size and tells the listener where the capture is.
    void refresh();
    void onDisplayChanged();
    // Follows the size changes of a screen.
    void followScreen(QScreen *screen);
    void onWindowChanged(WId window);
    // Reports an error once, from the event loop, and stops capturing.
    void fail(int code);

    std::vector<WId> m_filterList;
    std::unique_ptr<BasicDesktopFrame> m_currentFrame;
    std::unique_ptr<BasicDesktopFrame> m_previousFrame;
    bool m_isScreen = true;
    WId m_targetWindow = 0;
    QPointer<QScreen> m_targetScreen;
    QPointer<DesktopListener> m_listener;
    bool m_failed = false;
    std::unique_ptr<X11RegionCapture> m_copier;
    // Owns the connections to the application's signals; lives while the application does.
    QPointer<X11WindowWatch> m_watch;
};
