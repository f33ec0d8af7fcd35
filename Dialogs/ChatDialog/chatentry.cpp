#include "Dialogs/ChatDialog/chatentry.h"

#include "app/Controls/dpiutil.h"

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
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

QSize ChatEntry::sizeHint() const
{
    return QSize(scaled(56), scaled(56));
}

void ChatEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    // Room at the top right for the unread badge of the full chat button.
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
}
