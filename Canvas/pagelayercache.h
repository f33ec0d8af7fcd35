#pragma once

#include <QImage>
#include <QRectF>
#include <QTransform>
#include <QVector>

#include <functional>

class PageCoverTiles;
class QPainter;

// The finished part of a board page drawn once into an image at the pixel size of the
// view that shows it, so that a repaint copies pixels instead of drawing every shape
// again.  What changed is marked and drawn again on the next paint, only where it
// changed; a view of another size or scale or scroll position draws it all again.
class PageLayerCache
{
public:
    // Draws the part of the page inside a scene rectangle with a painter that maps scene
    // coordinates to the image and is clipped to that part.  With tiles, the part is the
    // tiles kept there, and a drawing need be drawn only where the tiles say it shows.
    using DrawPage = std::function<void(QPainter *painter, const QRectF &sceneRect,
                                        const PageCoverTiles *tiles)>;
    // Draws what lies under every drawing of the page (its picture) with a painter that
    // maps scene coordinates to the image; empty when nothing does.
    using DrawBackdrop = std::function<void(QPainter *painter)>;
    // Adds to the tiles the strokes of the page inside a scene rectangle that cover tiles.
    using FindCovers = std::function<void(PageCoverTiles *tiles, const QRectF &sceneRect)>;

    // A stroke that left the page or joined it: scene points of its smoothed path, its
    // pen's width in scene units, and its stacking value.
    struct Stroke
    {
        QVector<QPointF> points;
        double width = 0;
        qreal z = 0;
    };

    // Marks a scene rectangle to be drawn again; a null rectangle marks the whole page.
    void invalidate(const QRectF &sceneRect = QRectF());
    // Marks where the stroke lay (its bounds, in the scene) to be drawn again: only the
    // parts where no other stroke above it covers it.
    void invalidateStroke(const QRectF &sceneRect, const Stroke &stroke);
    // Paints the exposed scene rectangle with the painter of the view, whose world
    // transform maps the scene to the view; draws again what is stale first.  The backdrop
    // is drawn once whole, with the image, and a part drawn again starts from its pixels:
    // a picture scaled onto the page comes out of a clipped painter a shade off here and
    // there.
    void paint(QPainter *painter, const QRectF &exposed, const DrawBackdrop &drawBackdrop,
               const DrawPage &drawPage, const FindCovers &findCovers);

private:
    struct Stale
    {
        QRectF sceneRect;
        Stroke stroke; // no points: the whole rectangle
    };

    void redraw(const QRect &pixels, const DrawPage &drawPage);
    // Puts the backdrop's pixels (none: transparent ones) into the image, in a pixel
    // rectangle.
    void copyBackdrop(const QRect &pixels);
    // A painter on the image or the backdrop as the page is drawn into them.
    void preparePainter(QPainter *painter) const;
    // Draws again the tiles where the stroke showed or shows; false when the image's
    // transform does not allow it (drawn again whole instead).
    bool redrawStroke(const Stroke &stroke, const DrawPage &drawPage, const FindCovers &findCovers);

    QImage m_image;
    QImage m_backdrop; // null without one
    QTransform m_transform;
    QVector<Stale> m_stale;
    bool m_allStale = true;
};
