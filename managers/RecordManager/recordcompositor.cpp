/*
 * Builds each recording picture in one long-lived canvas, with libyuv doing the scaling.
 * composeSource has to run first, because it wipes the whole canvas; composeCamera then draws over
 * the tile only. Both take their rectangles from RecordLayout and leave the pixel work to
 * scaleInto. copyOpaque stands apart: it touches no member and turns captured pixels into an image
 * that can serve as a source.
 */
#include "managers/RecordManager/recordcompositor.h"

#include "managers/RecordManager/recordlayout.h"

#include <QPainter>

#include <libyuv/scale_argb.h>

namespace {

bool isFourBytesAPixel(QImage::Format format)
{
    // scaleInto steps through pixels four bytes at a time, so a format belongs here only if its
    // pixels are 32 bits wide and hold the channels in ARGB32's order.
    return format == QImage::Format_ARGB32 || format == QImage::Format_RGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

QImage makeNoCameraImage()
{
    QImage image(RecordLayout::kTileWidth, RecordLayout::kTileHeight, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(QStringLiteral("#3D3470")));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Centred in the 400 x 300 tile: (400 - 160) / 2 = 120 and (300 - 160) / 2 = 70.
    painter.drawImage(QRect(120, 70, 160, 160),
                      QImage(QStringLiteral(":/seat/res/default/seat/ic_teacher_bg.png")));
    return image;
}

} // namespace

RecordCompositor::RecordCompositor() = default;

void RecordCompositor::makeCanvas()
{
    if (!m_canvas.isNull())
        return;
    m_canvas
        = QImage(RecordLayout::kCanvasWidth, RecordLayout::kCanvasHeight, QImage::Format_ARGB32);
    m_canvas.fill(RecordLayout::background());
}

bool RecordCompositor::scaleInto(const QImage &source, const QRect &sourceRect, QImage &target,
                                 const QRect &targetRect)
{
    if (source.isNull() || target.isNull() || sourceRect.isEmpty() || targetRect.isEmpty()
        || !source.rect().contains(sourceRect) || !target.rect().contains(targetRect))
        return false;
    if (!isFourBytesAPixel(target.format()))
        return false;
    if (!isFourBytesAPixel(source.format())) {
        // Only the wanted part is converted, so the second call takes the whole converted image as
        // its source part. That image is ARGB32, which ends the recursion.
        const QImage converted = source.copy(sourceRect).convertToFormat(QImage::Format_ARGB32);
        return scaleInto(converted, converted.rect(), target, targetRect);
    }
    // A crop is only a shifted start: a part beginning at x = 160 starts 160 * 4 = 640 bytes into
    // its row.
    const uchar *from = source.constScanLine(sourceRect.y()) + sourceRect.x() * 4;
    uchar *to = target.scanLine(targetRect.y()) + targetRect.x() * 4;
    return libyuv::ARGBScale(from, int(source.bytesPerLine()), sourceRect.width(),
                             sourceRect.height(), to, int(target.bytesPerLine()),
                             targetRect.width(), targetRect.height(), libyuv::kFilterBox)
        == 0;
}

void RecordCompositor::copyOpaque(const uchar *pixels, int width, int height,
                                  qsizetype bytesPerLine, QImage &target)
{
    if (!pixels || width <= 0 || height <= 0 || bytesPerLine < qsizetype(width) * 4) {
        target = QImage();
        return;
    }
    if (target.size() != QSize(width, height) || target.format() != QImage::Format_ARGB32)
        target = QImage(width, height, QImage::Format_ARGB32);
    // A reused target can still carry the ratio of a widget grabbed on a scaled screen.
    target.setDevicePixelRatio(1.0);
    for (int y = 0; y < height; ++y) {
        const auto *from = reinterpret_cast<const quint32 *>(pixels + bytesPerLine * y);
        auto *to = reinterpret_cast<quint32 *>(target.scanLine(y));
        for (int x = 0; x < width; ++x)
            to[x] = from[x] | 0xFF000000u;
    }
}

void RecordCompositor::composeSource(const QImage &source, bool fullFrame)
{
    makeCanvas();
    m_canvas.fill(RecordLayout::background());
    if (source.isNull())
        return;
    scaleInto(source, source.rect(), m_canvas, RecordLayout::sourceRect(source.size(), fullFrame));
}

bool RecordCompositor::composeCamera(const QImage *camera)
{
    makeCanvas();
    const bool live = camera && !camera->isNull();
    // Made when first needed and then kept. It has the tile's own size, so cameraCrop leaves it
    // whole.
    if (!live && m_noCamera.isNull())
        m_noCamera = makeNoCameraImage();
    const QImage &picture = live ? *camera : m_noCamera;
    scaleInto(picture, RecordLayout::cameraCrop(picture.size()), m_canvas,
              RecordLayout::cameraTile());
    return live;
}
