/*
 * Keeps a visual state from setEnabled() and from the pointer entering and leaving, and paints the
 * SVG chosen for that state or else the ordinary button.
 */
#include "app/Controls/tpushbutton.h"

#include <QPainter>
#include <QSvgRenderer>

TPushButton::TPushButton(QWidget *parent)
    : TScaled<QPushButton>(parent)
{ }

TPushButton::TPushButton(const QString &text, QWidget *parent)
    : TScaled<QPushButton>(text, parent)
{ }

void TPushButton::setEnabled(bool enable)
{
    m_state = enable ? Normal : Disabled;
    QWidget::setEnabled(enable);
}

// A disabled button ignores the pointer, so hovering cannot replace the disabled image.
void TPushButton::enterEvent(QEvent *event)
{
    Q_UNUSED(event)
    if (m_state != Disabled) {
        m_state = Hover;
        update();
    }
}

void TPushButton::leaveEvent(QEvent *event)
{
    Q_UNUSED(event)
    if (m_state != Disabled) {
        m_state = Normal;
        update();
    }
}

void TPushButton::paintEvent(QPaintEvent *event)
{
    QString image;
    switch (m_state) {
    case Hover:
        // Hover falls back to the normal image; Disabled has no such fallback and then paints as
        // an ordinary button.
        image = m_hoverSvgImage.isEmpty() ? m_svgImage : m_hoverSvgImage;
        break;
    case Disabled:
        image = m_disableSvgImage;
        break;
    default:
        image = m_svgImage;
        break;
    }
    if (image.isEmpty()) {
        QPushButton::paintEvent(event);
        return;
    }
    QSvgRenderer renderer(image);
    QPainter painter(this);
    renderer.render(&painter, rect());
}
