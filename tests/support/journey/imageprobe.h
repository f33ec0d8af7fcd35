#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

// Reading window captures: where one of our own pictures is drawn, what colour a place
// has, how much an area changed.  Colours are compared per channel: two colours are alike
// when no channel differs by more than the tolerance.
class ImageProbe
{
public:
    static constexpr int kDefaultTolerance = 24;

    // One of the program's own resource images (":/board/res/default/board/..."; the
    // journeys link the program's resources), drawn at its own size or at drawnSize.
    static QImage resourceImage(const QString &resourcePath, const QSize &drawnSize = QSize());

    // Where the icon is drawn in the capture, within the area when one is given: the
    // place where the most of the icon's opaque pixels (alpha 250 and more; edges and
    // shadows blend with what lies behind them) are alike, with at most 3 % of them
    // different (a hover tint, a badge over a corner).  A null rectangle when it is not
    // there, nor on a flat area of the icon's colour.  When the caller names the colour
    // behind the icon (a translucent icon on a face of one colour), the whole icon
    // composed over that colour is compared instead.
    static QRect findIcon(const QImage &capture, const QImage &icon, const QRect &within = QRect(),
                          int tolerance = kDefaultTolerance, const QColor &behind = QColor());

    static bool isAlike(const QColor &a, const QColor &b, int tolerance = kDefaultTolerance);
    // The colour at a place of the capture (invalid outside it).
    static QColor colorAt(const QImage &capture, const QPoint &pos);
    // How many pixels of the area are not alike in two captures of the same size.
    static int changedPixels(const QImage &a, const QImage &b, const QRect &area,
                             int tolerance = kDefaultTolerance);
    // Where areas of one colour are drawn (a button's face, a panel, a page's background,
    // a letter): the bounding rectangles of the connected areas whose pixels are alike to
    // the colour, within the area when one is given, ordered top to bottom and then left
    // to right by their top left corners.  Pixels are connected when they share an edge,
    // or, with a reach above 1, when they are at most reach pixels apart across and down
    // (the strokes of a small letter, broken by its soft edges, make one area).  Text or an
    // icon drawn on a face leaves the face's rectangle as it is; areas of fewer than
    // minPixels pixels are left out.
    static QVector<QRect> areasOf(const QImage &capture, const QColor &color,
                                  const QRect &within = QRect(), int tolerance = kDefaultTolerance,
                                  int minPixels = 16, int reach = 1);
    // How many pixels of the area are alike to the colour.
    static int pixelsLike(const QImage &capture, const QRect &area, const QColor &color,
                          int tolerance = kDefaultTolerance);

    // Where pictures of colour bars are drawn (a test pattern: upright bars of flat
    // colours side by side), within the area when one is given: the rectangles whose rows
    // show at least minColours of the bars' colours, each over at least 3 pixels, with at
    // most 16 pixels of anything else between two of them (a moving bar, a thin mark laid
    // over the picture), in any order (a mirrored picture is found too); rows that follow
    // one another and overlap make one rectangle, and only those at least minRows high
    // count (where a label lies over the bars across more than 16 pixels, the rows below
    // it start a rectangle of their own).  Top to bottom, then left to right.  Runs of the
    // moving colour, when one is given (a pattern's moving bar, as wide as the picture makes
    // it), do not count toward the gap between two bars; they never make a rectangle wider.
    static QVector<QRect> findColourBars(const QImage &capture, const QVector<QColor> &bars,
                                         int minColours, int minRows, const QRect &within = QRect(),
                                         int tolerance = kDefaultTolerance,
                                         const QColor &moving = QColor());
    // The bands of the area's rows that hold at least minPixels pixels alike the colour
    // (lines of text of that colour), top to bottom, each as wide as the area; up to
    // joinRows rows without them inside a band do not part it (the rows between a line's
    // letters and a comma or an accent below or above them).
    static QVector<QRect> rowBands(const QImage &capture, const QRect &area, const QColor &color,
                                   int minPixels = 1, int joinRows = 0,
                                   int tolerance = kDefaultTolerance);
};
