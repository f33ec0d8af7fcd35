/*
 * Places the layers of a tile over one another within a single rectangle. Layers enter through
 * addLayer() with their placement rules, or through Qt's addItem() with default ones, and the list
 * owns their items. setGeometry() walks the list in order and keeps one running offset per edge,
 * so the order of adding decides which stacked layer lies nearest its edge. The size hints are
 * read back from the item geometries, so they follow the last placement.
 */
#include "Forms/Seat/userwidgetlayout.h"

#include <QWidget>

namespace {

// A hidden widget keeps its size() although its item's hint is then normally 0 x 0, so offsets
// built on this size still leave room for it.
QSize currentSize(QLayoutItem *item)
{
    if (QWidget *widget = item->widget())
        return widget->size();
    return item->geometry().size();
}

} // namespace

UserWidgetLayout::UserWidgetLayout(QWidget *parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

UserWidgetLayout::~UserWidgetLayout()
{
    // Deletes the items only; the widgets belong to their parent widget.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void UserWidgetLayout::addLayer(QWidget *widget, Qt::Alignment alignment, bool fill,
                                int horizontalMargin, int verticalMargin, bool stackHorizontally,
                                bool stackVertically)
{
    if (!widget)
        return;
    // Makes the widget a child of the widget this layout manages, taking it out of any layout it
    // was in.
    addChildWidget(widget);
    Entry entry;
    entry.item = new QWidgetItem(widget);
    entry.alignment = alignment;
    entry.fill = fill;
    entry.horizontalMargin = horizontalMargin;
    entry.verticalMargin = verticalMargin;
    entry.stackHorizontally = stackHorizontally;
    entry.stackVertically = stackVertically;
    m_entries.append(entry);
    invalidate();
}

// The default entry has no alignment and no margins, so such an item sits at the top left with its
// size hint.
void UserWidgetLayout::addItem(QLayoutItem *item)
{
    Entry entry;
    entry.item = item;
    m_entries.append(entry);
    invalidate();
}

int UserWidgetLayout::count() const
{
    return m_entries.size();
}

QLayoutItem *UserWidgetLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).item : nullptr;
}

QLayoutItem *UserWidgetLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    QLayoutItem *item = m_entries.takeAt(index).item;
    // A nested layout is also a QObject child of this one; it is released so that the caller is
    // its only owner.
    if (QLayout *layout = item->layout())
        layout->setParent(nullptr);
    invalidate();
    return item;
}

QSize UserWidgetLayout::sizeHint() const
{
    QRect united;
    for (const Entry &entry : m_entries)
        united = united.united(entry.item->geometry());
    return united.size();
}

QSize UserWidgetLayout::minimumSize() const
{
    return sizeHint();
}

void UserWidgetLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const int W = rect.width();
    const int H = rect.height();
    // Distance from each edge to the far side of the last layer stacked there, margin included.
    // With H = 240, two bottom layers 26 high with margin 4 get y = 210 (bottom becomes 30) and
    // then y = 180. Layers that do not stack neither read nor move these offsets.
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    for (const Entry &entry : qAsConst(m_entries)) {
        const Qt::Alignment a = entry.alignment;
        const int hm = entry.horizontalMargin;
        const int vm = entry.verticalMargin;
        const QSize current = currentSize(entry.item);
        QRect r;
        if (entry.fill) {
            // Without an alignment on an axis the layer takes the tile's full extent there; its
            // margin shifts it and does not shorten it.
            int x = hm;
            int y = vm;
            int w = W;
            int h = H;
            if (a & Qt::AlignTop) {
                y = vm + (entry.stackVertically ? top : 0);
                // A top band takes its hinted height, while bands at the other edges keep the size
                // they have now.
                h = entry.item->sizeHint().height();
                if (entry.stackVertically)
                    top = y + h;
            } else if (a & Qt::AlignBottom) {
                h = current.height();
                y = H - vm - h - (entry.stackVertically ? bottom : 0);
                if (entry.stackVertically)
                    bottom = H - y;
            }
            if (a & Qt::AlignLeft) {
                w = current.width();
                x = hm + (entry.stackHorizontally ? left : 0);
                if (entry.stackHorizontally)
                    left = x + w;
            } else if (a & Qt::AlignRight) {
                w = current.width();
                x = W - hm - w - (entry.stackHorizontally ? right : 0);
                if (entry.stackHorizontally)
                    right = W - x;
            }
            r = QRect(x, y, w, h);
        } else {
            const QSize size = entry.item->sizeHint();
            int y = vm;
            if (a & Qt::AlignTop) {
                y = vm + (entry.stackVertically ? top : 0);
                if (entry.stackVertically)
                    top = y + current.height();
            } else if (a & Qt::AlignBottom) {
                y = H - vm - current.height() - (entry.stackVertically ? bottom : 0);
                if (entry.stackVertically)
                    bottom = H - y;
            } else if (a & Qt::AlignVCenter) {
                // The margin is an upward shift from the centre: with H = 240, a height of 40 and
                // a margin of 10, y is 100 - 10 = 90. The horizontal case below shifts to the left
                // in the same way.
                y = (H - current.height()) / 2 - vm;
            }
            int x = hm;
            if (a & Qt::AlignLeft) {
                x = hm + (entry.stackHorizontally ? left : 0);
                if (entry.stackHorizontally)
                    left = x + current.width();
            } else if (a & Qt::AlignRight) {
                x = W - hm - current.width() - (entry.stackHorizontally ? right : 0);
                if (entry.stackHorizontally)
                    right = W - x;
            } else if (a & Qt::AlignHCenter) {
                x = (W - current.width()) / 2 - hm;
            }
            r = QRect(QPoint(x, y), size);
        }
        // The positions above count from (0, 0); this moves them to where the rectangle really
        // starts.
        entry.item->setGeometry(r.translated(rect.topLeft()));
    }
}
