/*
 * Moves pictures between QImage and OpenGL textures. upload fills one texture that the object owns
 * and reuses, and download reads a given texture back into an opaque image. Both, and the
 * destructor once a texture exists, need the OpenGL context to be current. Both empty the error
 * queue first, so that the check at their end speaks of their own calls.
 */
#include "glframe.h"

#include <GL/gl.h>

#ifndef GL_BGRA
// Some platforms' gl.h stops at OpenGL 1.1, which lacks this name.
#define GL_BGRA 0x80E1
#endif

GlFrame::~GlFrame()
{
    if (m_texture)
        glDeleteTextures(1, &m_texture);
}

// Returns the texture's id, or 0 on failure. The texture still belongs to this object: the next
// upload overwrites it and the destructor deletes it.
unsigned GlFrame::upload(const QImage &image)
{
    // An error a plug-in left on the context is not this upload's.
    while (glGetError() != GL_NO_ERROR) { }
    const QImage pixels
        = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
        ? image
        : image.convertToFormat(QImage::Format_RGB32);
    if (!m_texture) {
        glGenTextures(1, &m_texture);
        if (!m_texture)
            return 0;
    }
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Counted in pixels of 4 bytes: a line of 2560 bytes gives 640. This keeps rows aligned when
    // an image's lines are longer than its width.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pixels.bytesPerLine() / 4);
    // RGB32 is 0xffRRGGBB: in memory B, G, R, A.
    if (pixels.width() != m_width || pixels.height() != m_height) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixels.width(), pixels.height(), 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, pixels.constBits());
        m_width = pixels.width();
        m_height = pixels.height();
    } else {
        // Same size as before, so the existing storage is overwritten in place.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_width, m_height, GL_BGRA, GL_UNSIGNED_BYTE,
                        pixels.constBits());
    }
    // This setting belongs to the context; left in place it would skew later uploads by other
    // code.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return glGetError() == GL_NO_ERROR ? m_texture : 0;
}

QImage GlFrame::download(unsigned texture, int width, int height)
{
    if (!texture || width <= 0 || height <= 0)
        return QImage();
    while (glGetError() != GL_NO_ERROR) { }
    QImage image(width, height, QImage::Format_RGB32);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint textureWidth = 0;
    GLint textureHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &textureHeight);
    // glGetTexImage writes the whole texture whatever the image's size, so a larger one would run
    // past the buffer.
    if (textureWidth != width || textureHeight != height) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return QImage();
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, image.bits());
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR)
        return QImage();
    // The engine's alpha is not the camera's: the picture is opaque.
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        // Only the top byte changes: 0x00112233 becomes 0xff112233.
        for (int x = 0; x < width; ++x)
            line[x] |= 0xff000000u;
    }
    return image;
}
