/*
 * Manages a framebuffer through its life: prepare() creates or resizes it, bind() redirects
 * drawing into it, unbind() goes back and release() deletes the GL objects. The saved framebuffer
 * and viewport link bind() with unbind(), so the two must be paired and not nested: a second
 * bind() would save the target itself. Until prepare() succeeds the other calls do nothing. Every
 * call that reaches GL needs the context in which the objects were made.
 */
#include "KitRenderTarget.h"

#include <GL/glew.h>

namespace {

GLint boundFramebuffer()
{
    GLint binding = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    return binding;
}

// Works on the texture bound to the active unit. The null data pointer reserves memory without
// filling it, so the contents are undefined until bind() clears them.
void allocateStorage(int width, int height)
{
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

} // namespace

bool KitRenderTarget::prepare(int width, int height, TextureOwnership ownership)
{
    if (width < 1 || height < 1)
        return false;
    // Once created, the ownership argument is no longer looked at; the choice of the first
    // successful call stays until release().
    if (m_created) {
        if (width == m_width && height == m_height)
            return true;
        m_width = width;
        m_height = height;
        if (m_ownsTexture) {
            // Resizing keeps the same texture name and framebuffer attachment, and puts the
            // caller's texture binding back afterwards.
            GLint previous = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
            glBindTexture(GL_TEXTURE_2D, GLuint(m_texture));
            allocateStorage(width, height);
            glBindTexture(GL_TEXTURE_2D, GLuint(previous));
        }
        return true;
    }
    m_width = width;
    m_height = height;
    const bool own = ownership == OwnTexture;
    if (own) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        m_texture = texture;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        allocateStorage(width, height);
    }
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    m_framebuffer = framebuffer;
    const GLint saved = boundFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (own)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               GLuint(m_texture), 0);
    // The status belongs to the framebuffer currently bound, so it is read after the texture is
    // attached and before the caller's binding returns.
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (own)
        glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(saved));
    if (!complete) {
        // Nothing half made stays behind: a later prepare starts again.
        glDeleteFramebuffers(1, &framebuffer);
        // -1 means no object. The members are 64 bits wide, so it cannot collide with an unsigned
        // 32-bit GL name.
        m_framebuffer = -1;
        if (own) {
            const GLuint texture = GLuint(m_texture);
            glDeleteTextures(1, &texture);
            m_texture = -1;
        }
        return false;
    }
    m_created = true;
    m_ownsTexture = own;
    return true;
}

void KitRenderTarget::bind()
{
    if (!m_created)
        return;
    // The caller's state has to be read before the next two calls replace it.
    m_savedFramebuffer = boundFramebuffer();
    glGetIntegerv(GL_VIEWPORT, m_savedViewport);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_framebuffer));
    glViewport(0, 0, m_width, m_height);
    // The copy adds onto what is there: start from zero whatever clear colour the caller
    // had set, and give that colour back.
    GLfloat clearColour[4] = { 0, 0, 0, 0 };
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
}

void KitRenderTarget::unbind()
{
    if (!m_created)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_savedFramebuffer));
    glViewport(m_savedViewport[0], m_savedViewport[1], m_savedViewport[2], m_savedViewport[3]);
}

void KitRenderTarget::release()
{
    if (!m_created)
        return;
    // Read first, because the steps below change the binding and the last one restores it.
    GLint saved = boundFramebuffer();
    // Released while bound: the framebuffer to go back to is the default one.
    if (m_framebuffer != -1 && saved == GLint(m_framebuffer))
        saved = 0;
    if (m_texture != -1) {
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_framebuffer));
        // Detaching acts on the bound framebuffer, hence the bind before it; the texture is then
        // deleted with nothing here still attached to it.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        const GLuint texture = GLuint(m_texture);
        glDeleteTextures(1, &texture);
        m_texture = -1;
    }
    if (m_framebuffer != -1) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const GLuint framebuffer = GLuint(m_framebuffer);
        glDeleteFramebuffers(1, &framebuffer);
        m_framebuffer = -1;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(saved));
    m_created = false;
}
