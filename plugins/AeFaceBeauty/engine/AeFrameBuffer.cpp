/*
 * Builds, binds and destroys an off-screen colour target and its optional depth or depth-stencil
 * storage. InitializeGL must succeed first: until then Bind, Unbind and ReleaseGL return without
 * touching GL. Bind records the caller's framebuffer and viewport in the object, and Unbind puts
 * them back, so the two are called in pairs. Creation and release also restore the framebuffer
 * that was bound on entry. All of it needs the owning GL context to be current.
 */
#include "engine/AeFrameBuffer.h"

#include "engine/AeLog.h"

namespace AE_TL {

namespace {

// Stands for "no object" and equals the header's initial values. Zero would not do for the
// framebuffer, because GL uses 0 for the default one.
constexpr GLuint kNone = 0xFFFFFFFFu;
constexpr int kLargestQuietSize = 4096;

} // namespace

bool AeFrameBuffer::InitializeGL(int newWidth, int newHeight, AeDepth withDepth,
                                 AeStencil withStencil)
{
    if (newWidth <= 0 || newHeight <= 0) {
        outputLog("InitializeGL failed w = 0, h = 0\n");
        return false;
    }
    // Large sizes are logged but still attempted: 5000 x 100 gives a warning and then goes on to
    // creation.
    if (newWidth > kLargestQuietSize || newHeight > kLargestQuietSize) {
        outputLog("InitializeGL size too big warning w = %d, h = %d\n", newWidth, newHeight);
    }
    if (initialised) {
        // The same size keeps the texture and its contents without any GL call.
        if (newWidth == width && newHeight == height) {
            return true;
        }
        width = newWidth;
        height = newHeight;
        // Respecifying the storage keeps the texture name, so the framebuffer attachment stays
        // valid. The null pointer leaves the new contents undefined until something is drawn or
        // cleared.
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        return true;
    }

    depth = withDepth == AeDepth::Depth;
    stencil = withStencil == AeStencil::Stencil;
    width = newWidth;
    height = newHeight;

    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);

    glGenFramebuffers(1, &framebuffer);
    GLint previousFramebuffer = 0;
    GLint previousRenderbuffer = 0;
    // Read before the new objects are bound, so that the caller's bindings can be restored below.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderbuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);

    if (depth) {
        glGenRenderbuffers(1, &renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        // Stencil has no storage of its own: it shares the packed depth-stencil renderbuffer, so
        // asking for stencil without depth creates none.
        glRenderbufferStorage(GL_RENDERBUFFER, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24,
                              width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  renderbuffer);
        if (stencil) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      renderbuffer);
        }
    }

    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The caller's texture binding is not saved: unit 0 stays active with no 2D texture bound.
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    if (depth) {
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previousRenderbuffer));
    }
    if (!complete) {
        // Nothing may keep half-made objects alive: the next attempt starts afresh.
        if (renderbuffer != kNone) {
            glDeleteRenderbuffers(1, &renderbuffer);
            renderbuffer = kNone;
        }
        glDeleteFramebuffers(1, &framebuffer);
        framebuffer = kNone;
        glDeleteTextures(1, &texture);
        texture = kNone;
        return false;
    }
    initialised = true;
    return true;
}

void AeFrameBuffer::ReleaseGL()
{
    if (!initialised) {
        return;
    }
    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    if (depth && renderbuffer != kNone) {
        glDeleteRenderbuffers(1, &renderbuffer);
        renderbuffer = kNone;
    }
    if (texture != kNone) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // GL detaches a deleted texture automatically only from the framebuffer bound at that
        // moment, hence the bind and explicit detach before deletion.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glDeleteTextures(1, &texture);
        texture = kNone;
    }
    if (framebuffer != kNone) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Compared while the name is still known. If the caller had this very target bound, its
        // name is about to vanish, so the default framebuffer is restored instead.
        const bool wasBound = static_cast<GLuint>(previousFramebuffer) == framebuffer;
        glDeleteFramebuffers(1, &framebuffer);
        if (wasBound) {
            previousFramebuffer = 0;
        }
        framebuffer = kNone;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    initialised = false;
    free = true;
}

void AeFrameBuffer::Bind(AeClear clear)
{
    if (!initialised) {
        return;
    }
    // There is one save slot per target. Different targets may nest, but binding the same one
    // again before Unbind would overwrite the outer caller's state.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGetIntegerv(GL_VIEWPORT, savedViewport);
    glViewport(0, 0, width, height);
    if (clear == AeClear::Keep) {
        return;
    }
    GLbitfield mask = GL_COLOR_BUFFER_BIT;
    if (depth) {
        mask |= GL_DEPTH_BUFFER_BIT;
        if (stencil) {
            mask |= GL_STENCIL_BUFFER_BIT;
        }
    }
    if (clear == AeClear::Transparent) {
        // The clear colour is context state shared with other drawing code, so it is read,
        // replaced for this one clear and put back.
        GLfloat contextClear[4] = { 0, 0, 0, 0 };
        glGetFloatv(GL_COLOR_CLEAR_VALUE, contextClear);
        glClearColor(0, 0, 0, 0);
        glClear(mask);
        glClearColor(contextClear[0], contextClear[1], contextClear[2], contextClear[3]);
    } else {
        glClear(mask);
    }
}

void AeFrameBuffer::Unbind()
{
    if (!initialised) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer));
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
}

} // namespace AE_TL
