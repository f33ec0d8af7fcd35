// A hidden GL context on the X display, current on the creating thread: the context a
// video plug-in renders on when the host hands it textures.
#pragma once

#include <string>

namespace rtchost {

class OffscreenGlContext
{
public:
    // Opens $DISPLAY, creates a width x height RGB pbuffer and a context on it, and
    // makes it current.
    OffscreenGlContext(int width, int height);
    ~OffscreenGlContext();

    OffscreenGlContext(const OffscreenGlContext &) = delete;
    OffscreenGlContext &operator=(const OffscreenGlContext &) = delete;

    bool isValid() const { return m_context != nullptr; }
    const std::string &errorString() const { return m_error; }
    bool makeCurrent();
    void doneCurrent();

private:
    struct Native;
    Native *m_native = nullptr;
    void *m_context = nullptr;
    std::string m_error;
};

} // namespace rtchost
