/*
 * Sets items from left to right at their size hints and starts a new row when the next one does
 * not fit. Both the height Qt asks for at a given width and the real placement come from place(),
 * so the two agree. Spacing is looked up per item, from the constructor's values or else from the
 * style.
 */
#include "app/Controls/qflowlayout.h"

#include <QWidget>

QFlowLayout::QFlowLayout(int margin, int hSpacing, int vSpacing)
    : m_hSpacing(hSpacing)
    , m_vSpacing(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

QFlowLayout::QFlowLayout(QWidget *parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_hSpacing(hSpacing)
    , m_vSpacing(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

QFlowLayout::~QFlowLayout()
{
    // The layout owns its items, not the widgets in them.
    qDeleteAll(m_items);
}

void QFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int QFlowLayout::count() const
{
    return m_items.size();
}

QLayoutItem *QFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *QFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

// Asks for no room beyond the hint in either direction.
Qt::Orientations QFlowLayout::expandingDirections() const
{
    return Qt::Orientations();
}

bool QFlowLayout::hasHeightForWidth() const
{
    return true;
}

int QFlowLayout::heightForWidth(int width) const
{
    // The height of 0 does not matter: place() uses only the left, top and right of the area.
    return place(QRect(0, 0, width, 0), Placement::Measure);
}

// The hint is just large enough for the largest item; the height of several rows reaches Qt
// through heightForWidth().
QSize QFlowLayout::sizeHint() const
{
    return minimumSize();
}

QSize QFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items) {
        size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void QFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect, Placement::Move);
}

int QFlowLayout::horizontalSpacing() const
{
    return m_hSpacing;
}

int QFlowLayout::verticalSpacing() const
{
    return m_vSpacing;
}

int QFlowLayout::spacingFor(QLayoutItem *item, Qt::Orientation orientation) const
{
    const int own = orientation == Qt::Horizontal ? m_hSpacing : m_vSpacing;
    // A value of 0 or more is taken as it is; a negative one hands the choice to the style.
    if (own >= 0) {
        return own;
    }
    int spacing = -1;
    // The parent is the widget the layout is installed on or, for a nested layout, the layout
    // around it, whose spacing is then used.
    QObject *owner = parent();
    if (owner && owner->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(owner);
        spacing = widget->style()->pixelMetric(orientation == Qt::Horizontal
                                                   ? QStyle::PM_LayoutHorizontalSpacing
                                                   : QStyle::PM_LayoutVerticalSpacing,
                                               nullptr, widget);
    } else if (auto *layout = qobject_cast<QLayout *>(owner)) {
        spacing = layout->spacing();
    }
    // Some styles give no fixed metric and return -1; then the item's own style is asked for the
    // gap between two push buttons.
    if (spacing == -1 && item->widget()) {
        spacing = item->widget()->style()->layoutSpacing(QSizePolicy::PushButton,
                                                         QSizePolicy::PushButton, orientation);
    }
    return spacing;
}

int QFlowLayout::place(const QRect &rect, Placement placement) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;

    for (QLayoutItem *item : m_items) {
        const int spaceX = spacingFor(item, Qt::Horizontal);
        const int spaceY = spacingFor(item, Qt::Vertical);
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + spaceX;
        // In an area 100 wide, items of 40 with a spacing of 10 start at 0 and 50; the third would
        // end at 140 and wraps. The spacing after an item does not count. A row that is still
        // empty takes its item however wide it is, so no empty row arises.
        if (nextX - spaceX > area.right() && lineHeight > 0) {
            x = area.x();
            y = y + lineHeight + spaceY;
            nextX = x + hint.width() + spaceX;
            lineHeight = 0;
        }
        if (placement == Placement::Move) {
            item->setGeometry(QRect(QPoint(x, y), hint));
        }
        x = nextX;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // The top margin is already in y. With margins of 5, a row spacing of 10 and two rows 20 high,
    // y ends at 35 and the result is 35 + 20 + 5 = 60. Without items only the two margins remain.
    return y + lineHeight - rect.y() + margins.bottom();
}
