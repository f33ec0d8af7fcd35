/*
 * Drives one X display through Xlib the way a user would: it lists and captures top-level windows,
 * puts pictures of its own on the screen and sends fake mouse and key events through XTest. open()
 * must succeed first, since the other calls use the one connection in m_display without checking
 * it. Captures and listings go through window(), which reads a window afresh from the server, so
 * one that has gone yields an empty result. Click, press, drag and keyboard input first runs the
 * caller's hook, then sends its events with a sync or short pause after them.
 */
#include "screendriver.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstring>

namespace {

// A window may vanish between listing and reading it: Xlib's default handler would end
// the journey for a BadWindow.  The call that met the error just returns nothing.
int ignoreXError(Display *, XErrorEvent *)
{
    // Xlib ignores this value. Only protocol errors come here; a lost connection goes to Xlib's
    // separate I/O error handler.
    return 0;
}

// Pacing between the events of one gesture, so that the program handles the pointer's
// arrival before the press (hover states, enter events), as with a hand on a mouse.
const int kGesturePauseMs = 20;

} // namespace

ScreenDriver::~ScreenDriver()
{
    // Closing the connection also makes the server destroy the windows showPicture() made on it
    // that are still there.
    if (m_display)
        XCloseDisplay(m_display);
}

bool ScreenDriver::open(const QString &displayName, QString *error)
{
    // The handler holds for the whole process, not just this connection.
    XSetErrorHandler(ignoreXError);
    m_display = XOpenDisplay(displayName.toLatin1().constData());
    if (!m_display) {
        *error = QStringLiteral("cannot open the display %1").arg(displayName);
        return false;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor)) {
        *error = QStringLiteral("the display %1 has no XTest extension").arg(displayName);
        XCloseDisplay(m_display);
        // Back to null, so that isOpen() says false and the destructor does not close the
        // connection a second time.
        m_display = nullptr;
        return false;
    }
    return true;
}

void ScreenDriver::sync() const
{
    // Requests without a reply may wait in Xlib's buffer; this sends them and waits until the
    // server has processed them. It does not wait for the programs to react. False keeps events
    // already queued.
    XSync(m_display, False);
}

void ScreenDriver::pause() const
{
    // Synced first, so that the sleep counts from when the server has the event, not from when it
    // was buffered here.
    sync();
    QThread::msleep(kGesturePauseMs);
}

unsigned long ScreenDriver::atom(const char *name) const
{
    // False creates a name the server does not know yet, so showPicture() can set properties no
    // program has used before.
    return XInternAtom(m_display, name, False);
}

QString ScreenDriver::textProperty(unsigned long id, const char *name, const char *type) const
{
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    QString text;
    // The length counts 32-bit units: 1024 of them are 4096 bytes, and a longer text is cut there.
    // A property of another type than the one asked for comes back with no items, which leaves the
    // text empty.
    if (XGetWindowProperty(m_display, id, atom(name), 0, 1024, False, atom(type), &actualType,
                           &format, &items, &after, &data)
            == Success
        && data && format == 8) {
        const QByteArray bytes(reinterpret_cast<const char *>(data), int(items));
        text = std::strcmp(type, "UTF8_STRING") == 0 ? QString::fromUtf8(bytes)
                                                     : QString::fromLatin1(bytes);
    }
    if (data)
        XFree(data);
    return text;
}

