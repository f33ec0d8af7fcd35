/*
 * Keeps a page's drawings in an image and copies the exposed part to the view. The invalidate
 * methods only record what changed; the next paint brings the image up to date, whole or part by
 * part, before it copies. A changed stroke first goes through PageCoverTiles, which narrows the
 * work to the tiles where it shows, and falls back to its rectangle if that is not possible. Each
 * part drawn again is first reset to the backdrop's pixels, so old drawings do not remain under
 * the new ones.
 */
#include "Canvas/pagelayercache.h"

#include "Canvas/pagecovertiles.h"

#include <QPaintDevice>
#include <QPainter>

#include <cstring>

namespace {

// Antialiased edges reach a pixel beyond the shapes' bounds.
const int EdgeMargin = 2;
// Beyond this many changed parts (a batch of received records) the image is drawn again
// whole: once is cheaper than part by part.
const int MaxStaleParts = 16;

} // namespace

void PageLayerCache::invalidate(const QRectF &sceneRect)
{
    if (m_allStale)
        return;
    if (sceneRect.isNull()) {
        m_allStale = true;
        // The single flag now stands for all parts, and later calls return early until the next
        // paint.
        m_stale.clear();
        return;
    }
    if (m_stale.size() >= MaxStaleParts) {
        m_allStale = true;
        m_stale.clear();
        return;
    }
    // A stroke without points makes paint draw the whole rectangle again.
    m_stale.append({ sceneRect, Stroke() });
}

void PageLayerCache::invalidateStroke(const QRectF &sceneRect, const Stroke &stroke)
{
    if (m_allStale)
        return;
    if (stroke.points.isEmpty() || m_stale.size() >= MaxStaleParts) {
        // Also handles a full list: invalidate then marks everything stale.
        invalidate(sceneRect);
        return;
    }
    m_stale.append({ sceneRect, stroke });
}

void PageLayerCache::paint(QPainter *painter, const QRectF &exposed,
                           const DrawBackdrop &drawBackdrop, const DrawPage &drawPage,
                           const FindCovers &findCovers)
{
    QPaintDevice *device = painter->device();
    const qreal ratio = device->devicePixelRatioF();
    const QSize pixels(qRound(device->width() * ratio), qRound(device->height() * ratio));
    const QTransform transform = painter->worldTransform();
    if (m_image.size() != pixels) {
        // The new image's pixels are undefined until the full redraw below fills them.
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_allStale = true;
    }
    m_image.setDevicePixelRatio(ratio);
    if (transform != m_transform) {
        m_transform = transform;
        m_allStale = true;
    }
    if (m_allStale) {
        // Dropped even when nothing replaces it, because copyBackdrop takes an image of matching
        // size as the sign that there is a backdrop.
        m_backdrop = QImage();
        if (drawBackdrop) {
            m_backdrop = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_backdrop.setDevicePixelRatio(ratio);
            m_backdrop.fill(Qt::transparent);
            QPainter backdrop(&m_backdrop);
            preparePainter(&backdrop);
            backdrop.setClipRect(QRectF(0, 0, pixels.width() / ratio, pixels.height() / ratio));
            backdrop.setWorldTransform(m_transform);
            drawBackdrop(&backdrop);
        }
        redraw(m_image.rect(), drawPage);
        m_allStale = false;
        m_stale.clear();
    } else if (!m_stale.isEmpty()) {
        // The left factor applies first: scene to view, then view to image pixels, so at a ratio
        // of 2 view position 10 becomes pixel 20.
        const QTransform toPixels = m_transform * QTransform::fromScale(ratio, ratio);
        for (const Stale &stale : qAsConst(m_stale)) {
            if (!stale.stroke.points.isEmpty() && redrawStroke(stale.stroke, drawPage, findCovers))
                continue;
            // Rounded outwards and widened, so that the soft edges of a removed shape are cleared
            // as well.
            const QRect area = toPixels.mapRect(stale.sceneRect)
                                   .toAlignedRect()
                                   .adjusted(-EdgeMargin, -EdgeMargin, EdgeMargin, EdgeMargin)
                                   .intersected(m_image.rect());
            if (!area.isEmpty())
                redraw(area, drawPage);
        }
        m_stale.clear();
    }
    // Copy the exposed pixels, untransformed.
    const QRectF target = m_transform.mapRect(exposed).intersected(
        QRectF(QPointF(0, 0), QSizeF(device->width(), device->height())));
    if (target.isEmpty())
        return;
    const QRect targetPixels = target.toAlignedRect();
    // The source rectangle counts image pixels while the target counts view units: at a ratio of
    // 1.5, a target at x 10 reads from pixel 15.
    const QRectF source(targetPixels.x() * ratio, targetPixels.y() * ratio,
                        targetPixels.width() * ratio, targetPixels.height() * ratio);
    painter->save();
    // The image is already in view coordinates; the scene transform would otherwise apply a second
    // time.
    painter->resetTransform();
    painter->drawImage(QRectF(targetPixels), m_image, source);
    painter->restore();
}

