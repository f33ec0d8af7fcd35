/*
 * Draws a centred picture over the table's viewport when a repaint finds no rows, and signals when
 * the pointer leaves. setEmptyImage only stores the path and the unscaled size; paintEvent loads
 * and scales the picture at each paint.
 */
#include "app/Controls/ttablewidget.h"

#include <QPainter>
#include <QPixmap>

TTableWidget::TTableWidget(QWidget *parent)
    : TScaled<QTableWidget>(parent)
{ }

void TTableWidget::setEmptyImage(const QString &path, const QSize &size)
{
    QString chosen = path;
    if (DpiUtil::factor() > 1.0) {
        chosen.replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
    }
    m_emptyImage = chosen;
    m_emptyImageSize = size;
}

void TTableWidget::leaveEvent(QEvent *event)
{
    emit sigMouseHover(false);
    QTableWidget::leaveEvent(event);
}

void TTableWidget::paintEvent(QPaintEvent *event)
{
    QTableWidget::paintEvent(event);
    if (rowCount() > 0 || m_emptyImage.isEmpty()) {
        return;
    }
    const double s = DpiUtil::factor();
    const double imageWidth = m_emptyImageSize.width() * s;
    const double imageHeight = m_emptyImageSize.height() * s;
    // A 200-wide picture at factor 1.5 in a 900-wide table starts at (900 - 300) * 0.5 = 300.
    const int left = static_cast<int>((width() - imageWidth) * 0.5);
    const int top = static_cast<int>((height() - imageHeight) * 0.5);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(
        QRect(left, top, static_cast<int>(imageWidth), static_cast<int>(imageHeight)),
        QPixmap(m_emptyImage));
}
