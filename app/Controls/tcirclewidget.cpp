/*
 * Advances an angle by timer and repaints the SVG turned by that angle about the widget's centre;
 * without an SVG it paints nothing.
 */
#include "app/Controls/tcirclewidget.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>

namespace {
constexpr int kTickMs = 50;
constexpr int kStepDegrees = 10;
} // namespace

TCircleWidget::TCircleWidget(QWidget *parent)
    : TLabel(parent)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &TCircleWidget::onTimeout);
    m_timer->start(kTickMs);
}

void TCircleWidget::onTimeout()
{
    // The angle runs from 10 to 360 and then to 10 again, so a turn takes 36 ticks, or 1.8
    // seconds.
    if (m_angle >= 360) {
        m_angle = 0;
    }
    m_angle += kStepDegrees;
    update();
}

void TCircleWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    if (svgImage().isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Shifted to the centre and back, or the image would turn about its top-left corner.
    painter.translate(width() / 2, height() / 2);
    painter.rotate(m_angle);
    painter.translate(width() / -2, height() / -2);
    QSvgRenderer renderer(svgImage());
    renderer.render(&painter, rect());
}
