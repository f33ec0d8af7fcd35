// The camera's frames as GL textures on the road's context, for the plug-ins that render:
// a QImage (32 bits a pixel, as the engine's frames are) goes up into a texture the frame
// keeps, and a texture comes back down into a QImage.  Row 0 of the image is row 0 of the
// texture both ways.
#pragma once

#include <QImage>

class GlFrame
{
public:
    GlFrame() = default;
    ~GlFrame();

    GlFrame(const GlFrame &) = delete;
    GlFrame &operator=(const GlFrame &) = delete;

    // The texture holding image (made or resized as needed); 0 when GL fails.
    unsigned upload(const QImage &image);
    // The texture's pixels (width x height) as an RGB32 image; null when GL fails.
    static QImage download(unsigned texture, int width, int height);

private:
    unsigned m_texture = 0;
    int m_width = 0;
    int m_height = 0;
};
