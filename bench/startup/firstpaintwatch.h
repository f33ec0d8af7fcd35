#pragma once

#include <string>
#include <sys/types.h>

struct WindowPicture;

// Xlib's types stay out of the benchmark.
struct _XDisplay;

// Watches one X display for the first picture a process puts into a top-level window of
// a given title: the moment a user first sees that window.  Every window made on the
// root is given a damage report as it is created; the first damage of a mapped window of
// the process with that title is the answer.  Windows made inside it (a web page's, a
// video's) are watched too: a picture they draw is a picture of the window.  Drawing into a window
// that is not mapped damages nothing, so an early paint of a hidden window does not count.
class FirstPaintWatch
{
public:
    FirstPaintWatch() = default;
    ~FirstPaintWatch();
    FirstPaintWatch(const FirstPaintWatch &) = delete;
    FirstPaintWatch &operator=(const FirstPaintWatch &) = delete;

    // Connects to the display (":<n>") and starts listening; call before the process is
    // started.  False with the reason.
    bool open(const std::string &displayName, std::string *error);

    // Waits until a window of the process (its _NET_WM_PID, or of one of its children)
    // titled `title` is first painted while mapped; an empty title takes any window.
    // False after the time, with the titles of the windows seen in `seen`.
    bool waitForFirstPaint(pid_t pid, const std::string &title, int timeoutMs, std::string *seen);

    // Waits the same way until such a window shows a picture that `test` takes: the window
    // is read after each of its damages (the window found before first, as it is now).
    using PictureTest = bool (*)(const WindowPicture &);
    bool waitForPicture(pid_t pid, const std::string &title, PictureTest test, int timeoutMs,
                        std::string *seen);

    // Writes what the window found last shows now to a PPM file; false when it cannot.
    bool capture(const std::string &path) const;

private:
    std::string titleOf(unsigned long window) const;
    long pidOf(unsigned long window) const;
    bool isViewable(unsigned long window) const;
    // Damage reports for the window, and news of the windows made inside it.
    void watch(unsigned long window);
    // The same for every window inside it that exists already.
    void watchTree(unsigned long window);
    bool isInside(unsigned long window, unsigned long ancestor) const;
    // Rows spread over the window's height, each the window's width.
    WindowPicture read(unsigned long window) const;

    _XDisplay *m_display = nullptr;
    int m_damageEvent = 0;
    unsigned long m_found = 0;
};
