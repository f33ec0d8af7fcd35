#include "imageprobe.h"

#include <QVector>

#include <algorithm>
#include <cstdlib>

namespace {

struct IconPixel
{
    int x = 0;
    int y = 0;
    QRgb rgb = 0;
};

bool alike(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The icon's opaque pixels, the most telling first: those farthest from the icon's mean
// colour rule most places out after a pixel or two.
QVector<IconPixel> opaquePixels(const QImage &icon)
{
    const QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
    QVector<IconPixel> pixels;
    qint64 red = 0, green = 0, blue = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) < 250)
                continue;
            pixels.append({ x, y, line[x] });
            red += qRed(line[x]);
            green += qGreen(line[x]);
            blue += qBlue(line[x]);
        }
    }
    if (pixels.isEmpty())
        return pixels;
    const int n = pixels.size();
    const QRgb mean = qRgb(int(red / n), int(green / n), int(blue / n));
    auto distance = [mean](QRgb c) {
        return std::abs(qRed(c) - qRed(mean)) + std::abs(qGreen(c) - qGreen(mean))
            + std::abs(qBlue(c) - qBlue(mean));
    };
    std::stable_sort(pixels.begin(), pixels.end(), [&](const IconPixel &a, const IconPixel &b) {
        return distance(a.rgb) > distance(b.rgb);
    });
    return pixels;
}

} // namespace

QImage ImageProbe::resourceImage(const QString &resourcePath, const QSize &drawnSize)
{
    QImage image(resourcePath);
    if (!image.isNull() && drawnSize.isValid() && drawnSize != image.size())
        image = image.scaled(drawnSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QRect ImageProbe::findIcon(const QImage &capture, const QImage &icon, const QRect &within,
                           int tolerance)
{
    const QVector<IconPixel> pixels = opaquePixels(icon);
    if (pixels.isEmpty() || capture.isNull())
        return QRect();
    const QImage screen = capture.convertToFormat(QImage::Format_RGB32);
    const QRect area = (within.isNull() ? screen.rect() : within).intersected(screen.rect());
    const int allowed = pixels.size() * 3 / 100;
    QRect best;
    int bestMisses = allowed + 1;
    for (int top = area.top(); top + icon.height() <= area.bottom() + 1; ++top) {
        for (int left = area.left(); left + icon.width() <= area.right() + 1; ++left) {
            int misses = 0;
            for (const IconPixel &p : pixels) {
                const QRgb seen
                    = reinterpret_cast<const QRgb *>(screen.constScanLine(top + p.y))[left + p.x];
                if (!alike(seen, p.rgb, tolerance) && ++misses >= bestMisses)
                    break;
            }
            if (misses < bestMisses) {
                bestMisses = misses;
                best = QRect(left, top, icon.width(), icon.height());
                if (misses == 0)
                    return best;
            }
        }
    }
    return best;
}

bool ImageProbe::isAlike(const QColor &a, const QColor &b, int tolerance)
{
    return a.isValid() && b.isValid() && alike(a.rgb(), b.rgb(), tolerance);
}

QColor ImageProbe::colorAt(const QImage &capture, const QPoint &pos)
{
    if (!capture.rect().contains(pos))
        return QColor();
    return QColor(capture.pixel(pos));
}

int ImageProbe::changedPixels(const QImage &a, const QImage &b, const QRect &area, int tolerance)
{
    if (a.size() != b.size())
        return area.width() * area.height();
    const QRect inside = area.intersected(a.rect());
    int changed = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            changed += alike(a.pixel(x, y), b.pixel(x, y), tolerance) ? 0 : 1;
    }
    return changed;
}

int ImageProbe::pixelsLike(const QImage &capture, const QRect &area, const QColor &color,
                           int tolerance)
{
    const QRect inside = area.intersected(capture.rect());
    int like = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            like += alike(capture.pixel(x, y), color.rgb(), tolerance) ? 1 : 0;
    }
    return like;
}
