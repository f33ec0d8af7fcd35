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

private:
    WaterMarker() = default;

    QImage m_image;
};
