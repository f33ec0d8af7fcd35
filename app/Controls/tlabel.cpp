/*
 * Paints an SVG over the whole label when a path is set and leaves painting to QLabel otherwise.
 */
#include "app/Controls/tlabel.h"

#include <QPainter>
#include <QSvgRenderer>

TLabel::TLabel(const QString &text, QWidget *parent, Qt::WindowFlags flags)
    : TScaled<QLabel>(text, parent, flags)
{ }

TLabel::TLabel(QWidget *parent, Qt::WindowFlags flags)
    : TScaled<QLabel>(parent, flags)
{ }

void TLabel::mouseReleaseEvent(QMouseEvent *event)
{
    emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void TLabel::paintEvent(QPaintEvent *event)
{
    if (m_svgImage.isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    // The renderer is made anew for each paint, so a changed path shows at the next repaint.
    QSvgRenderer renderer(m_svgImage);
    QPainter painter(this);
    renderer.render(&painter, rect());
}
