#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QVector>

// The seat tiles of a classroom window, found by what they show: the engine's picture of a
// camera without a device as the programs show it when asked for the colour bars
// (ClientSpec::withColourBars; the person they show by default is not found here).  The own
// camera's bars are mirrored, as the own tile shows them.  Another member's picture comes
// through WebRTC (encoded, scaled, a few frames late): its bars as that member's program
// sent them, not mirrored and without a name; with the synthetic media each program draws
// the others' bars itself, under a dark band with the member's name written in white.
// The tile's own name strip and trophy lie over the lower rows of the bars, so a tile's
// picture is the bars above them.
struct SeatTile
{
    QRect picture; // the bars above the name strip, in the capture
    QRect band; // the band naming the member above them (synthetic media only), or null
    bool mirrored = false; // the bars run from blue to grey: the own camera

    bool isNamed() const { return !band.isNull(); }
    // Another member's picture, whichever media brought it.
    bool isOthers() const { return isNamed() || !mirrored; }
};

class SeatTiles
{
public:
    // The tiles in a capture of a classroom window, top to bottom and then left to right;
    // tiles set side by side a few pixels apart are told apart.
    static QVector<SeatTile> find(const QImage &capture);
    static int namedCount(const QVector<SeatTile> &tiles);
    // How many show another member's picture.
    static int othersCount(const QVector<SeatTile> &tiles);
    // The tiles of members whose picture does not come (a member without media, as the
    // journeys' headless members are, or before the first frame): the tile's plain
    // background with the avatar, in the capture, top to bottom and then left to right.
    static QVector<QRect> withoutPicture(const QImage &capture);
    // How wide the name in a tile's band is written, from its first to its last white
    // pixel (names of other lengths are told apart by it); 0 without a name.  Read it
    // before anything lies over the band (the pen badge lies over its left end).
    static int nameWidth(const QImage &capture, const SeatTile &tile);
    // "named at x,y wxh; another's at ...; own at ...", for a failure's message.
    static QString describe(const QVector<SeatTile> &tiles);
    // The same with the tiles without a picture ("... ; without a picture at x,y wxh").
    static QString describe(const QVector<SeatTile> &tiles, const QVector<QRect> &blank);
};
