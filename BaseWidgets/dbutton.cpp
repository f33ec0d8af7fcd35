/*
 * Keeps one look per button in m_state and paints the matching background pixmap over the whole
 * widget. Mouse handlers set the state through setVisualState, which schedules the repaint, then
 * pass the event to QPushButton, which still does the click handling.
 */
#include "BaseWidgets/dbutton.h"

#include <QMouseEvent>
#include <QPainter>

DButton::DButton(QWidget *parent)
    : QPushButton(parent)
{
    // Signal to signal: the checked argument of clicked is dropped, and keyboard clicks are
    // forwarded too.
    connect(this, &DButton::clicked, this, &DButton::btnClicked);
}

DButton::DButton(const QString &normal, QWidget *parent)
    : DButton(normal, normal, normal, normal, parent)
{ }

DButton::DButton(const QString &normal, const QString &hover, QWidget *parent)
    : DButton(normal, hover, normal, normal, parent)
{ }

DButton::DButton(const QString &normal, const QString &hover, const QString &down, QWidget *parent)
    : DButton(normal, hover, down, normal, parent)
{ }

DButton::DButton(const QString &normal, const QString &hover, const QString &down,
                 const QString &disabled, QWidget *parent)
    : DButton(parent)
{
    setBgNormalImage(normal);
    setBgHoverImage(hover);
    setBgDownImage(down);
    setBgDisabledImage(disabled);
}

DButton::~DButton() = default;

void DButton::setBgNormalImage(const QString &path)
{
    // Loads the file now and frees the previous pixmap. No repaint is requested here, so a caller
    // changing the image of a visible button calls update() itself.
    m_bgImages[Normal] = std::make_unique<QPixmap>(path);
}

void DButton::setBgHoverImage(const QString &path)
{
    m_bgImages[Hover] = std::make_unique<QPixmap>(path);
}

void DButton::setBgDownImage(const QString &path)
{
    m_bgImages[Down] = std::make_unique<QPixmap>(path);
}

void DButton::setBgDisabledImage(const QString &path)
{
    m_bgImages[Disabled] = std::make_unique<QPixmap>(path);
}

void DButton::setIconNormalImage(const QString &path)
{
    m_iconImages[Normal] = std::make_unique<QPixmap>(path);
}

void DButton::setIconHoverImage(const QString &path)
{
    m_iconImages[Hover] = std::make_unique<QPixmap>(path);
}

void DButton::setIconDownImage(const QString &path)
{
    m_iconImages[Down] = std::make_unique<QPixmap>(path);
}

void DButton::setIconDisabledImage(const QString &path)
{
    m_iconImages[Disabled] = std::make_unique<QPixmap>(path);
}

void DButton::setVisualState(int state)
{
    // Once disabled, only the owner takes the button out of that state.
    if (m_state == Disabled) {
        return;
    }
    m_state = state;
    update();
}

void DButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        setVisualState(Down);
    }
    QPushButton::mousePressEvent(event);
}

void DButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Set before the base call, since that one emits clicked and its slots then find the
        // button already out of the pressed state.
        setVisualState(Hover);
    }
    QPushButton::mouseReleaseEvent(event);
}

// The base handler would raise the button once the pointer leaves it. The base release handler
// checks the position again, so letting go outside still gives no click.
void DButton::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging out of a pressed button keeps its pressed look.
    Q_UNUSED(event)
}

void DButton::enterEvent(QEvent *event)
{
    setVisualState(Hover);
    QPushButton::enterEvent(event);
}

void DButton::leaveEvent(QEvent *event)
{
    setVisualState(Normal);
    QPushButton::leaveEvent(event);
}

void DButton::paintEvent(QPaintEvent *event)
{
    // The state doubles as the array index, so the enum values must stay within 0 to 3.
    const QPixmap *image = m_bgImages[static_cast<size_t>(m_state)].get();
    if (!image) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // Scales the pixmap to the widget's size. The base is not called here, so text and icon are
    // not drawn.
    painter.drawPixmap(rect(), *image);
}
