#pragma once

#include "Forms/ScreenShare/desktopcapturer.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>

class RtcEngineQv;
class X11WindowWatch;

// The capturer of a share on the parent company's engine: the engine captures the screen
// itself into its second stream, which the class recording composes and sends; this tells
// it what to capture and which windows to leave out, and follows a shared window that
// moves, hides or goes to another screen.  It gives no frames.  Made by the overlay, one per share;
// the newest one follows window movements.
class DesktopCapturerQv : public QObject, public DesktopCapturer
{
    Q_OBJECT
public:
    explicit DesktopCapturerQv(QObject *parent = nullptr);
    ~DesktopCapturerQv() override;

    void start(DesktopListener *listener) override;
    void stop() override;
    void selectTarget(bool isScreen, WId window, QScreen *screen) override;
    DesktopFrame *capture() override { return nullptr; }
    void setExcludeWindows(const std::vector<WId> &windows) override;

private:
    // Moves the rectangles onto the screen that holds the window's centre (only with
    // several screens): the screen rectangle becomes that screen's geometry and the
    // window rectangle becomes relative to it.
    void locateScreen(QRect &screenRect, QRect &windowRect, bool markChange);
    void onWindowMoved(WId window);
    void onScreenCaptureStatus(int status);
    RtcEngineQv *engine() const;
    void endCapture();
    // Ends the capture and tells the listener `code` once, after this call has returned.
    void fail(int code);

    // The listener's error codes (ScreenShareListener::errorText).
    static constexpr int kNoWindow = 1;
    static constexpr int kCapturerError = 2;

    QPointer<DesktopListener> m_listener;
    X11WindowWatch *m_watch = nullptr;
    bool m_isScreen = true;
    WId m_targetWindow = 0;
    QPointer<QScreen> m_targetScreen;
    bool m_screenChanged = false;
    bool m_capturing = false;
    bool m_failed = false;
    bool m_ended = true; // no capture started, or its end reported
};
