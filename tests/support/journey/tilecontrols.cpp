/*
 * Finds the buttons laid over a seat tile by matching icons and glyph colours in a capture.
 * hover() comes first: it brings the layer up with the pointer and yields both the trophy's
 * rectangle and the capture it was found in. The other lookups measure from that trophy and need
 * that same capture, since they neither move the pointer nor take a picture themselves.
 */
#include "tilecontrols.h"

#include "imageprobe.h"
#include "journey.h"

#include <QColor>
#include <QElapsedTimer>
#include <QSize>

#include <algorithm>

namespace {

const char kTrophy[] = ":/seat/res/default/seat/ic_trophy_normal.png";
const char kTrophyHover[] = ":/seat/res/default/seat/ic_trophy_click.png";
const QSize kButton(36, 36);
// Looked for from this long after the pointer entered the tile.
const int kSettleMs = 400;
const int kEnterAgainMs = 2000;
// The buttons' glyphs: white, nearly opaque, over the layer's dark veil.
const QColor kGlyph(240, 240, 240);
// A state that is off: the glyph crossed out in red.
const QColor kCrossedOut(0xFF, 0x47, 0x57);
const int kMinimumCross = 25; // more than the status strip's small crossed microphone

QRect buttonAround(const QPoint &centre)
{
    // An even size has no middle pixel: around x = 100 the button spans 83 to 118.
    QRect button(QPoint(), kButton);
    button.moveCenter(centre);
    return button;
}

} // namespace

QRect TileControls::hover(Journey &journey, const TopWindow &window, const QRect &tile,
                          QImage *hovered, int timeoutMs)
{
    const QPoint origin = window.geometry.topLeft();
    const QImage trophy = ImageProbe::resourceImage(QLatin1String(kTrophy), kButton);
    const QImage trophyHover = ImageProbe::resourceImage(QLatin1String(kTrophyHover), kButton);
    QRect button;
    QElapsedTimer sinceEntered;
    Journey::waitUntil(
        [&] {
            // The first pass enters at once, as the timer has not been started. Going 20 px
            // outside the tile's corner first makes the move to its centre a fresh entry; a later
            // one follows once 2000 ms have passed without a trophy.
            if (!sinceEntered.isValid() || sinceEntered.elapsed() > kEnterAgainMs) {
                journey.screen().moveMouse(origin + tile.topLeft() - QPoint(20, 20));
                journey.screen().moveMouse(origin + tile.center());
                sinceEntered.start();
            }
            if (sinceEntered.elapsed() < kSettleMs)
                return false;
            *hovered = journey.screen().capture(window.id);
            button = ImageProbe::findIcon(*hovered, trophy, tile);
            if (button.isNull())
                button = ImageProbe::findIcon(*hovered, trophyHover, tile);
            return !button.isNull();
        },
        timeoutMs, 100);
    return button;
}

QRect TileControls::microphone(const QImage &hovered, const QRect &tile, const QRect &trophy)
{
    const QRect row(tile.left(), trophy.top(), trophy.left() - tile.left(), trophy.height());
    const QVector<QRect> glyphs = ImageProbe::areasOf(hovered, kGlyph, row, 20, 12, 2);
    if (glyphs.isEmpty())
        return QRect();
    // Picked by position, so the order in which the areas were found does not matter.
    const QRect first
        = *std::min_element(glyphs.cbegin(), glyphs.cend(),
                            [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
    return buttonAround(first.center());
}

QRect TileControls::camera(const QImage &hovered, const QRect &tile, const QRect &trophy)
{
    const QRect mic = microphone(hovered, tile, trophy);
    if (mic.isNull())
        return QRect();
    // Centres at x = 100 and x = 180 put the camera at 140.
    return buttonAround((mic.center() + trophy.center()) / 2);
}

QRect TileControls::penToGive(const QImage &hovered, const QRect &tile, const QRect &trophy)
{
    // Below a trophy 36 px high this covers 52 rows, cut at the tile's edges so that a
    // neighbouring tile's cross is not taken.
    const QRect row(tile.left(), trophy.bottom() + 1, tile.width(), trophy.height() + 16);
    const QVector<QRect> crosses
        = ImageProbe::areasOf(hovered, kCrossedOut, row.intersected(tile), 30, kMinimumCross, 2);
    if (crosses.isEmpty())
        return QRect();
    return buttonAround(crosses.first().center());
}
