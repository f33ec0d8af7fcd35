/*
 * Draws the label's text cut to the width at hand with an ellipsis at the end, while text() stays
 * whole.
 */
#include "Forms/Seat/usernamelabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

UserNameLabel::UserNameLabel(QWidget *parent)
    : QLabel(parent)
{ }

// One ellipsis is width enough, so a layout can squeeze a long name instead of growing around it.
QSize UserNameLabel::minimumSizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(QChar(0x2026)),
                 QLabel::minimumSizeHint().height());
}

void UserNameLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect room = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shown, foregroundRole());
}
