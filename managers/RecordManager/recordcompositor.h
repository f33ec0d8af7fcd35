#pragma once

#include <QImage>

// Composes the recording picture in one canvas (1920 x 1080, 32-bit ARGB) that is made
// once, by the first compose, and rewritten in place: background, the source scaled to fit,
// the camera tile.  Scaling is libyuv's box filter.  Not thread-safe: one owner composes.
class RecordCompositor
{
public:
    RecordCompositor();

    // Fills the background and scales source into its place; a null source leaves the
    // background alone.
    void composeSource(const QImage &source, bool fullFrame);
    // Draws the centre-cropped live camera picture into the tile, or the placeholder
    // when camera is null or empty.  Returns whether the live picture was drawn.
    bool composeCamera(const QImage *camera);

    // Null until the first compose: the recording starts as the classroom opens, and its
    // first picture is composed one frame later.
    const QImage &canvas() const { return m_canvas; }
    QImage &canvas() { return m_canvas; }

    // Scales the part sourceRect of source into the part targetRect of target (both
    // 32-bit pixels); false, drawing nothing, when either part is empty or outside its
    // picture.
    static bool scaleInto(const QImage &source, const QRect &sourceRect, QImage &target,
                          const QRect &targetRect);

    // Copies a picture of 32-bit pixels (rows bytesPerLine apart) into target as an opaque
    // ARGB32 image, reusing target's pixels when its size and format fit.  Captured
    // screens carry no alpha (their fourth byte is often 0): every pixel gets alpha 255.
    // Bad input (no pixels, an empty size, rows shorter than width * 4) makes target null.
    static void copyOpaque(const uchar *pixels, int width, int height, qsizetype bytesPerLine,
                           QImage &target);

private:
    void makeCanvas();

    QImage m_canvas;
    QImage m_noCamera;
};
