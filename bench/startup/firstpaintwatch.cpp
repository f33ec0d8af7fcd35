/*
 * Finds out over an X connection when another process first draws in a mapped window, or when that
 * window's pixels pass a given test. Listening on the root tells of each new top-level window,
 * which gets a damage object; a wait then drains the event queue, matches damages by process id,
 * mapped state and title, and samples the window if there is a test. The connection must be opened
 * before anything else is called. The window matched last is remembered between calls, so a later
 * wait can start from it and a capture can save it.
 */
#include "firstpaintwatch.h"

#include "windowpicture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <cstdio>
#include <poll.h>
#include <set>

namespace {

// A window may be gone by the time it is asked about: such errors are expected.
int ignoreErrors(Display *, XErrorEvent *)
{
    // Xlib ignores this value; a failed request shows only as a zero or null result of the call
    // that made it, which is why the callers below test those.
    return 0;
}

} // namespace

FirstPaintWatch::~FirstPaintWatch()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool FirstPaintWatch::open(const std::string &displayName, std::string *error)
{
    // Now and then a connection is refused on a busy machine: a few tries.
    m_display = XOpenDisplay(displayName.c_str());
    for (int i = 0; !m_display && i < 20; ++i) {
        // With no descriptors, poll is a plain sleep of 100 ms: 20 tries add about 2 s at most.
        poll(nullptr, 0, 100);
        m_display = XOpenDisplay(displayName.c_str());
    }
    if (!m_display) {
        *error = "cannot open display " + displayName;
        return false;
    }
    int damageError = 0;
    // Extension event numbers are assigned by the server, so the base kept here is needed to
    // recognise a damage event later.
    if (!XDamageQueryExtension(m_display, &m_damageEvent, &damageError)) {
        *error = "the display has no DAMAGE extension";
        return false;
    }
    // Holds for the whole process, not just this display. Xlib's default handler would end the
    // program at the first window that vanished.
    XSetErrorHandler(ignoreErrors);
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    // Waits until the server has handled the selection, so that a process started after this
    // returns cannot create a window unnoticed.
    XSync(m_display, False);
    return true;
}

std::string FirstPaintWatch::titleOf(unsigned long window) const
{
    const Atom netName = XInternAtom(m_display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::string title;
    // The length is in 32-bit units, so at most 4096 bytes are read. Without the property data
    // stays null, and the older WM_NAME is tried.
    if (XGetWindowProperty(m_display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data)
            == Success
        && data) {
        title.assign(reinterpret_cast<const char *>(data), count);
        XFree(data);
        return title;
    }
    char *name = nullptr;
    if (XFetchName(m_display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

long FirstPaintWatch::pidOf(unsigned long window) const
{
    const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(m_display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data)
            == Success
        && data) {
        // Xlib hands over format 32 values as longs, even where a long has 64 bits. A window
        // without the property yields 0, which matches no started process.
        if (count == 1 && format == 32)
            pid = *reinterpret_cast<const long *>(data);
        XFree(data);
    }
    return pid;
}

bool FirstPaintWatch::isViewable(unsigned long window) const
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes(m_display, window, &attributes)
        && attributes.map_state == IsViewable;
}

void FirstPaintWatch::watch(unsigned long window)
{
    // NonEmpty sends one event when the damage region stops being empty, then nothing until the
    // region is subtracted.
    XDamageCreate(m_display, window, XDamageReportNonEmpty);
    XSelectInput(m_display, window, SubstructureNotifyMask);
}

// Catches windows that were created inside before their parent was listened to, for which no
// CreateNotify came.
void FirstPaintWatch::watchTree(unsigned long window)
{
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        watch(children[i]);
        watchTree(children[i]);
    }
    if (children)
        XFree(children);
    XSelectInput(m_display, window, SubstructureNotifyMask);
}

// Climbs from parent to parent, so a window is not inside itself. A window that is gone counts as
// outside; the depth limit bounds the climb.
bool FirstPaintWatch::isInside(unsigned long window, unsigned long ancestor) const
{
    const Window top = DefaultRootWindow(m_display);
    for (int depth = 0; depth < 64 && window && window != top; ++depth) {
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        if (parent == ancestor)
            return true;
        window = parent;
    }
    return false;
}

WindowPicture FirstPaintWatch::read(unsigned long window) const
{
    // Enough rows that a page, a board or a slide crosses several of them.
    const int kRows = 32;
    WindowPicture picture;
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.width <= 0
        || attributes.height <= 0)
        return picture;
    picture.width = attributes.width;
    for (int row = 0; row < kRows; ++row) {
        // The middle of each of 32 equal bands: at height 720, row 0 reads y = 11 and row 31 reads
        // y = 708.
        const int y = (2 * row + 1) * attributes.height / (2 * kRows);
        XImage *image
            = XGetImage(m_display, window, 0, y, unsigned(attributes.width), 1, AllPlanes, ZPixmap);
        // Rows already read are dropped too: an empty picture has a share of 0 for any colour,
        // where a partial one could mislead the test.
        if (!image)
            return WindowPicture();
        for (int x = 0; x < image->width; ++x)
            picture.pixels.push_back(uint32_t(XGetPixel(image, x, 0) & 0xFFFFFF));
        XDestroyImage(image);
    }
    return picture;
}

