#pragma once

#include <QHash>
#include <QRectF>
#include <QVector>

class QGraphicsItem;

// Where the drawings of a page lie: a grid of square cells over the scene, each listing
// the items whose rectangle reaches into it, so that what lies under a small area (the
// eraser's square, a part of the page layer drawn again) is found without looking at
// every drawing of the page.  The graphics scene's own index cannot see these items: they
// sit under the page layer's clipping items (PageLayerItem).
class PageItemGrid
{
public:
    // Scene units a side.
    static constexpr double CellSize = 64.0;

    // Files the item under its scene rectangle (again, when it was filed before).
    void insert(QGraphicsItem *item, const QRectF &sceneRect);
    void remove(QGraphicsItem *item);
    void clear();
    bool contains(QGraphicsItem *item) const { return m_rects.contains(item); }
    // The filed items whose rectangle intersects the area, each once, in no set order.
    QVector<QGraphicsItem *> itemsIn(const QRectF &sceneRect) const;

private:
    struct Cells
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    static Cells cellsOf(const QRectF &rect);
    static quint64 key(int column, int row);

    QHash<quint64, QVector<QGraphicsItem *>> m_cells;
    QHash<QGraphicsItem *, QRectF> m_rects;
};
