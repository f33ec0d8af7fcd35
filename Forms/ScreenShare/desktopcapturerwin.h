#pragma once

#include "Forms/ScreenShare/desktopcapturer.h"

#include <QPointer>
#include <QRect>
#include <QScreen>

#include <memory>

class BasicDesktopFrame;
class DesktopListener;
class X11ScreenComposer;
class X11WindowWatch;
class QObject;

// Captures a screen or one window into frames inside the client, with the client's own
// windows left out.  One instance for the process.
//
// On X11 the picture of the target region is rebuilt from the off-screen contents of the
// top-level windows (Composite extension) in their stacking order, without the excluded
// ones; while none of them is shown over the region the screen's pixels are copied as
// they are.  The plain copy is used throughout when the user chose it, when the server
// has no Composite extension, or after composing failed once; it cannot leave windows
// out.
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
    void onWindowChanged(WId window);
    bool captureRegion(const QRect &region);
    // Reports an error once, from the event loop, and stops capturing.
    void fail(int code);

    bool m_composerReady = false;
    bool m_composerUsable = true;
    bool m_usePlainCopy = false;
    std::vector<WId> m_filterList;
    std::unique_ptr<BasicDesktopFrame> m_currentFrame;
    std::unique_ptr<BasicDesktopFrame> m_previousFrame;
    bool m_isScreen = true;
    WId m_targetWindow = 0;
    QPointer<QScreen> m_targetScreen;
    QPointer<DesktopListener> m_listener;
    bool m_failed = false;
    std::unique_ptr<X11ScreenComposer> m_composer;
    // Owns the connections to the application's signals; lives while the application does.
    QPointer<X11WindowWatch> m_watch;
};