void PageLayerCache::redraw(const QRect &pixels, const DrawPage &drawPage)
{
    // Written straight into the image's memory, so it comes before a painter is opened on it.
    copyBackdrop(pixels);
    QPainter painter(&m_image);
    const qreal ratio = m_image.devicePixelRatioF();
    const QRectF logical(pixels.x() / ratio, pixels.y() / ratio, pixels.width() / ratio,
                         pixels.height() / ratio);
    preparePainter(&painter);
    // Set before the world transform, as the rectangle is in the image's units and not the
    // scene's.
    painter.setClipRect(logical);
    painter.setWorldTransform(m_transform);
    drawPage(&painter, m_transform.inverted().mapRect(logical), nullptr);
}

void PageLayerCache::copyBackdrop(const QRect &pixels)
{
    // Tiles at the right and bottom edges can reach past the image, and the copy must stay inside
    // each line.
    const QRect area = pixels.intersected(m_image.rect());
    if (area.isEmpty())
        return;
    // Four bytes a pixel in both images; zero bytes are transparent.
    const int offset = area.left() * 4;
    const size_t bytes = static_cast<size_t>(area.width()) * 4;
    const bool backdrop = m_backdrop.size() == m_image.size();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        uchar *line = m_image.scanLine(y) + offset;
        if (backdrop)
            std::memcpy(line, m_backdrop.constScanLine(y) + offset, bytes);
        else
            std::memset(line, 0, bytes);
    }
}

// Shared by the backdrop and both ways of redrawing, so that a part drawn again matches the pixels
// around it.
void PageLayerCache::preparePainter(QPainter *painter) const
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
}

bool PageLayerCache::redrawStroke(const Stroke &stroke, const DrawPage &drawPage,
                                  const FindCovers &findCovers)
{
    // Tiles are whole pixels of the image, one to one with the painter's units.
    if (m_image.devicePixelRatioF() != 1.0 || m_transform.type() > QTransform::TxScale)
        return false;
    PageCoverTiles tiles(m_image.rect(), m_transform, stroke.points, stroke.width);
    // True means the stroke is dealt with: it reaches no pixel of the image, and the caller must
    // not draw its rectangle.
    if (tiles.isEmpty())
        return true;
    const QTransform toScene = m_transform.inverted();
    // The covers must all be in before keepUncoveredBelow decides which tiles the stroke's change
    // can be seen in.
    findCovers(&tiles, toScene.mapRect(QRectF(tiles.bounds())));
    tiles.keepUncoveredBelow(stroke.z);
    if (tiles.isEmpty())
        return true;
    const QRegion region = tiles.region();
    for (const QRect &part : region)
        copyBackdrop(part);
    QPainter painter(&m_image);
    painter.setClipRegion(region);
    preparePainter(&painter);
    painter.setWorldTransform(m_transform);
    // The rectangle spans all kept tiles and the gaps between them; the clip region protects the
    // gaps, and the tiles let drawPage skip what does not show.
    drawPage(&painter, toScene.mapRect(QRectF(region.boundingRect())), &tiles);
    return true;
}
