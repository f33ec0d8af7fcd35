#pragma once

#include <QStyledItemDelegate>

// The roles of a background-music playlist item beside its shown name.
enum AudioPlaylistRole {
    // the file played (QString)
    AudioPathRole = Qt::UserRole + 1,
    // the item is the one mixed now (bool)
    AudioPlayingRole = Qt::UserRole + 2,
};

// Paints a playlist row as usual and, for the item that plays, a "playing..." mark with
// its picture at the right end.  Rows are 32 pixels high.
class CustomDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CustomDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
