/*
 * Divides the part of an image that one stroke can reach into small tiles and remembers, for each,
 * the highest opaque stroke that covers it whole. The constructor walks the stroke's curves twice,
 * first for the bounds that size the arrays, then to mark the reached tiles. Covers added
 * afterwards raise the tiles' z values, and keepUncoveredBelow then drops the tiles where the
 * changed stroke is hidden, so it belongs after the last cover. The tiles left answer the region
 * and visibility queries. Columns and rows in the arrays count from the corner of m_area, and
 * empty arrays stand for a stroke that reaches nothing.
 */
#include "Canvas/pagecovertiles.h"

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// What a stroke's outline and its antialiased edge may be off the exact curves (the
// stroker's and the rasteriser's flattening): a tile counts as covered only when it lies
// this far inside the stroke.
const double Safety = 1.0;
// Antialiased edges reach a pixel beyond the shapes' bounds.
const double EdgeMargin = 2.0;
// At this cap a strongly bent curve keeps a larger flattening error, which addCover takes off the
// band: covered tiles may be missed, but none is claimed wrongly for it.
const int MaxPiecesPerCurve = 16;
// The lowest finite value, so a tile without a cover passes every `m_coverZ <= z` test.
const qreal Uncovered = std::numeric_limits<qreal>::lowest();

QPointF midpoint(const QPointF &a, const QPointF &b)
{
    return (a + b) / 2.0;
}

// A quadratic curve stays inside the triangle of its three points, so this box holds the whole
// curve without computing its extremes.
QRectF hull(const QPointF &a, const QPointF &b, const QPointF &c)
{
    const double left = std::min({ a.x(), b.x(), c.x() });
    const double right = std::max({ a.x(), b.x(), c.x() });
    const double top = std::min({ a.y(), b.y(), c.y() });
    const double bottom = std::max({ a.y(), b.y(), c.y() });
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Projects p onto the segment and clamps to its ends: for a (0,0), b (4,0) and p (6,1), t is 24 /
// 16 = 1.5, clamped to 1, and the result is 2² + 1² = 5. A segment of no length gives the distance
// to a.
double squaredDistance(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF along = b - a;
    const double length = QPointF::dotProduct(along, along);
    double t = length > 0 ? QPointF::dotProduct(p - a, along) / length : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF off = p - (a + along * t);
    return QPointF::dotProduct(off, off);
}

// Pixels per scene unit; the layer's transform is a scale and a shift.
double lengthScale(const QTransform &transform)
{
    return std::sqrt(std::abs(transform.determinant()));
}

} // namespace

// Makes one call per point, so a curve's number is its point's index. The points (0,0), (4,0),
// (4,4) give (0,0) to (2,0), then (2,0) to (4,2) bent through (4,0), then (4,2) to (4,4). Straight
// pieces pass their own midpoint as control point, which makes their bend zero in addCover.
template<typename Curve>
void PageCoverTiles::forEachCurve(const QVector<QPointF> &points, Curve curve) const
{
    // The curves of ShapePen::smoothPath: a straight piece to the first midpoint, a
    // quadratic curve through each inner point, a straight piece to the last point.
    const int n = points.size();
    if (n == 0)
        return;
    // A single point still yields a curve, a short diagonal of one scene unit each way, so a dot
    // reaches tiles too.
    if (n == 1) {
        const QPointF from = toPixels(points.first());
        const QPointF to = toPixels(points.first() + QPointF(1, 1));
        curve(from, midpoint(from, to), to);
        return;
    }
    QPointF from = toPixels(points.at(0));
    for (int k = 0; k < n; ++k) {
        const bool last = k == n - 1;
        const QPointF through = toPixels(points.at(k));
        const QPointF to = last ? through : toPixels(midpoint(points.at(k), points.at(k + 1)));
        const bool line = k == 0 || last;
        curve(from, line ? midpoint(from, to) : through, to);
        from = to;
    }
}

