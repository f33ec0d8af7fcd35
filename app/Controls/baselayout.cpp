/*
 * Keeps and owns the layout items and answers Qt's questions about them, while subclasses work on
 * m_items directly. An index out of range gives a null pointer, which Qt relies on to end its
 * walks over a layout.
 */
#include "app/Controls/baselayout.h"

#include <QWidget>

BaseLayout::BaseLayout(QWidget *parent)
    : QLayout(parent)
{
    setSpacing(0);
    setContentsMargins(0, 0, 0, 0);
}

BaseLayout::~BaseLayout()
{
    while (!m_items.isEmpty()) {
        delete m_items.takeFirst();
    }
}

void BaseLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *BaseLayout::itemAt(int index) const
{
    if (index < 0 || index >= m_items.size()) {
        return nullptr;
    }
    return m_items.at(index);
}

// Ownership of the item passes to the caller.
QLayoutItem *BaseLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size()) {
        return nullptr;
    }
    return m_items.takeAt(index);
}

int BaseLayout::indexOf(QWidget *widget) const
{
    if (!widget) {
        return -1;
    }
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->widget() == widget) {
            return i;
        }
    }
    return -1;
}

int BaseLayout::count() const
{
    return m_items.size();
}

// The first item alone decides the size; without items the result is an invalid QSize.
QSize BaseLayout::sizeHint() const
{
    if (m_items.isEmpty()) {
        return QSize();
    }
    return m_items.first()->sizeHint();
}

bool BaseLayout::isEmpty() const
{
    return m_items.isEmpty();
}
