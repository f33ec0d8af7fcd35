#include "AeTestGLContext.h"

#include <GL/glew.h>

#include <GL/glx.h>
#include <X11/Xlib.h>

struct AeTestGLContext::Private
{
    Display *display = nullptr;
    GLXPbuffer pbuffer = 0;
    GLXContext context = nullptr;
};

AeTestGLContext::AeTestGLContext()
    : d(new Private)
{ }

AeTestGLContext::~AeTestGLContext()
{
    if (d->display != nullptr) {
        glXMakeContextCurrent(d->display, None, None, nullptr);
        if (d->context != nullptr) {
            glXDestroyContext(d->display, d->context);
        }
        if (d->pbuffer != 0) {
            glXDestroyPbuffer(d->display, d->pbuffer);
        }
        XCloseDisplay(d->display);
    }
    delete d;
}

bool AeTestGLContext::Create()
{
    d->display = XOpenDisplay(nullptr);
    if (d->display == nullptr) {
        m_error = "no X display";
        return false;
    }
    const int configAttributes[] = { GLX_DRAWABLE_TYPE,
                                     GLX_PBUFFER_BIT,
                                     GLX_RENDER_TYPE,
                                     GLX_RGBA_BIT,
                                     GLX_RED_SIZE,
                                     8,
                                     GLX_GREEN_SIZE,
                                     8,
                                     GLX_BLUE_SIZE,
                                     8,
                                     GLX_ALPHA_SIZE,
                                     8,
                                     None };
    int count = 0;
    GLXFBConfig *configs
        = glXChooseFBConfig(d->display, DefaultScreen(d->display), configAttributes, &count);
    if (configs == nullptr || count < 1) {
        m_error = "no pbuffer frame-buffer configuration";
        return false;
    }
    const GLXFBConfig config = configs[0];
    XFree(configs);
    const int pbufferAttributes[] = { GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, None };
    d->pbuffer = glXCreatePbuffer(d->display, config, pbufferAttributes);
    // A context made the classic way is a compatibility context of the highest version.
    d->context = glXCreateNewContext(d->display, config, GLX_RGBA_TYPE, nullptr, True);
    if (d->pbuffer == 0 || d->context == nullptr) {
        m_error = "cannot create the context";
        return false;
    }
    if (!glXMakeContextCurrent(d->display, d->pbuffer, d->pbuffer, d->context)) {
        m_error = "cannot make the context current";
        return false;
    }
    glewExperimental = GL_TRUE;
    const GLenum status = glewInit();
    if (status != GLEW_OK) {
        m_error = "GLEW: ";
        m_error += reinterpret_cast<const char *>(glewGetErrorString(status));
        return false;
    }
    // GLEW may leave an error behind while probing entry points.
    while (glGetError() != GL_NO_ERROR) { }
    return true;
}

void AeTestGLContext::MakeCurrent()
{
    glXMakeContextCurrent(d->display, d->pbuffer, d->pbuffer, d->context);
}

void AeTestGLContext::DoneCurrent()
{
    glXMakeContextCurrent(d->display, None, None, nullptr);
}
