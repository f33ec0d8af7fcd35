#pragma once

#include "app/Util/iscreenlayer.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <vector>

class CanvasView;
class ChatEntry;
class ClassRecording;
class DesktopCapturer;
class DesktopFrame;
class FloatSeatingWindow;
class OverlayCutout;
class QScreen;
class ScreenSelectDialog;
class ScreenShareListener;
class ScreenTopBar;

// The teacher's screen-share overlay: a frameless, translucent, always-on-top window over
// the shared screen or window.  It carries the drawing canvas in a green frame, the share
// bar, the floating seats, the chat button and a dark mask while the source is chosen;
// it asks for the source, runs the capturer, puts the room into screen-share mode,
// switches the class recording to the shared screen, keeps the client's own windows out
// of the picture and undoes all of it when the share stops.
class ScreenLayer : public QWidget, public IScreenLayer
{
    Q_OBJECT
    friend class ScreenLayerTesting;

public:
    explicit ScreenLayer(QWidget *parent = nullptr);
    ~ScreenLayer() override;

    QWidget *widget() override { return this; }
    // Shows bar and seats and, 1 ms later, opens the source picker (also for a new choice
    // while sharing).
    void showLayer() override;
    void stopShare() override;
    void updateExcludeWindows() override;

    // The class recording (the session's, which the program hands down): the share warns
    // while it has not begun, and the seat window's record button starts it.  Without it
    // the class counts as not recorded.
    void setClassRecording(ClassRecording *recording);
    // Starts or retargets the share with the current choice.
    void startShare();
    // The windows the capture leaves out, in order of importance.
    std::vector<WId> excludedWindows() const;
    // The current capturer's picture, or null.  It stays the capturer's and is valid only
    // until the next capture: copy it (capturedimage.h) before keeping it.
    DesktopFrame *captureFrame();

public slots:
    // On: clicks pass through the canvas to the shared programs; off: the canvas takes the
    // mouse for drawing.
    void setMouseMode(bool on);
    // The capture target moved: the layer and its frame cover it.
    void onTargetChanged(const QRect &rect);
    // The seat row above the shared screen was collapsed (false) or expanded (true): the
    // bar follows it until the user has moved the bar or the seats.
    void onSeatsExpanded(bool shown);
    void onBarOrSeatsMovedByUser();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setInputTransparent(bool on);
    void buildSeats(bool besideBoard);
    void placeBarAtStart(bool besideBoard);
    void chooseSource();
    void onSourceSelected(bool isScreen, WId window, QScreen *screen);
    void onCapturerError(int code);
    void releaseCapturer();
    // What lies beneath the layer now, for drawing on it without a compositing manager.
    QImage beneath();
    static int scaled(double value);

    // The floating seat window: the seat row at the top or the seat column at the right.
    QPointer<FloatSeatingWindow> m_seats;
    QPointer<ScreenTopBar> m_topBar;
    QPointer<CanvasView> m_canvas;
    QWidget *m_mask = nullptr;
    // A window of its own; it deletes itself when closed.
    QPointer<ChatEntry> m_chatEntry;
    DesktopCapturer *m_capturer = nullptr;
    bool m_ownsCapturer = false;
    bool m_sharing = false;
    bool m_barMovedByUser = false;
    bool m_inputTransparent = false;
    bool m_isScreen = true;
    WId m_window = 0;
    QPointer<QScreen> m_screen;
    bool m_lastIsScreen = true;
    WId m_lastWindow = 0;
    QPointer<QScreen> m_lastScreen;
    ScreenShareListener *m_listener = nullptr;
    QPointer<ClassRecording> m_classRecording;
    // The source picker while it runs.
    QPointer<ScreenSelectDialog> m_picker;
    // Without a compositing manager: the layer cut to what it draws.
    OverlayCutout *m_cutout = nullptr;
};
