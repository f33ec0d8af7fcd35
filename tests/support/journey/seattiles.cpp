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
const QColor kNameBand(20, 20, 40);
const int kBandTolerance = 6;
// Below the tile's name strip a few rows of bars are left: fewer than this.
const int kMinRows = 20;
const int kMinColours = 5;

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

} // namespace

QVector<SeatTile> SeatTiles::find(const QImage &capture)
{
    QVector<SeatTile> tiles;
    for (const QRect &bars : ImageProbe::findColourBars(capture, kBars, kMinColours, kMinRows)) {
        SeatTile tile { bars, QRect() };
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
                     .arg(tile.isNamed() ? QStringLiteral("named") : QStringLiteral("unnamed"))
                     .arg(tile.picture.x())
                     .arg(tile.picture.y())
                     .arg(tile.picture.width())
                     .arg(tile.picture.height());
    }
    return parts.isEmpty() ? QStringLiteral("no tiles") : parts.join(QStringLiteral("; "));
}