PageCoverTiles::PageCoverTiles(const QRect &pixels, const QTransform &sceneToPixels,
                               const QVector<QPointF> &points, double width)
    : m_toPixels(sceneToPixels)
    , m_scaleOnly(sceneToPixels.type() <= QTransform::TxScale)
{
    const double reach = width * lengthScale(m_toPixels) / 2 + EdgeMargin;
    QRectF bounds;
    bool first = true;
    forEachCurve(points, [&](const QPointF &from, const QPointF &through, const QPointF &to) {
        const QRectF curve = hull(from, through, to);
        bounds = first ? curve : bounds.united(curve);
        first = false;
    });
    // Without points the arrays stay empty, and tileRange then refuses every rectangle.
    if (first)
        return;
    bounds.adjust(-reach, -reach, reach, reach);
    bounds = bounds.intersected(QRectF(pixels));
    if (bounds.isEmpty())
        return;
    // Both end tiles are included: bounds from 3.5 to 9.2 give tiles 1 to 4, four columns. The
    // last tile may stick out past the image's edge, so users of the region have to clip it.
    const int left = static_cast<int>(std::floor(bounds.left() / TileSize));
    const int top = static_cast<int>(std::floor(bounds.top() / TileSize));
    const int right = static_cast<int>(std::floor(bounds.right() / TileSize));
    const int bottom = static_cast<int>(std::floor(bounds.bottom() / TileSize));
    m_area = QRect(QPoint(left, top), QPoint(right, bottom));
    m_columns = m_area.width();
    // The arrays must have their size before the second walk, because tileRange returns false
    // while m_kept is empty.
    m_kept.fill(false, m_area.width() * m_area.height());
    m_coverZ.fill(Uncovered, m_kept.size());
    // Every tile that the curves' hulls, widened by the reach, touch.
    forEachCurve(
        points, [this, reach](const QPointF &from, const QPointF &through, const QPointF &to) {
            const QRectF near = hull(from, through, to).adjusted(-reach, -reach, reach, reach);
            int l, t, r, b;
            if (!tileRange(near, &l, &t, &r, &b))
                return;
            for (int row = t; row <= b; ++row) {
                for (int column = l; column <= r; ++column)
                    m_kept[index(column, row)] = true;
            }
        });
    m_uncovered = static_cast<int>(std::count(m_kept.cbegin(), m_kept.cend(), true));
    // Rounded up so that a partial block at the edge counts: 9 columns give (9 + 3) / 4 = 3
    // blocks.
    m_blockColumns = (m_area.width() + BlockTiles - 1) / BlockTiles;
    countUncoveredBlocks();
}

// Recounts from zero, so it can run again after tiles were dropped; coverSegment keeps the counts
// current in between.
void PageCoverTiles::countUncoveredBlocks()
{
    const int blockRows = (m_area.height() + BlockTiles - 1) / BlockTiles;
    m_blockUncovered.fill(0, m_blockColumns * blockRows);
    for (int row = 0; row < m_area.height(); ++row) {
        for (int column = 0; column < m_columns; ++column) {
            const int at = index(column, row);
            if (m_kept.at(at) && m_coverZ.at(at) == Uncovered)
                ++m_blockUncovered[blockIndex(column, row)];
        }
    }
}

// Looks at whole blocks, so true may come from an uncovered tile just outside the range: columns 5
// to 6 are judged by block 1, columns 4 to 7. False is certain, which is what lets callers skip
// work. The range must come from tileRange.
bool PageCoverTiles::anyUncovered(int left, int top, int right, int bottom) const
{
    for (int row = top / BlockTiles; row <= bottom / BlockTiles; ++row) {
        for (int column = left / BlockTiles; column <= right / BlockTiles; ++column) {
            if (m_blockUncovered.at(row * m_blockColumns + column) > 0)
                return true;
        }
    }
    return false;
}

bool PageCoverTiles::hasUncoveredIn(const QRectF &sceneRect) const
{
    int l, t, r, b;
    return tileRange(m_toPixels.mapRect(sceneRect), &l, &t, &r, &b) && anyUncovered(l, t, r, b);
}

