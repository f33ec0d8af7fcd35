#include "AeTestGLContext.h"

#include <GL/glew.h>

#include "offscreenglcontext.h"

struct AeTestGLContext::Private
{
    std::unique_ptr<rtchost::OffscreenGlContext> context;
};

AeTestGLContext::AeTestGLContext()
    : d(new Private)
{ }

AeTestGLContext::~AeTestGLContext()
{
    delete d;
}

bool AeTestGLContext::Create()
{
    // The host's own context: a classic GLX context, i.e. compatibility profile of the
    // highest version.  The engine renders into its own framebuffers, so a tiny pbuffer
    // without alpha is enough.
    d->context = std::make_unique<rtchost::OffscreenGlContext>(16, 16);
    if (!d->context->isValid()) {
        m_error = d->context->errorString();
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
    if (d->context)
        d->context->makeCurrent();
}

void AeTestGLContext::DoneCurrent()
{
    if (d->context)
        d->context->doneCurrent();
}
