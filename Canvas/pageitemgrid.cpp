/*
 * Finds items by area through two hashes that must change together: one lists the items of each
 * cell, the other keeps the rectangle each item was filed under. The stored rectangle tells remove
 * which cells to visit, and itemsIn uses it for the exact test. Items are handled as plain
 * pointers and not owned.
 */
#include "Canvas/pageitemgrid.h"

#include <cmath>

// Rounds down so that cells left of or above zero keep their full size: -10 to 70 gives cells -1
// to 1, both included.
PageItemGrid::Cells PageItemGrid::cellsOf(const QRectF &rect)
{
    const auto cell = [](double at) {
        return static_cast<int>(std::floor(at / CellSize));
    };
    return Cells { cell(rect.left()), cell(rect.top()), cell(rect.right()), cell(rect.bottom()) };
}

// The row goes through quint32 first; a negative one would otherwise extend its sign over the
// column's half.
quint64 PageItemGrid::key(int column, int row)
{
    return (static_cast<quint64>(static_cast<quint32>(column)) << 32) | static_cast<quint32>(row);
}

void PageItemGrid::insert(QGraphicsItem *item, const QRectF &sceneRect)
{
    // The old cells follow from the old rectangle, so the item must leave them before that is
    // overwritten.
    remove(item);
    const QRectF rect = sceneRect.normalized();
    m_rects.insert(item, rect);
    const Cells cells = cellsOf(rect);
    for (int row = cells.top; row <= cells.bottom; ++row) {
        for (int column = cells.left; column <= cells.right; ++column)
            m_cells[key(column, row)].append(item);
    }
}

void PageItemGrid::remove(QGraphicsItem *item)
{
    const auto found = m_rects.find(item);
    if (found == m_rects.end())
        return;
    // Computed before the erase, which invalidates `found`.
    const Cells cells = cellsOf(*found);
    m_rects.erase(found);
    for (int row = cells.top; row <= cells.bottom; ++row) {
        for (int column = cells.left; column <= cells.right; ++column) {
            const auto cell = m_cells.find(key(column, row));
            if (cell == m_cells.end())
                continue;
            cell->removeOne(item);
            if (cell->isEmpty())
                m_cells.erase(cell);
        }
    }
}

void PageItemGrid::clear()
{
    m_cells.clear();
    m_rects.clear();
}

QVector<QGraphicsItem *> PageItemGrid::itemsIn(const QRectF &sceneRect) const
{
    QVector<QGraphicsItem *> found;
    const QRectF area = sceneRect.normalized();
    const Cells cells = cellsOf(area);
    for (int row = cells.top; row <= cells.bottom; ++row) {
        for (int column = cells.left; column <= cells.right; ++column) {
            const auto cell = m_cells.constFind(key(column, row));
            if (cell == m_cells.constEnd())
                continue;
            for (QGraphicsItem *item : *cell) {
                const QRectF rect = m_rects.value(item);
                // Sharing a cell is not enough, and rectangles that merely touch at an edge do not
                // count.
                if (!rect.intersects(area))
                    continue;
                // Reported from the first cell that both rectangles share, so once.
                const Cells own = cellsOf(rect);
                // An item in columns 0 to 2 and an area over columns 1 to 3 meet first in column
                // 1, so column 2 does not report it again.
                if (column == qMax(cells.left, own.left) && row == qMax(cells.top, own.top))
                    found.append(item);
            }
        }
    }
    return found;
}
