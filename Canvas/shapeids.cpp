/*
 * Keeps the last id of each canvas in one table and derives the next from it. Creating an id and
 * noting a received one both only raise the entry, given offsets that are not negative.
 */
#include "Canvas/shapeids.h"

#include "Canvas/canvasroom.h"

#include <QHash>

#include <cmath>

namespace {

QHash<QString, int> &idTable()
{
    static QHash<QString, int> table;
    return table;
}

} // namespace

int shapeIdAfter(int lastId, int offset, int blockSize)
{
    const int block = qMax(1, blockSize);
    const int extra = offset != 0 ? offset : block;
    // With blocks of 100 and offset 3, ids run 3, 103, 203; offset 0 adds a whole block, giving
    // 100, 200.
    const int blocks = static_cast<int>(std::ceil(static_cast<double>(lastId) / block));
    return blocks * block + extra;
}

int nextShapeId(const QString &canvasId, int offset)
{
    int &last = idTable()[canvasId];
    last = shapeIdAfter(last, offset, CanvasRoom::shapeIdBlockSize());
    return last;
}

void noteShapeId(const QString &canvasId, int id)
{
    int &last = idTable()[canvasId];
    if (id > last)
        last = id;
}
