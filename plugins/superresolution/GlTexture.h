// A GL texture, optionally with a framebuffer that renders into it.  Owned objects are
// deleted with the record.
#pragma once

#include <GL/glew.h>

#include <string>

namespace qv_superresolution {

class GlTexture
{
public:
    enum class Filter { Nearest, Linear };

    explicit GlTexture(std::string name);
    ~GlTexture();

    GlTexture(const GlTexture &) = delete;
    GlTexture &operator=(const GlTexture &) = delete;

    // A new RGBA8 texture (data may be null), clamped to the edge; true when made.
    bool create(int width, int height, Filter filter, const void *pixels = nullptr);
    // Also a framebuffer with the texture as colour attachment 0.
    bool createTarget(int width, int height, Filter filter);
    // Uses a texture someone else owns.
    void adopt(GLuint texture, int width, int height);
    void release();

    GLuint texture() const { return m_texture; }
    GLuint framebuffer() const { return m_framebuffer; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::string &name() const { return m_name; }

private:
    GLuint m_framebuffer = 0;
    GLuint m_texture = 0;
    int m_width = 0;
    int m_height = 0;
    GLenum m_format = GL_RGBA;
    std::string m_name;
    bool m_ownsTexture = false;
    bool m_ownsFramebuffer = false;
};

} // namespace qv_superresolution
