/*
 * A centred label that reports a press of any mouse button as a click.
 */
#include "Dialogs/ChatDialog/emojiitemwidget.h"

EmojiItemWidget::EmojiItemWidget(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setAlignment(Qt::AlignCenter);
}

void EmojiItemWidget::mousePressEvent(QMouseEvent *)
{
    emit clicked();
}
