#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QVector>

// The seat tiles of a classroom window, found by what they show: the local engine's
// picture of each member present as the programs show it when asked for the colour bars
// (ClientSpec::withColourBars; the person they show by default is not found here): colour
// bars, the own camera's without a name, mirrored as the tile may show it, every other
// member's under a dark band with the member's name written in white.  The tile's own name
// strip and trophy lie over the lower rows of the bars, so a tile's picture is the bars
// above them.
struct SeatTile
{
    QRect picture; // the bars above the name strip, in the capture
    QRect band; // the band naming the member above them; null for the own camera

    bool isNamed() const { return !band.isNull(); }
};

class SeatTiles
{
public:
    // The tiles in a capture of a classroom window, top to bottom and then left to right;
    // tiles set side by side a few pixels apart are told apart.
    static QVector<SeatTile> find(const QImage &capture);
    static int namedCount(const QVector<SeatTile> &tiles);
    // How wide the name in a tile's band is written, from its first to its last white
    // pixel (names of other lengths are told apart by it); 0 without a name.  Read it
    // before anything lies over the band (the pen badge lies over its left end).
    static int nameWidth(const QImage &capture, const SeatTile &tile);
    // "named at x,y wxh; unnamed at ...", for a failure's message.
    static QString describe(const QVector<SeatTile> &tiles);
};
