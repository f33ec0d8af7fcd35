#include "Dialogs/ChatDialog/chatentry.h"

#include "app/Controls/dpiutil.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

int scaled(int px)
{
    return qRound(px * DpiUtil::factor());
}

} // namespace

ChatEntry::ChatEntry(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ChatEntry"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

QSize ChatEntry::sizeHint() const
{
    return QSize(scaled(56), scaled(56));
}

void ChatEntry::setUnreadCount(int count)
{
    count = qMax(0, count);
    if (count == m_unread)
        return;
    m_unread = count;
    update();
}

void ChatEntry::mouseReleaseEvent(QMouseEvent *event)
{
    // Opening the chat page comes with the chat issue; for now the click is only reported.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit sigClicked();
    QWidget::mouseReleaseEvent(event);
}

void ChatEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    const qreal badge = side * 0.36;
    const QRectF circle(badge * 0.15, badge * 0.3, side - badge * 0.45, side - badge * 0.45);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x4F, 0x7C, 0xFF));
    painter.drawEllipse(circle);

    // A speech bubble in the middle of the button.
    const QRectF bubble(circle.center().x() - circle.width() * 0.24,
                        circle.center().y() - circle.height() * 0.18, circle.width() * 0.48,
                        circle.height() * 0.32);
    QPainterPath path;
    path.addRoundedRect(bubble, bubble.height() * 0.3, bubble.height() * 0.3);
    QPolygonF tail;
    tail << QPointF(bubble.left() + bubble.width() * 0.25, bubble.bottom() - 1)
         << QPointF(bubble.left() + bubble.width() * 0.2, bubble.bottom() + bubble.height() * 0.4)
         << QPointF(bubble.left() + bubble.width() * 0.5, bubble.bottom() - 1);
    path.addPolygon(tail);
    painter.setBrush(Qt::white);
    painter.drawPath(path.simplified());

    if (m_unread <= 0)
        return;
    const QRectF dot(side - badge, 0, badge, badge);
    painter.setBrush(QColor(0xFF, 0x4D, 0x4F));
    painter.drawEllipse(dot);
    QFont font = painter.font();
    font.setPixelSize(qMax(8, int(badge * 0.55)));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(dot, Qt::AlignCenter,
                     m_unread > 99 ? QStringLiteral("99+") : QString::number(m_unread));
}
