#pragma once

// Finds an item of a board scene by its type, the way it shows, not by a getter.

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QList>

namespace OnlyItem {

// The one item of type T (an item class with its own Type) in the scene; null when there
// is none or more than one.
template<typename T>
T *in(const QGraphicsScene *scene)
{
    T *found = nullptr;
    for (QGraphicsItem *item : scene->items()) {
        if (auto *typed = qgraphicsitem_cast<T *>(item)) {
            if (found)
                return nullptr;
            found = typed;
        }
    }
    return found;
}

} // namespace OnlyItem