// Gives the inclusive tile range relative to m_area, clamped to it: with the area starting at tile
// 10, pixel 25 lies in tile 12 and becomes column 2. Rounding down matters left of zero, where
// truncation would move pixel -1 into tile 0. The outputs are usable only when the result is true.
bool PageCoverTiles::tileRange(const QRectF &pixels, int *left, int *top, int *right,
                               int *bottom) const
{
    if (m_kept.isEmpty())
        return false;
    *left = std::max(0, static_cast<int>(std::floor(pixels.left() / TileSize)) - m_area.left());
    *top = std::max(0, static_cast<int>(std::floor(pixels.top() / TileSize)) - m_area.top());
    *right = std::min(m_area.width() - 1,
                      static_cast<int>(std::floor(pixels.right() / TileSize)) - m_area.left());
    *bottom = std::min(m_area.height() - 1,
                       static_cast<int>(std::floor(pixels.bottom() / TileSize)) - m_area.top());
    return *left <= *right && *top <= *bottom;
}

void PageCoverTiles::addCover(const QVector<QPointF> &points, double width, qreal z)
{
    if (m_kept.isEmpty())
        return;
    // A tile is covered when every point of it lies within the half width, less the
    // safety, of one straight piece of the flattened curves (the stroke holds all that
    // lies within its half width of its curves, and a piece's band is convex): when its
    // centre lies within that less half the tile's diagonal.
    // From the top down, a tile with a cover keeps it: the curves of a cover over
    // covered tiles alone change nothing.
    if (m_anyCover && z > m_lastCoverZ)
        m_topDown = false;
    m_anyCover = true;
    m_lastCoverZ = z;
    const double halfWidth = width * lengthScale(m_toPixels) / 2;
    // Half the diagonal of a tile is 1.41 pixels, so a stroke 20 pixels wide has a band of 10 - 1
    // - 1.41 = 7.59 around its curves. Strokes under about 4.8 pixels wide cover no tile.
    const double band = halfWidth - Safety - TileSize * M_SQRT1_2;
    if (band <= 0)
        return;
    const QRectF area(m_area.left() * TileSize, m_area.top() * TileSize, m_area.width() * TileSize,
                      m_area.height() * TileSize);
    forEachCurve(points, [&](const QPointF &from, const QPointF &through, const QPointF &to) {
        const QRectF near = hull(from, through, to).adjusted(-band, -band, band, band);
        if (!near.intersects(area))
            return;
        int l, t, r, b;
        // Only valid from the top down: after a cover came out of order, a covered tile may still
        // have to take a higher z.
        if (m_topDown && (!tileRange(near, &l, &t, &r, &b) || !anyUncovered(l, t, r, b)))
            return;
        // Pieces few enough to stay close: a quadratic curve is at most a quarter of
        // |from - 2 through + to| off its chord, and a piece of n at most 1/n^2 of that.
        const QPointF bend = from - 2 * through + to;
        // From (0,0) through (10,10) to (20,0) the bend is 20 long, which gives 5 pieces, each at
        // most 20 / (4 · 25) = 0.2 pixels off the curve. A straight piece has no bend and is
        // raised to one piece.
        const double deviation = std::hypot(bend.x(), bend.y());
        const int pieces
            = std::clamp(static_cast<int>(std::ceil(std::sqrt(deviation))), 1, MaxPiecesPerCurve);
        const double off = deviation / (4.0 * pieces * pieces);
        const double pieceBand = band - off;
        if (pieceBand <= 0)
            return;
        // Each piece starts where the one before ended, and the last has t = 1, so the pieces join
        // up to the curve's end.
        QPointF start = from;
        for (int i = 1; i <= pieces; ++i) {
            const double t = double(i) / pieces;
            const double u = 1 - t;
            const QPointF end = u * u * from + 2 * u * t * through + t * t * to;
            coverSegment(start, end, pieceBand, z);
            start = end;
        }
    });
}

