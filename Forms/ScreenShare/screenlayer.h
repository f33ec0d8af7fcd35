#pragma once

#include "app/Util/iscreenlayer.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class DesktopCapturer;
class DesktopFrame;
class QScreen;
class ScreenShareListener;

// The teacher's screen-share overlay.  Least form until the share bars land: a frameless
// translucent top-level window named "screenlayer" that asks for the source, runs the
// capturer over it, keeps the client's windows out of the picture and ends the share.
class ScreenLayer : public QWidget, public IScreenLayer
{
    Q_OBJECT

public:
    explicit ScreenLayer(QWidget *parent = nullptr);
    ~ScreenLayer() override;

    QWidget *widget() override { return this; }
    void showLayer() override;
    void stopShare() override;
    void updateExcludeWindows() override;

    // Starts or retargets the share with the current choice.
    void startShare();
    // The windows the capture leaves out, in order of importance.
    std::vector<WId> excludedWindows() const;
    // The current capturer's picture, or null.
    DesktopFrame *captureFrame();
    bool isSharing() const { return m_sharing; }
    DesktopCapturer *capturer() const { return m_capturer; }

private:
    void chooseSource();
    void onSourceSelected(bool isScreen, WId window, QScreen *screen);
    void onCapturerError(int code);
    void releaseCapturer();

    DesktopCapturer *m_capturer = nullptr;
    bool m_ownsCapturer = false;
    ScreenShareListener *m_listener = nullptr;
    bool m_sharing = false;
    bool m_isScreen = true;
    WId m_window = 0;
    QPointer<QScreen> m_screen;
    bool m_lastIsScreen = true;
    WId m_lastWindow = 0;
    QPointer<QScreen> m_lastScreen;
};
