/*
 * Keeps one shared watermark image and paints it, scaled to the tile's height, onto a picture.
 */
#include "watermarker.h"

#include <QPainter>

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

void WaterMarker::mergeRgbWatermark(QImage &picture, int x, int y, int width, int height) const
{
    if (m_image.isNull() || m_image.height() <= 0 || width <= 0 || height <= 0 || picture.isNull())
        return;
    // For a tile 300 high the mark is 30 high at offset (16, 12), and a 200 by 50 image becomes
    // 120 wide. qMax keeps at least one pixel where integer division gives 0, as at height 5.
    const int markHeight = qMax(1, height * 15 / 150);
    const int markWidth = qMax(1, m_image.width() * markHeight / m_image.height());
    QPainter painter(&picture);
    painter.setClipRect(QRect(x, y, width, height));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(x + height * 8 / 150, y + height * 6 / 150, markWidth, markHeight),
                      m_image);
}
