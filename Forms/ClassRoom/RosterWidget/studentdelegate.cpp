/*
 * Paints a roster cell completely by itself, fill first and centred text over it, without calling
 * the base class, so Qt's own selection and focus look does not appear.
 */
#include "Forms/ClassRoom/RosterWidget/studentdelegate.h"

#include <QColor>
#include <QPainter>

StudentDelegate::StudentDelegate(QObject *parent)
    : QItemDelegate(parent)
    , m_normalBrush(QColor(39, 33, 66, 100))
    , m_highlightBrush(QColor(28, 23, 51, 100))
{ }

void StudentDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const bool highlighted = (m_hoverIndex.isValid() && index.row() == m_hoverIndex.row())
        || (m_selectedIndex.isValid() && index.row() == m_selectedIndex.row());
    painter->fillRect(option.rect, highlighted ? m_highlightBrush : m_normalBrush);
    // The role may hold a brush or a plain colour; with neither, the colour stays invalid and
    // QPainter takes black for the pen.
    const QVariant foreground = index.data(Qt::ForegroundRole);
    QColor colour;
    if (foreground.canConvert<QBrush>())
        colour = foreground.value<QBrush>().color();
    else if (foreground.canConvert<QColor>())
        colour = foreground.value<QColor>();
    painter->setPen(colour);
    painter->drawText(option.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
}
