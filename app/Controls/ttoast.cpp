/*
 * Builds the toast's window, sizes it to its text and runs the timer that closes it. setText and
 * setTextCompact fill the label and hand over to fitToText, which fixes the window's size, on one
 * line or wrapped at the widest width. show starts the countdown; its end closes and so deletes
 * the toast, and a caller must not use a plain pointer to it after that.
 */
#include "app/Controls/ttoast.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/roundedpopup.h"
#include "app/Global/windownames.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {

// Sizes in 96-dpi pixels.
constexpr int kHeight = 82;
constexpr int kMinimumWidth = 80;
constexpr int kMaximumWidth = 1000;
constexpr int kCornerRadius = 8;

QColor background()
{
    QColor colour(37, 37, 38);
    colour.setAlphaF(0.92);
    return colour;
}

// Rounds up where scaled() truncates: 5 at a factor of 1.25 is 6.25 and gives 7, not 6.
int ceilScaled(double value)
{
    return static_cast<int>(std::ceil(value * DpiUtil::factor()));
}

// A width in pixels re-expressed in 96-dpi units, rounded up.
int unscaledCeil(int pixels)
{
    // At a factor of 1.5, 301 pixels give 200.67 and so 201, which scales back to 301.5 and
    // truncates to 301. Rounding down here would lose pixels and cut the text.
    return static_cast<int>(std::ceil(pixels / DpiUtil::factor()));
}

} // namespace

TToast::TToast(QWidget *parent)
    : TWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_label(new QLabel(this))
    , m_timer(new QTimer(this))
{
    setObjectName(WindowName::TToast);
    // By default close() only hides a widget; with this attribute it deletes the toast too.
    setAttribute(Qt::WA_DeleteOnClose);
    RoundedPopup::install(this, this, ceilScaled(kCornerRadius), background());

    auto *layout = new QHBoxLayout(this);
    const int horizontal = ceilScaled(40);
    const int vertical = ceilScaled(30);
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    layout->setSpacing(0);
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label, 0, Qt::AlignCenter);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setScaledFixedHeight(kHeight);
    setScaledMinimumWidth(kMinimumWidth);
    setScaledMaximumWidth(kMaximumWidth);
    m_label->setStyleSheet(
        scaleStyleSheet(QStringLiteral("font-size: 18px;font-weight: 500;color: #FFFFFF;")));

    m_timer->setSingleShot(true);
    m_timer->setInterval(kDefaultDurationMs);
    connect(m_timer, &QTimer::timeout, this, &TToast::close);
    hide();
}

void TToast::setText(const QString &text)
{
    m_label->setText(text);
    fitToText(Margins::Normal);
}

void TToast::setTextCompact(const QString &text)
{
    const int margin = ceilScaled(5);
    layout()->setContentsMargins(margin, margin, margin, margin);
    m_label->setText(text);
    fitToText(Margins::Compact);
}

void TToast::fitToText(Margins margins)
{
    // The style sheet's font must be in force before measuring, or the hint would be that of
    // another font.
    ensurePolished();
    // Read before the reset below, as it tells whether the previous text had made the toast
    // taller.
    const bool wasWrapped = m_label->wordWrap();
    m_label->setWordWrap(false);
    // Lifts the fixed width that a wrapped text leaves on the label, which would otherwise limit
    // the new hint.
    m_label->setMinimumWidth(0);
    m_label->setMaximumWidth(QWIDGETSIZE_MAX);

    const QSize hint = sizeHint();
    const int widest = scaled(kMaximumWidth);
    if (scaled(unscaledCeil(hint.width())) <= widest) {
        setScaledFixedWidth(unscaledCeil(hint.width()));
        if (margins == Margins::Compact) {
            setScaledFixedHeight(unscaledCeil(hint.height()));
        } else if (wasWrapped) {
            setScaledFixedHeight(kHeight);
        }
        return;
    }

    const QMargins around = layout()->contentsMargins();
    // At factor 1 with the normal side margins of 40, the label gets 1000 - 80 = 920 pixels.
    const int labelWidth = widest - around.left() - around.right();
    m_label->setWordWrap(true);
    m_label->setFixedWidth(labelWidth);
    const int textHeight = m_label->heightForWidth(labelWidth) + around.top() + around.bottom();
    setFixedWidth(widest);
    setFixedHeight(margins == Margins::Compact ? textHeight : qMax(scaled(kHeight), textHeight));
}

QString TToast::text() const
{
    return m_label->text();
}

void TToast::setDurationMs(int durationMs)
{
    m_timer->setInterval(durationMs);
    if (m_timer->isActive()) {
        m_timer->start();
    }
}

// QWidget::show is not virtual, so a call through a QWidget pointer, or setVisible(true), shows
// the toast without starting the countdown.
void TToast::show()
{
    m_timer->start();
    TWidget::show();
}

void TToast::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(background());
    // No outline: the painter's default pen would ring the box in black.
    painter.setPen(Qt::NoPen);
    const int radius = ceilScaled(kCornerRadius);
    painter.drawRoundedRect(rect(), radius, radius);
    TWidget::paintEvent(event);
}
