#pragma once

#include "roomcore/roomcore_global.h"

#include <QImage>

// The watermark the teacher's own video tile shows over the live picture.  A class has
// none until one is given (setWatermarkImage); the tile asks for it on its first frame.
// Used on the main thread only.
class ROOMCORE_EXPORT WaterMarker
{
public:
    static WaterMarker *instance();

    // The watermark; null while there is none.
    const QImage *getWatermarkImage() const;
    // A null image takes the watermark away.
    void setWatermarkImage(const QImage &image);
    // Paints the watermark over a live camera picture drawn at (x, y, width, height) of
    // picture, placed as on the teacher's own 150-pixel tile, scaled to the height: top
    // left at (8, 6), 15 high, its aspect kept.  Nothing without a watermark.
    void mergeRgbWatermark(QImage &picture, int x, int y, int width, int height) const;

private:
    WaterMarker() = default;

    QImage m_image;
};
