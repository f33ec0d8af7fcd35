/*
 * Draws numbered test frames: seven colour bars, a white bar that moves with the frame number, and
 * an optional name band over the top third. The name is painted apart into a label image, which
 * can be made once and passed in for many frames, so that drawing a frame is only a matter of
 * copying pixels.
 */
#include "rtctestpattern.h"

#include <QColor>
#include <QFont>
#include <QPainter>

#include <cstring>
#include <vector>

QImage rtcTestPatternLabel(const QString &name, const QSize &size)
{
    if (name.isEmpty())
        return QImage();
    QImage label(size.width(), size.height() / 3, QImage::Format_RGB32);
    // A height below 3 gives a label of no lines, which is a null image and cannot be painted on.
    if (label.isNull())
        return label;
    label.fill(QColor(20, 20, 40));
    QPainter painter(&label);
    QFont font;
    font.setPixelSize(qMax(8, size.height() / 8));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(label.rect(), Qt::AlignCenter, name);
    return label;
}

QImage rtcTestPattern(const QImage &label, quint64 frameNumber, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    rtcDrawTestPattern(image, label, frameNumber);
    return image;
}

void rtcDrawTestPattern(QImage &image, const QImage &label, quint64 frameNumber)
{
    // Pixels only, no QPainter: a painter's state takes the application's font.
    if (image.isNull() || image.format() != QImage::Format_RGB32)
        return;
    static const QRgb bars[]
        = { 0xffc0c0c0, 0xffc0c000, 0xff00c0c0, 0xff00c000, 0xffc000c0, 0xffc00000, 0xff0000c0 };
    const int count = int(sizeof(bars) / sizeof(bars[0]));
    const int w = image.width();
    const int h = image.height();
    // One sweep of the moving bar every 64 frames.
    const int barWidth = qMax(1, w / 16);
    // At a width of 640 the bar is 40 wide: frame 0 puts it at 0, frame 63 at 600, touching the
    // right edge, and frame 64 at 0 again.
    const int barLeft = int((frameNumber % 64) * quint64(w - barWidth) / 63);
    const int bandHeight = h / 3;
    // A label of another size or format is left out, because the copy below reads w 32-bit pixels
    // from each of its lines.
    const bool band = label.width() == w && label.height() == bandHeight
        && label.format() == QImage::Format_RGB32;
    // Every line below the band is the same: draw one, copy it.
    std::vector<QRgb> row(size_t(w), 0);
    for (int x = 0; x < w; ++x) {
        const bool onBar = x >= barLeft && x < barLeft + barWidth;
        // At a width of 640, x = 91 gives 637 / 640 = bar 0, x = 92 gives bar 1 and x = 639 gives
        // bar 6, so the index stays within the seven.
        row[size_t(x)] = onBar ? 0xffffffff : bars[x * count / w];
    }
    for (int y = 0; y < h; ++y) {
        const bool inBand = band && y < bandHeight;
        std::memcpy(image.scanLine(y),
                    inBand ? static_cast<const void *>(label.constScanLine(y)) : row.data(),
                    size_t(w) * sizeof(QRgb));
    }
}

QImage rtcTestPattern(const QString &name, quint64 frameNumber, const QSize &size)
{
    // The label is painted anew at each call; a caller with many frames of one name can keep it
    // and use the other overload.
    return rtcTestPattern(rtcTestPatternLabel(name, size), frameNumber, size);
}
