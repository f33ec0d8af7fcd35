/*
 * Paints colour bars, a moving white bar and a caption band into a fresh image, using nothing but
 * its arguments.
 */
#include "rtctestpattern.h"

#include <QColor>
#include <QFont>
#include <QPainter>

QImage rtcTestPattern(const QString &name, quint64 frameNumber, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    static const QRgb bars[]
        = { 0xffc0c0c0, 0xffc0c000, 0xff00c0c0, 0xff00c000, 0xffc000c0, 0xffc00000, 0xff0000c0 };
    const int count = int(sizeof(bars) / sizeof(bars[0]));
    QPainter painter(&image);
    const int w = size.width();
    const int h = size.height();
    // Widths are differences of rounded edges, so no gap is left: 640 pixels give edges 0, 91,
    // 182, 274 and so on up to 640.
    for (int i = 0; i < count; ++i)
        painter.fillRect(i * w / count, 0, (i + 1) * w / count - i * w / count, h, QColor(bars[i]));
    // One sweep of the moving bar every 64 frames.
    const int barWidth = qMax(1, w / 16);
    // At width 640 the bar is 40 wide and goes from 0 at frame 0 to 600 at frame 63.
    const int x = int((frameNumber % 64) * quint64(w - barWidth) / 63);
    painter.fillRect(x, 0, barWidth, h, Qt::white);
    painter.fillRect(0, h * 2 / 3, w, h / 3, QColor(20, 20, 40));
    QFont font;
    font.setPixelSize(qMax(8, h / 8));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, h * 2 / 3, w, h / 3), Qt::AlignCenter,
                     QStringLiteral("%1  #%2").arg(name).arg(frameNumber));
    return image;
}