bool FirstPaintWatch::waitForFirstPaint(pid_t pid, const std::string &title, int timeoutMs,
                                        std::string *seen)
{
    return waitForPicture(pid, title, nullptr, timeoutMs, seen);
}

bool FirstPaintWatch::waitForPicture(pid_t pid, const std::string &title, PictureTest test,
                                     int timeoutMs, std::string *seen)
{
    // The window may already show the picture and never be damaged again, so it is read before any
    // waiting.
    if (test && m_found && isViewable(m_found) && test(read(m_found)))
        return true;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::set<std::string> titles;
    for (;;) {
        // The window is read once the damages that arrived together are taken: one reading
        // for a burst of them.
        bool damaged = false;
        while (XPending(m_display)) {
            XEvent event {};
            XNextEvent(m_display, &event);
            if (event.type == CreateNotify) {
                watch(event.xcreatewindow.window);
                continue;
            }
            if (event.type != m_damageEvent + XDamageNotify)
                continue;
            const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
            // Done before any check, so that a window passed over now, unmapped or not yet titled,
            // reports its next drawing too.
            XDamageSubtract(m_display, damage.damage, None, None);
            const Window window = damage.drawable;
            // Inner windows are accepted by ancestry, without asking for a process id or title of
            // their own.
            if (test && m_found && window != m_found && isInside(window, m_found)) {
                damaged = true;
                continue;
            }
            if (pidOf(window) != pid || !isViewable(window))
                continue;
            const std::string name = titleOf(window);
            if (title.empty() || name == title) {
                // Only when the match changes: each pass over the tree creates new damage objects.
                if (m_found != window)
                    watchTree(window);
                m_found = window;
                if (!test)
                    return true;
                damaged = true;
                continue;
            }
            titles.insert(name);
        }
        // A damage is noted only when there is a test, so test is not null here. The window may
        // have been unmapped while the queue was drained.
        if (damaged && isViewable(m_found) && test(read(m_found)))
            return true;
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        // Checked after the queue and the picture, so even a timeout of 0 looks once at what has
        // arrived.
        if (left <= 0)
            break;
        // Reading the window took in what arrived meanwhile: the connection has nothing
        // more to tell while those wait in the queue.
        if (XEventsQueued(m_display, QueuedAlready) > 0)
            continue;
        pollfd connection { ConnectionNumber(m_display), POLLIN, 0 };
        poll(&connection, 1, int(left));
        // XPending reads what arrived.
    }
    // Written only on failure: the process's other mapped, damaged windows, each title once and
    // sorted, as in "A", "B".
    seen->clear();
    for (const std::string &name : titles)
        *seen += (seen->empty() ? "\"" : ", \"") + name + "\"";
    return false;
}

bool FirstPaintWatch::capture(const std::string &path) const
{
    XWindowAttributes attributes {};
    if (!m_found || !XGetWindowAttributes(m_display, m_found, &attributes))
        return false;
    XImage *image = XGetImage(m_display, m_found, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file) {
        std::fprintf(file, "P6\n%d %d\n255\n", image->width, image->height);
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                // Red, green and blue are taken from the low 24 bits: 0xD64541 becomes the bytes
                // D6, 45, 41.
                const unsigned char rgb[3]
                    = { static_cast<unsigned char>(pixel >> 16),
                        static_cast<unsigned char>(pixel >> 8), static_cast<unsigned char>(pixel) };
                std::fwrite(rgb, 1, 3, file);
            }
        }
        std::fclose(file);
    }
    XDestroyImage(image);
    // The closed pointer is only compared, not used: the result says whether the file could be
    // opened.
    return file != nullptr;
}