TopWindow ScreenDriver::window(unsigned long id) const
{
    TopWindow top;
    XWindowAttributes attributes;
    // An InputOnly window has no pixels to capture, and an unmapped one shows nothing. Both return
    // with id 0, which isValid() reads as no window.
    if (!XGetWindowAttributes(m_display, id, &attributes) || attributes.map_state != IsViewable
        || attributes.c_class != InputOutput)
        return top;
    top.id = id;
    top.geometry = QRect(attributes.x, attributes.y, attributes.width, attributes.height);
    top.depth = attributes.depth;
    top.title = textProperty(id, "_NET_WM_NAME", "UTF8_STRING");
    if (top.title.isEmpty())
        top.title = textProperty(id, "WM_NAME", "STRING");
    XClassHint hint { nullptr, nullptr };
    if (XGetClassHint(m_display, id, &hint)) {
        top.wmClass = QString::fromLatin1(hint.res_name) + QLatin1Char(' ')
            + QString::fromLatin1(hint.res_class);
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    // Xlib hands out format 32 items as C longs, even where a long has 64 bits, so the value is
    // read as an unsigned long and not as a 32-bit integer.
    if (XGetWindowProperty(m_display, id, atom("_NET_WM_PID"), 0, 1, False, XA_CARDINAL,
                           &actualType, &format, &items, &after, &data)
            == Success
        && data && format == 32 && items == 1)
        top.pid = qint64(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return top;
}

QVector<TopWindow> ScreenDriver::topWindows() const
{
    QVector<TopWindow> windows;
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    // XQueryTree lists the children from the bottom of the stack to the top;
    // captureWithWindowsAbove() relies on that order.
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
        return windows;
    for (unsigned int i = 0; i < count; ++i) {
        const TopWindow top = window(children[i]);
        if (top.isValid())
            windows.append(top);
    }
    if (children)
        XFree(children);
    return windows;
}

QVector<TopWindow> ScreenDriver::windowsOf(qint64 pid) const
{
    QVector<TopWindow> windows;
    for (const TopWindow &top : topWindows()) {
        // Goes by what the windows say of themselves: a pid of 0 collects those without a
        // _NET_WM_PID.
        if (top.pid == pid)
            windows.append(top);
    }
    return windows;
}

void ScreenDriver::moveResize(unsigned long id, const QRect &geometry)
{
    XMoveResizeWindow(m_display, id, geometry.x(), geometry.y(), unsigned(geometry.width()),
                      unsigned(geometry.height()));
    sync();
}

void ScreenDriver::raise(unsigned long id)
{
    XRaiseWindow(m_display, id);
    sync();
}

void ScreenDriver::focus(unsigned long id)
{
    // If the window later stops being viewable, the focus falls to its nearest viewable ancestor,
    // the root for a top-level window. The server refuses the focus to a window that is not
    // viewable, and ignoreXError swallows that.
    XSetInputFocus(m_display, id, RevertToParent, CurrentTime);
    sync();
}

unsigned long ScreenDriver::focusedWindow() const
{
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focused, &revert);
    return focused == PointerRoot ? 0 : focused;
}

void ScreenDriver::beforeInput()
{
    // The hook may call click() or pressKey(), which come back here; without the flag that would
    // recurse without end.
    if (!m_beforeInput || m_inBeforeInput)
        return;
    m_inBeforeInput = true;
    m_beforeInput();
    m_inBeforeInput = false;
}

QImage ScreenDriver::capture(unsigned long id, const QRect &area) const
{
    const TopWindow top = window(id);
    if (!top.isValid())
        return QImage();
    // Clipped because the server refuses a rectangle that reaches outside the window. An area 100
    // wide at x 150 in a window 200 wide gives a picture 50 wide, so callers can't count on
    // getting the size they asked for.
    const QRect rect = area.isNull() ? QRect(QPoint(0, 0), top.geometry.size())
                                     : area.intersected(QRect(QPoint(0, 0), top.geometry.size()));
    if (rect.isEmpty())
        return QImage();
    // Also null when the part asked for lies off the screen, as with a window moved partly over
    // its edge.
    XImage *image = XGetImage(m_display, id, rect.x(), rect.y(), unsigned(rect.width()),
                              unsigned(rect.height()), AllPlanes, ZPixmap);
    if (!image)
        return QImage();
    QImage picture;
    // Xvfb's 24- and 32-bit visuals are 32 bits a pixel, red in the high byte: the byte
    // order of QImage's 32-bit formats on this machine.
    if (image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->blue_mask == 0xff) {
        // At depth 24 the fourth byte carries no alpha, so it must not be read as such. Rows are
        // copied one by one since the two images may pad their lines differently.
        const QImage::Format format
            = top.depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
        picture = QImage(rect.width(), rect.height(), format);
        for (int y = 0; y < rect.height(); ++y)
            std::memcpy(picture.scanLine(y), image->data + y * image->bytes_per_line,
                        size_t(rect.width()) * 4);
    }
    XDestroyImage(image);
    return picture;
}

QImage ScreenDriver::captureScreen() const
{
    // The root window passes window()'s checks like any other, and its image includes the windows
    // on it.
    return capture(DefaultRootWindow(m_display));
}

// The caller owns the pixmap and must free it.
unsigned long ScreenDriver::picturePixmap(const QImage &picture) const
{
    const int screen = DefaultScreen(m_display);
    if (picture.isNull() || DefaultDepth(m_display, screen) != 24)
        return 0;
    const unsigned width = unsigned(picture.width());
    const unsigned height = unsigned(picture.height());
    // The picture in the screen's own format (32 bits a pixel, red in the high byte, as
    // capture() reads it back).
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    const Pixmap pixmap = XCreatePixmap(m_display, DefaultRootWindow(m_display), width, height, 24);
    XImage *image = XCreateImage(m_display, DefaultVisual(m_display, screen), 24, ZPixmap, 0,
                                 nullptr, width, height, 32, 0);
    if (!image) {
        XFreePixmap(m_display, pixmap);
        return 0;
    }
    // Xlib works out the line length from the width, since 0 was passed for it. The buffer stays
    // ours and must live until XPutImage has copied it.
    QByteArray data(image->bytes_per_line * int(height), Qt::Uninitialized);
    for (int y = 0; y < int(height); ++y)
        std::memcpy(data.data() + y * image->bytes_per_line, pixels.constScanLine(y), width * 4);
    image->data = data.data();
    const GC gc = XCreateGC(m_display, pixmap, 0, nullptr);
    XPutImage(m_display, pixmap, gc, image, 0, 0, 0, 0, width, height);
    XFreeGC(m_display, gc);
    image->data = nullptr; // the array frees its own bytes
    XDestroyImage(image);
    return pixmap;
}

unsigned long ScreenDriver::showPicture(const QPoint &place, const QImage &picture,
                                        const QString &title)
{
    const Pixmap pixmap = picturePixmap(picture);
    if (!pixmap)
        return 0;
    XSetWindowAttributes attributes;
    attributes.background_pixmap = pixmap;
    // Depth and visual come from the root, so they match the 24-bit pixmap; a background of
    // another depth would be refused.
    const Window window
        = XCreateWindow(m_display, DefaultRootWindow(m_display), place.x(), place.y(),
                        unsigned(picture.width()), unsigned(picture.height()), 0, CopyFromParent,
                        InputOutput, CopyFromParent, CWBackPixmap, &attributes);
    XFreePixmap(m_display, pixmap); // the window keeps its background
    const QByteArray utf8 = title.toUtf8();
    XStoreName(m_display, window, utf8.constData());
    XChangeProperty(m_display, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(utf8.constData()),
                    utf8.size());
    // A long, as Xlib expects for format 32 data. The properties are set before the window is
    // mapped, so whoever sees it appear finds its title and pid in place.
    const auto pid = static_cast<unsigned long>(QCoreApplication::applicationPid());
    XChangeProperty(m_display, window, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
    XClassHint hint { const_cast<char *>("journey"), const_cast<char *>("Journey") };
    XSetClassHint(m_display, window, &hint);
    XMapRaised(m_display, window);
    sync();
    return window;
}

bool ScreenDriver::changePicture(unsigned long id, const QImage &picture)
{
    const Pixmap pixmap = picturePixmap(picture);
    if (!pixmap)
        return false;
    // The window keeps its size and the server tiles the background from its corner: a smaller
    // picture would repeat, a larger one would be cut.
    XSetWindowBackgroundPixmap(m_display, id, pixmap);
    XFreePixmap(m_display, pixmap);
    // The server draws the new background at once, as a program repaints its window.
    XClearWindow(m_display, id);
    sync();
    return true;
}

void ScreenDriver::destroyWindow(unsigned long id)
{
    XDestroyWindow(m_display, id);
    sync();
}

QImage ScreenDriver::captureWithWindowsAbove(unsigned long id) const
{
    const QVector<TopWindow> windows = topWindows();
    int below = -1;
    // Stops at the first match; a window that is unmapped, gone or not top-level leaves -1 and
    // gives a null picture.
    for (int i = 0; i < windows.size() && below < 0; ++i)
        below = windows.at(i).id == id ? i : -1;
    if (below < 0)
        return QImage();
    const QRect base = windows.at(below).geometry;
    QImage seen = capture(id).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (seen.isNull())
        return seen;
    QPainter painter(&seen);
    // Drawn from the lowest up, so that higher windows end on top. A pop-up at (130, 90) over a
    // window at (100, 50) is drawn at (30, 40), and what sticks out is cut off.
    for (int i = below + 1; i < windows.size(); ++i) {
        const TopWindow &above = windows.at(i);
        if (above.geometry.intersects(base))
            painter.drawImage(above.geometry.topLeft() - base.topLeft(), capture(above.id));
    }
    painter.end();
    return seen;
}

void ScreenDriver::moveMouse(const QPoint &screenPos)
{
    // Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent(m_display, -1, screenPos.x(), screenPos.y(), CurrentTime);
    pause();
}

void ScreenDriver::click(const QPoint &screenPos, int button)
{
    // Before the move, because input made by the hook may take the pointer elsewhere.
    beforeInput();
    moveMouse(screenPos);
    XTestFakeButtonEvent(m_display, unsigned(button), True, CurrentTime);
    pause();
    XTestFakeButtonEvent(m_display, unsigned(button), False, CurrentTime);
    pause();
}

void ScreenDriver::press(const QPoint &screenPos, int button)
{
    beforeInput();
    moveMouse(screenPos);
    XTestFakeButtonEvent(m_display, unsigned(button), True, CurrentTime);
    pause();
}

// Does not run the hook, whose own input would otherwise come while the button is still held down.
// The button is released wherever the pointer is now.
void ScreenDriver::release(int button)
{
    XTestFakeButtonEvent(m_display, unsigned(button), False, CurrentTime);
    pause();
}

void ScreenDriver::drag(const QVector<QPoint> &screenPath, int button)
{
    beforeInput();
    if (screenPath.isEmpty())
        return;
    moveMouse(screenPath.first());
    XTestFakeButtonEvent(m_display, unsigned(button), True, CurrentTime);
    pause();
    // The pointer jumps from point to point with nothing in between, so a smooth path needs close
    // points. Three points take five pauses, at least 100 ms; a single point amounts to a click.
    for (int i = 1; i < screenPath.size(); ++i)
        moveMouse(screenPath.at(i));
    XTestFakeButtonEvent(m_display, unsigned(button), False, CurrentTime);
    pause();
}

void ScreenDriver::pressKeysym(unsigned long keysym, bool shift, Pace pace)
{
    // A keysym that is on no key of the keyboard gives 0 and is dropped without a word.
    const KeyCode code = XKeysymToKeycode(m_display, keysym);
    if (code == 0)
        return;
    // A character that is not on the key's first level needs Shift (e.g. "A", "?").
    if (!shift && XkbKeycodeToKeysym(m_display, code, 0, 0) != keysym
        && XkbKeycodeToKeysym(m_display, code, 0, 1) == keysym)
        shift = true;
    // For "A" the key found has "a" on level 0 and "A" on level 1, so Shift is held around it; for
    // "a" level 0 already matches. Shift goes down before the key and up after it, or the program
    // would read the wrong character.
    const KeyCode shiftCode = XKeysymToKeycode(m_display, XK_Shift_L);
    if (shift)
        XTestFakeKeyEvent(m_display, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(m_display, shiftCode, False, CurrentTime);
    if (pace == Pace::Hand)
        pause();
    else
        sync();
}

void ScreenDriver::pressKey(const QString &keyName, bool shift)
{
    beforeInput();
    // An unknown name gives NoSymbol and types nothing, though the hook has run by then.
    const KeySym keysym = XStringToKeysym(keyName.toLatin1().constData());
    if (keysym != NoSymbol)
        pressKeysym(keysym, shift);
}

void ScreenDriver::typeText(const QString &ascii, Pace pace)
{
    // Once for the whole text, not between its characters. Characters outside printable ASCII,
    // other than newline and tab, are skipped.
    beforeInput();
    for (const QChar c : ascii) {
        const ushort code = c.unicode();
        if (code == '\n')
            pressKeysym(XK_Return, false, pace);
        else if (code == '\t')
            pressKeysym(XK_Tab, false, pace);
        else if (code >= 0x20 && code < 0x7f) // Latin-1 keysyms are the characters' codes
            pressKeysym(code, false, pace);
    }
}
