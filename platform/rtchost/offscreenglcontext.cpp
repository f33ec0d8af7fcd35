/*
 * Opens an X display, picks a frame-buffer configuration, creates a pbuffer and a context from it
 * and makes the context current. A step that fails leaves an error text and m_context null, so
 * validity hangs on that one pointer. The native handles stay in Native whatever the outcome, and
 * the destructor releases those that were obtained.
 */
#include "offscreenglcontext.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

namespace rtchost {

struct OffscreenGlContext::Native
{
    Display *display = nullptr;
    GLXPbuffer pbuffer = 0;
    GLXContext context = nullptr;
};

OffscreenGlContext::OffscreenGlContext(int width, int height)
    : m_native(new Native)
{
    m_native->display = XOpenDisplay(nullptr);
    if (!m_native->display) {
        m_error = "cannot open the X display";
        return;
    }
    // No alpha: software GL on a 24-bit server cannot put 32-bit images into the pbuffer.
    const int attributes[] = { GLX_DRAWABLE_TYPE,
                               GLX_PBUFFER_BIT,
                               GLX_RENDER_TYPE,
                               GLX_RGBA_BIT,
                               GLX_RED_SIZE,
                               8,
                               GLX_GREEN_SIZE,
                               8,
                               GLX_BLUE_SIZE,
                               8,
                               None };
    int count = 0;
    GLXFBConfig *configs = glXChooseFBConfig(m_native->display, DefaultScreen(m_native->display),
                                             attributes, &count);
    if (!configs || count == 0) {
        m_error = "no GLX frame-buffer configuration with a pbuffer";
        if (configs)
            XFree(configs);
        return;
    }
    // The handle is copied out before the list goes: XFree releases the array, not the
    // configurations it names.
    const GLXFBConfig config = configs[0];
    XFree(configs);
    const int pbufferAttributes[] = { GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None };
    m_native->pbuffer = glXCreatePbuffer(m_native->display, config, pbufferAttributes);
    m_native->context
        = glXCreateNewContext(m_native->display, config, GLX_RGBA_TYPE, nullptr, True);
    if (!m_native->pbuffer || !m_native->context) {
        m_error = "cannot create the GLX pbuffer or context";
        return;
    }
    // Set before makeCurrent(), which refuses while m_context is null. If the switch fails it is
    // cleared again, but m_native keeps the context for the destructor.
    m_context = m_native->context;
    if (!makeCurrent()) {
        m_error = "cannot make the GLX context current";
        m_context = nullptr;
    }
}

OffscreenGlContext::~OffscreenGlContext()
{
    if (m_native->display) {
        // GLX puts off destroying a context that is still current, so it is let go first. The
        // display closes last because the calls before it need the connection.
        glXMakeContextCurrent(m_native->display, None, None, nullptr);
        if (m_native->context)
            glXDestroyContext(m_native->display, m_native->context);
        if (m_native->pbuffer)
            glXDestroyPbuffer(m_native->display, m_native->pbuffer);
        XCloseDisplay(m_native->display);
    }
    delete m_native;
}

bool OffscreenGlContext::makeCurrent()
{
    return m_context
        && glXMakeContextCurrent(m_native->display, m_native->pbuffer, m_native->pbuffer,
                                 m_native->context);
}

void OffscreenGlContext::doneCurrent()
{
    if (m_native->display)
        glXMakeContextCurrent(m_native->display, None, None, nullptr);
}

} // namespace rtchost
