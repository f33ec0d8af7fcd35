#include "Dialogs/ChatDialog/chatmessagelist.h"

#include <QAbstractItemDelegate>
#include <QScrollBar>

ChatMessageList::ChatMessageList(QWidget *parent)
    : QListWidget(parent)
{ }

void ChatMessageList::insertRowWidget(int row, QWidget *widget)
{
    auto *item = new QListWidgetItem();
    item->setSizeHint(widget->size());
    if (row < 0)
        addItem(item);
    else
        insertItem(row, item);
    setItemWidget(item, widget);
    // Shown where it belongs once the rows are laid out, if it is in view; until then it
    // would stand at the viewport's corner.
    widget->hide();
}

void ChatMessageList::removeFirstRows(int count)
{
    count = qMin(count, this->count());
    if (count <= 0)
        return;
    QVector<QWidget *> leaving;
    leaving.reserve(count);
    for (int row = 0; row < count; ++row)
        leaving.append(itemWidget(item(row)));
    // One removal for them all: the rows below are renumbered once.
    model()->removeRows(0, count);
    // The widgets go with their rows now, not on some later turn of the event loop: a
    // flood of messages handled in one go would keep every one of them until then.
    qDeleteAll(leaving);
}

void ChatMessageList::doItemsLayout()
{
    m_layoutPending = false;
    QListWidget::doItemsLayout(); // places the rows in view through updateGeometries()
}

void ChatMessageList::rowsInserted(const QModelIndex &parent, int start, int end)
{
    m_layoutPending = true;
    QListWidget::rowsInserted(parent, start, end);
}

void ChatMessageList::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    m_layoutPending = true;
    QListWidget::rowsAboutToBeRemoved(parent, start, end);
}

void ChatMessageList::updateEditorGeometries()
{
    // Qt would lay every row out here, at once, for each row added or removed; the layout
    // it has scheduled for the next turn of the event loop (or the first scroll or paint
    // before it) places the widgets then.
    if (m_layoutPending)
        return;
    placeRowsInView();
}

void ChatMessageList::scrollContentsBy(int dx, int dy)
{
    QListWidget::scrollContentsBy(dx, dy);
    placeRowsInView();
}

int ChatMessageList::firstRowInView() const
{
    // Rows run from top to bottom: the first whose bottom is below the viewport's top.
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (visualRect(indexFromItem(item(middle))).bottom() < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void ChatMessageList::placeRowsInView()
{
    // A layout still to come is done now: the rows' places are read below.  (Its own
    // placement runs inside it.)
    executeDelayedItemsLayout();
    const QRect view = viewport()->rect();
    QVector<QPointer<QWidget>> shown;
    QStyleOptionViewItem option = viewOptions();
    for (int row = view.isEmpty() ? count() : firstRowInView(); row < count(); ++row) {
        const QModelIndex index = indexFromItem(item(row));
        option.rect = visualRect(index);
        if (option.rect.top() > view.bottom())
            break;
        QWidget *widget = indexWidget(index);
        if (!widget || !option.rect.isValid())
            continue;
        // Where Qt puts an item's widget.
        if (QAbstractItemDelegate *delegate = itemDelegate(index))
            delegate->updateEditorGeometry(widget, option, index);
        widget->show();
        shown.append(widget);
    }
    for (const QPointer<QWidget> &widget : qAsConst(m_shown)) {
        if (widget && !shown.contains(widget))
            widget->hide();
    }
    m_shown = shown;
}