void PageCoverTiles::coverSegment(const QPointF &from, const QPointF &to, double halfWidth, qreal z)
{
    // Normalized first, since a segment running left or up would give a negative size that the
    // widening could not correct.
    const QRectF near
        = QRectF(from, to).normalized().adjusted(-halfWidth, -halfWidth, halfWidth, halfWidth);
    int l, t, r, b;
    if (!tileRange(near, &l, &t, &r, &b))
        return;
    const double squared = halfWidth * halfWidth;
    for (int row = t; row <= b; ++row) {
        const double y = (m_area.top() + row + 0.5) * TileSize;
        for (int column = l; column <= r; ++column) {
            const int at = index(column, row);
            // Tiles outside the reach are ignored, and a lower cover does not replace a higher
            // one, so m_coverZ holds the topmost whatever the order.
            if (!m_kept.at(at) || m_coverZ.at(at) >= z)
                continue;
            const double x = (m_area.left() + column + 0.5) * TileSize;
            if (squaredDistance(QPointF(x, y), from, to) <= squared) {
                // Only a tile's first cover lowers the counts; raising the z of a covered tile
                // leaves them alone.
                if (m_coverZ.at(at) == Uncovered) {
                    --m_uncovered;
                    --m_blockUncovered[blockIndex(column, row)];
                }
                m_coverZ[at] = z;
            }
        }
    }
}

// A cover at exactly z does not hide the tile, so the changed stroke may itself be among the
// covers. The cover values stay, as shows and shownCurves still compare against them.
void PageCoverTiles::keepUncoveredBelow(qreal z)
{
    for (int i = 0; i < m_kept.size(); ++i)
        m_kept[i] = m_kept.at(i) && m_coverZ.at(i) <= z;
    countUncoveredBlocks();
}

bool PageCoverTiles::isEmpty() const
{
    return std::find(m_kept.cbegin(), m_kept.cend(), true) == m_kept.cend();
}

QRegion PageCoverTiles::region() const
{
    // One rectangle per run of kept tiles, row by row from the left: with the area starting at
    // tile 10, columns 2 to 4 become x 24, width 6. setRects relies on this order and on the runs
    // neither overlapping nor touching sideways.
    QVector<QRect> runs;
    for (int row = 0; row < m_area.height(); ++row) {
        int column = 0;
        while (column < m_columns) {
            if (!m_kept.at(index(column, row))) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < m_columns && m_kept.at(index(column, row)))
                ++column;
            runs.append(QRect((m_area.left() + start) * TileSize, (m_area.top() + row) * TileSize,
                              (column - start) * TileSize, TileSize));
        }
    }
    QRegion region;
    if (!runs.isEmpty())
        region.setRects(runs.constData(), runs.size());
    return region;
}

QRect PageCoverTiles::bounds() const
{
    return region().boundingRect();
}

// A cover hides only what lies strictly below it, so a stroke that covers a tile still shows in it
// itself.
bool PageCoverTiles::shows(const QRect &pixels, qreal z) const
{
    int l, t, r, b;
    if (!tileRange(QRectF(pixels), &l, &t, &r, &b))
        return false;
    for (int row = t; row <= b; ++row) {
        for (int column = l; column <= r; ++column) {
            const int at = index(column, row);
            if (m_kept.at(at) && m_coverZ.at(at) <= z)
                return true;
        }
    }
    return false;
}

QVector<int> PageCoverTiles::shownCurves(const QVector<QPointF> &points, double width,
                                         qreal z) const
{
    QVector<int> shown;
    if (m_kept.isEmpty())
        return shown;
    const double reach = width * lengthScale(m_toPixels) / 2 + EdgeMargin;
    int k = 0;
    forEachCurve(points, [&](const QPointF &from, const QPointF &through, const QPointF &to) {
        // Counted before any return, so that skipped curves keep their numbers and the results
        // match the point indexes.
        const int curve = k++;
        const QRectF near = hull(from, through, to).adjusted(-reach, -reach, reach, reach);
        int l, t, r, b;
        if (!tileRange(near, &l, &t, &r, &b))
            return;
        for (int row = t; row <= b; ++row) {
            for (int column = l; column <= r; ++column) {
                const int at = index(column, row);
                if (m_kept.at(at) && m_coverZ.at(at) <= z) {
                    shown.append(curve);
                    return;
                }
            }
        }
    });
    return shown;
}
