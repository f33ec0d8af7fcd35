#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

#include <functional>

// Xlib's types, kept out of the journeys.
struct _XDisplay;

// One window at the top of the X screen (a child of the root window), as the journeys see
// it: no window manager runs, so these are the programs' own top-level windows.
struct TopWindow
{
    unsigned long id = 0;
    qint64 pid = 0; // _NET_WM_PID, 0 when the window does not say
    QString title; // _NET_WM_NAME, else WM_NAME
    QString wmClass; // WM_CLASS: instance and class joined by a space
    QRect geometry; // on the screen
    int depth = 0; // 32 for a translucent window

    bool isValid() const { return id != 0; }
};

// What a user does on one X display and what he sees there.  Input goes through the XTest
// extension, as real devices' events would: the programs cannot tell the difference.
// Coordinates are the screen's unless a window is given.  Without a window manager a
// window gets keyboard input only after focus(), and windows stack in the order they were
// shown unless raised.
class ScreenDriver
{
public:
    ScreenDriver() = default;
    ~ScreenDriver();
    ScreenDriver(const ScreenDriver &) = delete;
    ScreenDriver &operator=(const ScreenDriver &) = delete;

    // Connects to the display (":<n>"); false with the reason (no XTest counts).
    bool open(const QString &displayName, QString *error);
    bool isOpen() const { return m_display != nullptr; }

    // Windows: the mapped top-level windows, bottom first; those of one process.
    QVector<TopWindow> topWindows() const;
    QVector<TopWindow> windowsOf(qint64 pid) const;
    // The window as it is now (invalid once it is gone or unmapped).
    TopWindow window(unsigned long id) const;
    void moveResize(unsigned long id, const QRect &geometry);
    void raise(unsigned long id);
    void focus(unsigned long id);
    // The window that has the keyboard now (0 when none).
    unsigned long focusedWindow() const;
    // Run before each click, press, drag and typed key: what may stand in the way of input
    // (a program's offer over its window) is cleared first.  Input the hook itself makes
    // does not run it again.
    void setBeforeInput(std::function<void()> hook) { m_beforeInput = std::move(hook); }

    // Pictures: what the window shows (its own pixels, also where another window covers
    // it only when the server keeps them, so the journeys keep windows apart); a part of
    // the window when an area is given.  Translucent windows keep their alpha.
    QImage capture(unsigned long id, const QRect &area = QRect()) const;
    // The whole screen as the server shows it, translucent windows too (without a
    // compositing manager their clear pixels are black).  Unlike this, "xwd -root" reads
    // the windows of another visual one by one and pastes them by their rectangles: it
    // may show black where a shaped window leaves the screen to the windows beneath.
    QImage captureScreen() const;
    // The window with the pop-ups and dialogs that cover it: its capture with each window
    // stacked above it drawn over it where it covers it, blended by its alpha.  (The X
    // server keeps no picture of what lies under a translucent window: a capture of the
    // window alone shows black there, and so does this one under the clear pixels.)
    QImage captureWithWindowsAbove(unsigned long id) const;

    // A window of this process showing the picture (shown at its size, at the place), with
    // the title and this process's id: something on the screen that a program may list,
    // share or capture.  The server itself draws the picture (it is the window's
    // background), so the window needs no event loop.  0 when the server refuses it.
    unsigned long showPicture(const QPoint &place, const QImage &picture, const QString &title);
    // A window that showPicture made shows another picture of its size from now on, drawn
    // at once (as a program repaints its window); false when the server refuses it.
    bool changePicture(unsigned long id, const QImage &picture);
    // Ends a window that showPicture made.
    void destroyWindow(unsigned long id);

    // Mouse: moves, a press and release, a press carried along the points and released at
    // the last.  The pointer moves to a button's place before it is pressed, as a hand
    // would, so that the program sees it enter.
    void moveMouse(const QPoint &screenPos);
    void click(const QPoint &screenPos, int button = 1);
    // A press held until release() (a button that acts while it is held down).
    void press(const QPoint &screenPos, int button = 1);
    void release(int button = 1);
    void drag(const QVector<QPoint> &screenPath, int button = 1);
    // How typed keys follow each other: as a hand types them (a short pause after each
    // key), or as fast as the server takes them (a long text: the program reads the keys
    // from its queue in their order, however slowly it handles each).
    enum class Pace { Hand, Burst };
    // Keyboard: one key by its X name ("Return", "Escape", "a"), with Shift when asked;
    // ASCII text typed key by key (Shift where the character needs it).
    void pressKey(const QString &keyName, bool shift = false);
    void typeText(const QString &ascii, Pace pace = Pace::Hand);

private:
    void sync() const;
    void pause() const;
    void beforeInput();
    unsigned long atom(const char *name) const;
    QString textProperty(unsigned long id, const char *name, const char *type) const;
    void pressKeysym(unsigned long keysym, bool shift, Pace pace = Pace::Hand);
    // A server pixmap of the screen's depth holding the picture; 0 when refused.
    unsigned long picturePixmap(const QImage &picture) const;

    _XDisplay *m_display = nullptr;
    std::function<void()> m_beforeInput;
    bool m_inBeforeInput = false;
};
