#include "seattiles.h"

#include "imageprobe.h"

#include <QColor>
#include <QStringList>

#include <algorithm>

namespace {

// The engine's test pattern (roomcore/rtctestpattern.cpp) and its name band.
const QVector<QColor> kBars { QColor(192, 192, 192), QColor(192, 192, 0), QColor(0, 192, 192),
                              QColor(0, 192, 0),     QColor(192, 0, 192), QColor(192, 0, 0),
                              QColor(0, 0, 192) };
// The pattern's moving bar: where it stands, its width with the colours blended at its edges
// may pass the gap the finder bridges, parting a row into two halves of too few colours each.
const QColor kMovingBar(Qt::white);
const QColor kNameBand(20, 20, 40);
// A tile's background while no picture comes, around the avatar (UserVideoWidget).
const QColor kNoPicture(0x3D, 0x34, 0x70);
const int kNoPictureTolerance = 8;
// The seat tiles of the journeys' windows are at least this large; the avatar and the
// name strip lie inside.
const QSize kMinBlankTile(80, 50);
const int kMinBlankPixels = 2000;
// A bar's colour over fewer pixels than this in a row is a blend at an edge, not a bar.
const int kMinBarRun = 3;
const int kBandTolerance = 6;
// Below the tile's name strip a few rows of bars are left: fewer than this.
const int kMinRows = 20;
const int kMinColours = 5;
// Bars that came through the members' media are blurred at their edges and ring around the
// moving bar: colours a little further off than drawn still count (the bars' colours stand
// 192 apart in a channel, white 63 from grey).
const int kBarTolerance = 40;

// Tiles set side by side stand a few pixels apart, close enough that their bars read as one
// picture: columns without a bar's colour or the moving white bar over this many pixels part
// them (colours blended where two bars meet span a pixel or two).
const int kMinGapPx = 4;
const int kMinTilePx = 24;

bool isBand(const QImage &capture, const QPoint &at)
{
    return ImageProbe::isAlike(ImageProbe::colorAt(capture, at), kNameBand, kBandTolerance);
}

// Whether the rows just above the bars are the name band, along their right half (a pen
// badge may lie over the left).
bool bandAbove(const QImage &capture, const QRect &bars)
{
    const QRect rows(bars.left() + bars.width() / 2, bars.top() - 5, bars.width() / 2 - 2, 4);
    return rows.top() >= 0
        && ImageProbe::pixelsLike(capture, rows, kNameBand, kBandTolerance)
        >= rows.width() * rows.height() * 9 / 10;
}

bool isPictured(const QImage &capture, const QPoint &at)
{
    const QColor color = ImageProbe::colorAt(capture, at);
    if (ImageProbe::isAlike(color, Qt::white, kBarTolerance))
        return true;
    return std::any_of(kBars.cbegin(), kBars.cend(), [&color](const QColor &bar) {
        return ImageProbe::isAlike(color, bar, kBarTolerance);
    });
}

// The pictures found as one, parted at the gaps between tiles.
QVector<QRect> pictures(const QImage &capture)
{
    QVector<QRect> found;
    for (const QRect &joined : ImageProbe::findColourBars(capture, kBars, kMinColours, kMinRows,
                                                          QRect(), kBarTolerance, kMovingBar)) {
        QVector<QRect> parts;
        int left = -1;
        int gap = 0;
        for (int x = joined.left(); x <= joined.right() + kMinGapPx; ++x) {
            bool pictured = false;
            for (int y = joined.top(); x <= joined.right() && !pictured && y <= joined.bottom();
                 ++y)
                pictured = isPictured(capture, QPoint(x, y));
            if (pictured) {
                if (left < 0)
                    left = x;
                gap = 0;
                continue;
            }
            if (left >= 0 && ++gap == kMinGapPx) {
                const int right = x - kMinGapPx;
                if (right - left + 1 >= kMinTilePx)
                    parts.append(QRect(left, joined.top(), right - left + 1, joined.height()));
                left = -1;
            }
        }
        if (parts.size() < 2) {
            found.append(joined);
            continue;
        }
        for (const QRect &part : qAsConst(parts))
            found += ImageProbe::findColourBars(capture, kBars, kMinColours, kMinRows, part,
                                                kBarTolerance, kMovingBar);
    }
    std::sort(found.begin(), found.end(), [](const QRect &a, const QRect &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    return found;
}

// The bar under each pixel of the row inside the picture, -1 for none.
int barAt(const QImage &capture, const QPoint &at)
{
    const QColor color = ImageProbe::colorAt(capture, at);
    for (int i = 0; i < kBars.size(); ++i) {
        if (ImageProbe::isAlike(color, kBars.at(i), kBarTolerance))
            return i;
    }
    return -1;
}

// Whether the bars run the other way (blue to grey): a few rows are read left to right,
// the bars met in turn (each over a few pixels, so blends at their edges do not count),
// and the steps to a later bar of the pattern are weighed against those to an earlier one.
bool runsMirrored(const QImage &capture, const QRect &picture)
{
    int forward = 0;
    int backward = 0;
    for (int row = 1; row <= 3; ++row) {
        const int y = picture.top() + picture.height() * row / 4;
        int last = -1;
        int current = -1;
        int run = 0;
        for (int x = picture.left(); x <= picture.right(); ++x) {
            const int bar = barAt(capture, QPoint(x, y));
            run = bar == current ? run + 1 : 1;
            current = bar;
            if (bar < 0 || run != kMinBarRun || bar == last)
                continue;
            if (last >= 0)
                ++(bar > last ? forward : backward);
            last = bar;
        }
    }
    return backward > forward;
}

} // namespace

QVector<SeatTile> SeatTiles::find(const QImage &capture)
{
    QVector<SeatTile> tiles;
    for (const QRect &bars : pictures(capture)) {
        SeatTile tile { bars, QRect(), runsMirrored(capture, bars) };
        if (bandAbove(capture, bars)) {
            // Up the band's right edge, where no name reaches, to the tile's rounded corner.
            const int x = bars.right() - 3;
            int top = bars.top() - 2;
            while (top > 0 && isBand(capture, QPoint(x, top - 1)))
                --top;
            tile.band = QRect(bars.left(), top, bars.width(), bars.top() - top);
        }
        tiles.append(tile);
    }
    return tiles;
}

int SeatTiles::namedCount(const QVector<SeatTile> &tiles)
{
    return int(std::count_if(tiles.cbegin(), tiles.cend(),
                             [](const SeatTile &tile) { return tile.isNamed(); }));
}

int SeatTiles::othersCount(const QVector<SeatTile> &tiles)
{
    return int(std::count_if(tiles.cbegin(), tiles.cend(),
                             [](const SeatTile &tile) { return tile.isOthers(); }));
}

QVector<QRect> SeatTiles::withoutPicture(const QImage &capture)
{
    QVector<QRect> tiles;
    for (const QRect &area :
         ImageProbe::areasOf(capture, kNoPicture, QRect(), kNoPictureTolerance, kMinBlankPixels)) {
        if (area.width() >= kMinBlankTile.width() && area.height() >= kMinBlankTile.height())
            tiles.append(area);
    }
    return tiles;
}

int SeatTiles::nameWidth(const QImage &capture, const SeatTile &tile)
{
    if (!tile.isNamed())
        return 0;
    const QRect band = tile.band;
    int left = band.right();
    int right = band.left();
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            if (ImageProbe::isAlike(ImageProbe::colorAt(capture, QPoint(x, y)), Qt::white, 60)) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    return right >= left ? right - left + 1 : 0;
}

QString SeatTiles::describe(const QVector<SeatTile> &tiles)
{
    QStringList parts;
    for (const SeatTile &tile : tiles) {
        parts << QStringLiteral("%1 at %2,%3 %4x%5")
                     .arg(tile.isNamed()        ? QStringLiteral("named")
                              : tile.isOthers() ? QStringLiteral("another's")
                                                : QStringLiteral("own"))
                     .arg(tile.picture.x())
                     .arg(tile.picture.y())
                     .arg(tile.picture.width())
                     .arg(tile.picture.height());
    }
    return parts.isEmpty() ? QStringLiteral("no tiles") : parts.join(QStringLiteral("; "));
}

QString SeatTiles::describe(const QVector<SeatTile> &tiles, const QVector<QRect> &blank)
{
    QStringList parts { describe(tiles) };
    for (const QRect &tile : blank) {
        parts << QStringLiteral("without a picture at %1,%2 %3x%4")
                     .arg(tile.x())
                     .arg(tile.y())
                     .arg(tile.width())
                     .arg(tile.height());
    }
    return parts.join(QStringLiteral("; "));
}
