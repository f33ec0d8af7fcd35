#include "persontiles.h"

#include "imageprobe.h"

#include <QColor>

#include <vector>

namespace {

// The room's background around the tiles.
const QColor kRoomBackground(30, 26, 51);
const int kBackgroundTolerance = 6;
const int kMinWidth = 100;
const int kMinHeight = 60;
// The title bar above the seat row.
const int kTitleBar = 32;

// The camera's frames: 16:9, made from the photograph resources/camera/person.jpg (800 x 450)
// scaled to cover the frame and its sway, about 2 % of its width across and 1.4 % of its
// height up and down (RtcPersonPicture::swayOf).  The photograph's face, read off it once:
// brows to chin 258 to 368, cheeks 297 to 432, eyes on row 281 at 328 and 395.  The face
// part below reaches from the forehead (245) to below the chin (378) and a little beyond
// the cheeks, the eye band from 250 to 312 (the glasses' lenses, a fifth of the face's
// width across, centred on the eyes).
const QSizeF kPhoto(800, 450);
const QRectF kFaceInPhoto(QPointF(288, 245), QPointF(441, 378));
const QRectF kEyesInPhoto(QPointF(288, 250), QPointF(441, 312));
const qreal kSwayAcross = 1.0 / 50;
const qreal kSwayDown = 1.0 / 72;

bool isBackground(const QImage &capture, int x, int y)
{
    return ImageProbe::isAlike(capture.pixelColor(x, y), kRoomBackground, kBackgroundTolerance);
}

// The photograph's place in a frame of width 1 x height 1 at the middle of its sway,
// reckoned in the pixels of a 16:9 frame.
QRectF photoToFrame(const QRectF &inPhoto)
{
    const QSizeF frame(640, 360);
    // The frame plus its sway on each side, covered by the photograph, centred.
    const QSizeF cover(frame.width() * (1 + 2 * kSwayAcross), frame.height() * (1 + 2 * kSwayDown));
    const qreal scale = qMax(cover.width() / kPhoto.width(), cover.height() / kPhoto.height());
    const qreal offsetX
        = (kPhoto.width() * scale - cover.width()) / 2 + frame.width() * kSwayAcross;
    const qreal offsetY
        = (kPhoto.height() * scale - cover.height()) / 2 + frame.height() * kSwayDown;
    return QRectF((inPhoto.x() * scale - offsetX) / frame.width(),
                  (inPhoto.y() * scale - offsetY) / frame.height(),
                  inPhoto.width() * scale / frame.width(),
                  inPhoto.height() * scale / frame.height());
}

} // namespace

QVector<QRect> PersonTiles::find(const QImage &capture)
{
    QVector<QRect> tiles;
    if (capture.isNull())
        return tiles;
    const QImage image = capture.convertToFormat(QImage::Format_RGB32);
    // The first row below the title bar with a run of kMinWidth pixels that are not the
    // background; a tile's rounded corners make its first rows shorter, so the run's
    // height is read down its middle, and its width across the row halfway down.
    for (int y = kTitleBar; y < image.height() / 2 && tiles.isEmpty(); ++y) {
        int runStart = -1;
        for (int x = 0; x <= image.width(); ++x) {
            const bool inside = x < image.width() && !isBackground(image, x, y);
            if (inside && runStart < 0)
                runStart = x;
            if (inside || runStart < 0)
                continue;
            if (x - runStart >= kMinWidth) {
                const int middleX = (runStart + x) / 2;
                int top = y;
                while (top > kTitleBar && !isBackground(image, middleX, top - 1))
                    --top;
                int bottom = y;
                while (bottom + 1 < image.height() && !isBackground(image, middleX, bottom + 1))
                    ++bottom;
                const int middleY = (top + bottom) / 2;
                int left = middleX;
                while (left > 0 && !isBackground(image, left - 1, middleY))
                    --left;
                int right = middleX;
                while (right + 1 < image.width() && !isBackground(image, right + 1, middleY))
                    ++right;
                const QRect tile(QPoint(left, top), QPoint(right, bottom));
                if (tile.height() >= kMinHeight)
                    tiles.append(tile);
            }
            runStart = -1;
        }
    }
    return tiles;
}

QRectF PersonTiles::faceInFrame()
{
    return photoToFrame(kFaceInPhoto);
}

QRectF PersonTiles::eyeBandInFrame()
{
    return photoToFrame(kEyesInPhoto);
}

QRect PersonTiles::inTile(const QRectF &part, const QRect &tile, bool mirrored)
{
    // The frame's middle part the tile shows, in shares of the frame (UserVideoWidget's
    // centre crop of a 16:9 frame).
    const qreal frameAspect = 16.0 / 9.0;
    const qreal tileAspect = qreal(tile.width()) / tile.height();
    QRectF shown(0, 0, 1, 1);
    if (frameAspect > tileAspect) {
        shown.setWidth(tileAspect / frameAspect);
        shown.moveLeft((1 - shown.width()) / 2);
    } else {
        shown.setHeight(frameAspect / tileAspect);
        shown.moveTop((1 - shown.height()) / 2);
    }
    QRectF swaying = part.adjusted(-kSwayAcross, -kSwayDown, kSwayAcross, kSwayDown);
    if (mirrored)
        swaying.moveLeft(1 - swaying.right());
    const qreal sx = tile.width() / shown.width();
    const qreal sy = tile.height() / shown.height();
    const QRectF drawn((swaying.x() - shown.x()) * sx, (swaying.y() - shown.y()) * sy,
                       swaying.width() * sx, swaying.height() * sy);
    return drawn.translated(tile.topLeft()).toAlignedRect().intersected(tile);
}

