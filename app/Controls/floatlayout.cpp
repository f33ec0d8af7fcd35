/*
 * Lays items over one another: a leading group covers the area, later items float on it by
 * alignment and margins. BaseLayout's item list and m_margins run in parallel, so an insertion or
 * removal has to change both at the same index. setGeometry() reads the two lists together and
 * leaves the arithmetic for floating items to overlayGeometry().
 */
#include "app/Controls/floatlayout.h"

#include <QWidget>

FloatLayout::FloatLayout(QWidget *parent)
    : BaseLayout(parent)
{ }

FloatLayout::~FloatLayout() = default;

// The count is read at the next setGeometry(); a negative one counts as 0.
void FloatLayout::setFillCount(int count)
{
    m_fillCount = qMax(count, 0);
}

// The managed widget cannot be an item of its own layout.
bool FloatLayout::acceptsWidget(QWidget *widget) const
{
    return widget && widget != parentWidget();
}

void FloatLayout::addWidget(QWidget *widget, Qt::Alignment alignment, const QMargins &margins)
{
    insertWidget(m_items.size(), widget, alignment, margins);
}

void FloatLayout::insertWidget(int index, QWidget *widget, Qt::Alignment alignment,
                               const QMargins &margins)
{
    if (!acceptsWidget(widget)) {
        return;
    }
    index = qBound(0, index, m_items.size());
    addChildWidget(widget);
    auto *item = new QWidgetItemV2(widget);
    item->setAlignment(alignment);
    m_items.insert(index, item);
    m_margins.insert(index, margins);
    invalidate();
}

void FloatLayout::addLayout(QLayout *layout, Qt::Alignment alignment, const QMargins &margins)
{
    if (!layout) {
        return;
    }
    addChildLayout(layout);
    layout->setAlignment(alignment);
    m_items.append(layout);
    m_margins.append(margins);
    invalidate();
}

// Qt's plain addWidget() ends here. The empty margins keep both lists in step; an item without an
// alignment that comes after the fill group covers the whole area.
void FloatLayout::addItem(QLayoutItem *item)
{
    BaseLayout::addItem(item);
    m_margins.append(QMargins());
}

QLayoutItem *FloatLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size()) {
        return nullptr;
    }
    m_margins.removeAt(index);
    return BaseLayout::takeAt(index);
}

// An axis without an alignment flag keeps the cell's full extent. Setting the left or top edge
// also changes the size, so the size is set after it.
QRect FloatLayout::overlayGeometry(const QRect &cell, const QSize &hint, Qt::Alignment alignment)
{
    QRect result = cell;
    if (alignment & Qt::AlignLeft) {
        result.setWidth(hint.width());
    } else if (alignment & Qt::AlignRight) {
        // QRect::right() is the last pixel inside, hence the + 1: in a cell from 0 to 99 a hint of
        // 30 starts at 70 and ends at 99.
        result.setLeft(cell.right() - hint.width() + 1);
        result.setWidth(hint.width());
    } else if (alignment & Qt::AlignHCenter) {
        result.setLeft(cell.left() + (cell.width() - hint.width()) / 2);
        result.setWidth(hint.width());
    }
    if (alignment & Qt::AlignTop) {
        result.setHeight(hint.height());
    } else if (alignment & Qt::AlignBottom) {
        result.setTop(cell.bottom() - hint.height() + 1);
        result.setHeight(hint.height());
    } else if (alignment & Qt::AlignVCenter) {
        result.setTop(cell.top() + (cell.height() - hint.height()) / 2);
        result.setHeight(hint.height());
    }
    return result;
}

void FloatLayout::setGeometry(const QRect &rect)
{
    if (m_items.isEmpty()) {
        return;
    }
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());

    const int fillEnd = qMin(m_fillCount, m_items.size());
    for (int i = 0; i < fillEnd; ++i) {
        QLayoutItem *item = m_items.at(i);
        if (QWidget *widget = item->widget()) {
            // Renewed before the move, since the size fixed by the last pass would keep the widget
            // from following the new area.
            widget->setFixedSize(area.size());
        }
        item->setGeometry(area);
    }
    for (int i = fillEnd; i < m_items.size(); ++i) {
        QLayoutItem *item = m_items.at(i);
        const QMargins &margins = m_margins.at(i);
        // A negative margin widens the cell, so the item can stand out over the edge: a right
        // margin of -8 puts a right-aligned item 8 pixels beyond it.
        const QRect cell
            = area.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());
        const QRect placed = overlayGeometry(cell, item->sizeHint(), item->alignment());
        QWidget *widget = item->widget();
        if (widget && !widget->isHidden()) {
            // Qt's widget item would pull an overhang at the left or top back inside.
            widget->setGeometry(placed);
        } else {
            // Nested layouts get their rectangle through the item; the item of a hidden widget
            // normally ignores it.
            item->setGeometry(placed);
        }
    }
}
