/*
 * Fits pictures into the recording with integer arithmetic: sourceRect scales a whole picture to
 * fit inside its area, while cameraCrop cuts one down to the tile's shape. Both compare aspect
 * ratios by cross-multiplying, which loses nothing to rounding.
 */
#include "managers/RecordManager/recordlayout.h"

namespace RecordLayout {

QRect sourceRect(QSize source, bool fullFrame)
{
    const qint64 w = source.width();
    const qint64 h = source.height();
    if (w <= 0 || h <= 0)
        return QRect();
    const qint64 area = fullFrame ? kCanvasWidth : kSourceAreaWidth;
    // Wider than the area: 1920 x 1080 in 1440 columns gets the height 1440 * 1080 / 1920 = 810
    // and the top (1080 - 810) / 2 = 135.
    if (w * kCanvasHeight > area * h) {
        const qint64 scaledHeight = qMax<qint64>(1, area * h / w);
        return QRect(0, int((kCanvasHeight - scaledHeight) / 2), int(area), int(scaledHeight));
    }
    const qint64 scaledWidth = qMax<qint64>(1, w * kCanvasHeight / h);
    return QRect(int((area - scaledWidth) / 2), 0, int(scaledWidth), kCanvasHeight);
}

QRect cameraCrop(QSize camera)
{
    const qint64 w = camera.width();
    const qint64 h = camera.height();
    if (w <= 0 || h <= 0)
        return QRect();
    // Too wide: 1280 x 720 keeps 720 * 400 / 300 = 960 columns, from x = 160.
    if (w * kTileHeight > h * kTileWidth) {
        const qint64 cropWidth = qMax<qint64>(1, h * kTileWidth / kTileHeight);
        return QRect(int((w - cropWidth) / 2), 0, int(cropWidth), int(h));
    }
    const qint64 cropHeight = qMax<qint64>(1, w * kTileHeight / kTileWidth);
    return QRect(0, int((h - cropHeight) / 2), int(w), int(cropHeight));
}

} // namespace RecordLayout