QRect PersonTiles::statusStrip(const QRect &tile)
{
    const qreal scale = qMin(3.0, tile.width() / 200.0);
    const QSize size(int(scale * 150), int(scale * 26));
    const QRect strip(QPoint(tile.left() + 10, tile.bottom() - 10 - size.height() + 1), size);
    return strip.adjusted(-1, -1, 1, 1).intersected(tile);
}

namespace {

int luminance(QRgb rgb)
{
    return (qRed(rgb) * 299 + qGreen(rgb) * 587 + qBlue(rgb) * 114) / 1000;
}

// The luminance of each pixel of an image, row by row; outside the image 0 (as dark as
// can be, which nothing is darker than).
class LuminanceMap
{
public:
    explicit LuminanceMap(const QImage &image)
        : m_size(image.size())
        , m_values(size_t(image.width()) * size_t(image.height()))
    {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < rgb.width(); ++x)
                m_values[size_t(y) * size_t(m_size.width()) + size_t(x)] = luminance(line[x]);
        }
    }

    int at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_size.width() || y >= m_size.height())
            return 0;
        return m_values[size_t(y) * size_t(m_size.width()) + size_t(x)];
    }

private:
    QSize m_size;
    std::vector<int> m_values;
};

// How far the picture sways in a tile from the middle, in its pixels, rounded up.
QSize swayInTile(const QRect &tile)
{
    const QRect moved = PersonTiles::inTile(QRectF(0.5, 0.5, 0, 0), tile, false);
    // inTile grows a point by the sway on each side.
    return QSize(moved.width() / 2 + 1, moved.height() / 2 + 1);
}

} // namespace

QVector<QPoint> PersonTiles::darkened(const QImage &now, const QVector<QImage> &before,
                                      const QRect &tile)
{
    const int kDarker = 50;
    const int kEdge = 3;
    QVector<QPoint> found;
    const QSize sway = swayInTile(tile);
    // Two frames lie up to twice the sway apart, one at each end of it.  A place laid over
    // from beyond the tile is the room's dark background, which nothing is darker than.
    const QSize reach = sway * 2;
    // Within the sway of the tile's edges the picture brings in what the tile did not show
    // before.
    const QRect inner = tile.adjusted(kEdge, kEdge, -kEdge, -kEdge).intersected(now.rect());
    const QRect judged = inner.adjusted(sway.width(), sway.height(), -sway.width(), -sway.height());
    if (before.isEmpty() || judged.isEmpty())
        return found;
    const LuminanceMap a(now);
    // Darkened against every capture before, each laid over now where it fits best.
    QVector<int> darkenedCount(judged.width() * judged.height(), 0);
    for (const QImage &capture : before) {
        if (capture.size() != now.size())
            return found;
        const LuminanceMap b(capture);
        QPoint shift;
        qint64 best = -1;
        for (int dy = -reach.height(); dy <= reach.height(); ++dy) {
            for (int dx = -reach.width(); dx <= reach.width(); ++dx) {
                qint64 difference = 0;
                for (int y = judged.top(); y <= judged.bottom(); y += 2) {
                    for (int x = judged.left(); x <= judged.right(); x += 2)
                        difference += qAbs(a.at(x, y) - b.at(x + dx, y + dy));
                }
                if (best < 0 || difference < best) {
                    best = difference;
                    shift = QPoint(dx, dy);
                }
            }
        }
        // A pixel around the place, for the part of a pixel the best fit leaves.
        for (int y = judged.top(); y <= judged.bottom(); ++y) {
            for (int x = judged.left(); x <= judged.right(); ++x) {
                int darkest = 255;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        darkest = qMin(darkest, b.at(x + shift.x() + dx, y + shift.y() + dy));
                if (a.at(x, y) + kDarker < darkest)
                    ++darkenedCount[(y - judged.top()) * judged.width() + x - judged.left()];
            }
        }
    }
    const QRect strip = statusStrip(tile);
    for (int y = judged.top(); y <= judged.bottom(); ++y) {
        for (int x = judged.left(); x <= judged.right(); ++x) {
            if (darkenedCount[(y - judged.top()) * judged.width() + x - judged.left()]
                    == before.size()
                && !strip.contains(x, y))
                found.append(QPoint(x, y));
        }
    }
    return found;
}

QColor PersonTiles::meanOutside(const QImage &capture, const QRect &tile, const QRect &part)
{
    qint64 sum[3] = { 0, 0, 0 };
    qint64 count = 0;
    const QRect area = tile.intersected(capture.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (part.contains(x, y))
                continue;
            const QRgb rgb = capture.pixel(x, y);
            sum[0] += qRed(rgb);
            sum[1] += qGreen(rgb);
            sum[2] += qBlue(rgb);
            ++count;
        }
    }
    if (count == 0)
        return QColor();
    return QColor(int(sum[0] / count), int(sum[1] / count), int(sum[2] / count));
}

QColor PersonTiles::mean(const QImage &capture, const QRect &part)
{
    // Outside an empty part: the whole of it.
    return meanOutside(capture, part, QRect());
}
