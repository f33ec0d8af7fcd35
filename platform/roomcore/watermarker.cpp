/*
 * Keeps one shared watermark image and lends out a pointer to it, or null.
 */
#include "watermarker.h"

WaterMarker *WaterMarker::instance()
{
    static WaterMarker marker;
    return &marker;
}

const QImage *WaterMarker::getWatermarkImage() const
{
    return m_image.isNull() ? nullptr : &m_image;
}

void WaterMarker::setWatermarkImage(const QImage &image)
{
    m_image = image;
}
