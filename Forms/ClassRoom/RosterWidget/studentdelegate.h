#pragma once

#include <QBrush>
#include <QItemDelegate>
#include <QModelIndex>

// Paints the roster's rows: the row under the pointer (or the selected one) darker, every
// other row in the normal colour, and a count centred in its cell's foreground colour.
// Cells under widgets take the same fill, so the whole row is one band.
class StudentDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit StudentDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    QModelIndex hoverIndex() const { return m_hoverIndex; }

public slots:
    void setHoverIndex(const QModelIndex &index) { m_hoverIndex = index; }
    void setSelectedIndex(const QModelIndex &index) { m_selectedIndex = index; }

private:
    QModelIndex m_hoverIndex;
    QModelIndex m_selectedIndex;
    QBrush m_normalBrush;
    QBrush m_highlightBrush;
};
