/*
 * Draws playlist rows with Qt's standard item painting and adds a mark on the rows whose
 * AudioPlayingRole is true. The dialog only sets that role; the painting keeps no state.
 */
#include "Dialogs/AudioPlayerDialog/customdelegate.h"

#include "app/Controls/dpiutil.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kRowHeight = 32;
constexpr int kPictureMargin = 5;
constexpr int kTextGap = 10;
constexpr int kPictureSize = 16;

} // namespace

CustomDelegate::CustomDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

void CustomDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    // First, so that the mark lies over the row's background and text.
    QStyledItemDelegate::paint(painter, option, index);
    if (!index.data(AudioPlayingRole).toBool())
        return;
    // Drawn at twice its size: shown at 16 pixels, scaled.
    const QSize pictureSize = QSize(kPictureSize, kPictureSize) * DpiUtil::factor();
    const QPixmap picture
        = QPixmap(QStringLiteral(":/dialog/res/default/dialog/playerlist_playing.png"))
              .scaled(pictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QRect row = option.rect;
    // The view shares one painter among its rows, so the font and pen set here must not leak into
    // the next.
    painter->save();
    painter->drawPixmap(row.right() - pictureSize.width() - kPictureMargin,
                        row.top() + (row.height() - pictureSize.height()) / 2, picture);
    const QString text = tr("playing...");
    const QFontMetrics metrics(option.font);
    // Measured from the right edge. With the edge at 400, a scale of 1 and text 60 wide, the
    // picture starts at 379 and the text at 314, ending 5 pixels before the picture.
    const int x = row.right() - pictureSize.width() - metrics.horizontalAdvance(text) - kTextGap;
    // drawText takes the baseline, not the top: in a row 32 high, a font of height 16 and ascent
    // 12 gives 8 + 12 = 20 below the row's top.
    const int baseline = row.top() + (row.height() - metrics.height()) / 2 + metrics.ascent();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(x, baseline, text);
    painter->restore();
}

QSize CustomDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), kRowHeight);
}
