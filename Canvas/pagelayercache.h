#pragma once

#include <QImage>
#include <QRectF>
#include <QTransform>
#include <QVector>

#include <functional>

class QPainter;

// The finished part of a board page drawn once into an image at the pixel size of the
// view that shows it, so that a repaint copies pixels instead of drawing every shape
// again.  What changed is marked and drawn again on the next paint, only where it
// changed; a view of another size or scale or scroll position draws it all again.
class PageLayerCache
{
public:
    // Draws the part of the page inside a scene rectangle with a painter that maps scene
    // coordinates to the image and is clipped to that part.
    using DrawPage = std::function<void(QPainter *painter, const QRectF &sceneRect)>;

    // Marks a scene rectangle to be drawn again; a null rectangle marks the whole page.
    void invalidate(const QRectF &sceneRect = QRectF());
    // Paints the exposed scene rectangle with the painter of the view, whose world
    // transform maps the scene to the view; draws again what is stale first.
    void paint(QPainter *painter, const QRectF &exposed, const DrawPage &drawPage);

private:
    void redraw(const QRect &pixels, const DrawPage &drawPage);

    QImage m_image;
    QTransform m_transform;
    QVector<QRectF> m_stale;
    bool m_allStale = true;
};
