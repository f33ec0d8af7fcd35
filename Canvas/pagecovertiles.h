#pragma once

#include <QRect>
#include <QRegion>
#include <QTransform>
#include <QVector>

class QPointF;

// Which parts of a page layer image a stroke that left or joined the page can have
// changed, and which drawings those parts need to be drawn again: the image is cut into
// small square tiles, and a tile that an opaque stroke covers whole shows that stroke
// alone, whatever lies below it.  So a tile where the changed stroke lay under another
// that covers it whole keeps its pixels, and in a tile drawn again only the drawings from
// the topmost one that covers it whole upwards are drawn: on a crowded page the work stays
// near that of a sparse one.  Works in the image's pixels; strokes come in scene
// coordinates with the transform from the scene to those pixels.
class PageCoverTiles
{
public:
    // Pixels a side.
    static constexpr int TileSize = 2;

    // The tiles of the image rectangle `pixels` that a stroke through the points (the
    // smoothed path's curves), of that width, may reach.
    PageCoverTiles(const QRect &pixels, const QTransform &sceneToPixels,
                   const QVector<QPointF> &points, double width);

    // An opaque stroke at stacking value z: the tiles of the reach that it covers whole.
    // Strokes are added from the top down.
    void addCover(const QVector<QPointF> &points, double width, qreal z);
    // Whether a reached tile inside the scene rectangle has no cover yet: where every tile
    // has one, a stroke below those covers (added later, from the top down) can change
    // nothing.
    bool hasUncoveredIn(const QRectF &sceneRect) const;
    // The reached tiles where nothing above z covers whole (a stroke at z changed there).
    void keepUncoveredBelow(qreal z);

    bool isEmpty() const;
    // The kept tiles, in pixels.
    QRegion region() const;
    QRect bounds() const;
    // Whether a drawing at z inside the pixel rectangle shows in a kept tile: no stroke
    // above it covers that tile whole.
    bool shows(const QRect &pixels, qreal z) const;
    // The curves of a stroke at z through the points, of that width, that reach a kept
    // tile in which it shows, in order along the stroke and numbered as
    // ShapePen::smoothPathOf numbers them; empty when it shows in none.
    QVector<int> shownCurves(const QVector<QPointF> &points, double width, qreal z) const;
    // Every tile of the reach has a cover: strokes below the ones added cannot change
    // anything (they are added from the top down).
    bool allCovered() const { return m_uncovered == 0; }

private:
    // Tiles a side of the blocks that count their uncovered tiles, so that the curves of a
    // cover over tiles already covered are passed over without looking at each tile.
    static constexpr int BlockTiles = 4;

    int index(int column, int row) const { return row * m_columns + column; }
    int blockIndex(int column, int row) const
    {
        return (row / BlockTiles) * m_blockColumns + column / BlockTiles;
    }
    void countUncoveredBlocks();
    // Whether a reached tile in the tile range has no cover yet.
    bool anyUncovered(int left, int top, int right, int bottom) const;
    QPointF toPixels(const QPointF &scenePoint) const
    {
        // What QTransform::map computes for a scale and a shift, without the call.
        return m_scaleOnly ? QPointF(m_toPixels.m11() * scenePoint.x() + m_toPixels.dx(),
                                     m_toPixels.m22() * scenePoint.y() + m_toPixels.dy())
                           : m_toPixels.map(scenePoint);
    }
    bool tileRange(const QRectF &pixels, int *left, int *top, int *right, int *bottom) const;
    // Calls the function with the start, control and end point (in pixels) of each curve
    // of the smoothed path through the points.
    template<typename Curve>
    void forEachCurve(const QVector<QPointF> &points, Curve curve) const;
    void coverSegment(const QPointF &from, const QPointF &to, double halfWidth, qreal z);

    QTransform m_toPixels;
    bool m_scaleOnly = false;
    QRect m_area; // in tiles
    int m_columns = 0;
    QVector<bool> m_kept;
    QVector<qreal> m_coverZ;
    int m_uncovered = 0;
    int m_blockColumns = 0;
    QVector<int> m_blockUncovered;
    // Covers came from the top down so far: a tile with a cover cannot take another.
    bool m_topDown = true;
    qreal m_lastCoverZ = 0;
    bool m_anyCover = false;
};
