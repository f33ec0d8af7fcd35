/*
 * Manages a texture name and, for render targets, a framebuffer that draws into it. create,
 * createTarget and adopt each release what was held before, so one object can be reused for a new
 * size. Ownership flags decide what release deletes, and an adopted texture is only forgotten. The
 * GL context must be current, also on destruction.
 */
#include "GlTexture.h"

namespace qv_superresolution {

namespace {

// The bound of 16 ends the loop even if glGetError keeps returning an error.
void drainErrors()
{
    // Errors after object creation are not ours to report; leave the queue empty.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) { }
}

} // namespace

GlTexture::GlTexture(std::string name)
    : m_name(std::move(name))
{ }

GlTexture::~GlTexture()
{
    release();
}

bool GlTexture::create(int width, int height, Filter filter, const void *pixels)
{
    release();
    glGenTextures(1, &m_texture);
    if (m_texture == 0)
        return false;
    m_ownsTexture = true;
    m_width = width;
    m_height = height;
    const GLint glFilter = filter == Filter::Nearest ? GL_NEAREST : GL_LINEAR;
    glBindTexture(GL_TEXTURE_2D, m_texture);
    // The default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
    // be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are taken as tightly packed. With an alignment of 8, a row of 3 pixels (12 bytes) would
    // be read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, m_format, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    drainErrors();
    return true;
}

bool GlTexture::createTarget(int width, int height, Filter filter)
{
    // Must come first: it releases any old framebuffer and makes the texture attached below. No
    // pixels are passed, so the contents are undefined until something is drawn.
    if (!create(width, height, filter))
        return false;
    glGenFramebuffers(1, &m_framebuffer);
    if (m_framebuffer == 0)
        return false;
    m_ownsFramebuffer = true;
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    drainErrors();
    // An incomplete framebuffer is reported but kept, along with its texture, until release.
    return complete;
}

void GlTexture::adopt(GLuint texture, int width, int height)
{
    // Also resets both ownership flags, which is what keeps the adopted texture from being deleted
    // later.
    release();
    m_texture = texture;
    m_width = width;
    m_height = height;
}

void GlTexture::release()
{
    if (m_ownsFramebuffer && m_framebuffer)
        glDeleteFramebuffers(1, &m_framebuffer);
    if (m_ownsTexture && m_texture)
        glDeleteTextures(1, &m_texture);
    m_framebuffer = 0;
    m_texture = 0;
    m_width = m_height = 0;
    m_ownsTexture = m_ownsFramebuffer = false;
}

} // namespace qv_superresolution
