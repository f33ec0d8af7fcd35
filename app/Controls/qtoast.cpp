/*
 * Builds a frameless pill window that fits itself to its text and can close itself after a delay.
 * setText() stores the text and calls fitToText(), which takes the one-line width or wraps at the
 * widest pill. showToast() then shows the window and, when asked, starts the single-shot timer
 * whose timeout closes it. The size is settled in setText(), so the text has to be set before the
 * toast is placed by its width.
 */
#include "app/Controls/qtoast.h"

#include "app/Controls/floatlayout.h"
#include "app/Controls/dpiutil.h"
#include "app/Global/windownames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include <cmath>

namespace {

// Sizes in 96-dpi pixels.
constexpr int kHeight = 40;
constexpr int kMinimumWidth = 80;
constexpr int kMaximumWidth = 1000;
// Above and below a text that takes more than one line.
constexpr int kWrappedPadding = 8;

// The cast drops the fraction: 13 at a factor of 1.25 gives 16.25 and so 16.
int scaled(double value)
{
    return static_cast<int>(value * DpiUtil::factor());
}

} // namespace

QToast::QToast()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_timer(new QTimer(this))
{
    setObjectName(WindowName::QToast);
    // A close, such as the timer's, deletes the toast unless its owner clears this attribute;
    // hide() leaves it alive.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);

    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("bg"));
    auto *row = new QHBoxLayout(m_background);
    const int horizontal = static_cast<int>(std::ceil(20 * DpiUtil::factor()));
    row->setContentsMargins(horizontal, 0, horizontal, 0);
    row->setSpacing(scaled(8));

    m_icon = new QLabel(m_background);
    m_icon->setFixedSize(scaled(16), scaled(16));
    m_icon->setStyleSheet(
        QStringLiteral("border-image:url(:/public/res/default/public/ic_warn.png);"));
    row->addWidget(m_icon, 0, Qt::AlignLeft);

    m_message = new QLabel(m_background);
    m_message->setObjectName(QStringLiteral("lab_msg"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setFixedHeight(scaled(kHeight));
    row->addWidget(m_message, 0, Qt::AlignRight);

    auto *layout = new FloatLayout(this);
    layout->setFillCount(0);
    layout->addWidget(m_background, Qt::AlignCenter, QMargins());

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(scaled(kHeight));
    setMinimumWidth(scaled(kMinimumWidth));
    setMaximumWidth(scaled(kMaximumWidth));
    const double s = DpiUtil::factor();
    m_message->setStyleSheet(
        scaleStyleSheetPx(QStringLiteral("font-size:13px;color: rgba(255, 255, 255, 0.8);"), s));
    setStyleSheet(scaleStyleSheetPx(
        QStringLiteral("#bg{background: rgba(30,26,51,0.65);border-radius: 12px;}"), s));

    m_timer->setSingleShot(true);
    m_timer->setInterval(kDefaultDurationMs);
    connect(m_timer, &QTimer::timeout, this, &QToast::close);
    hide();
}

void QToast::setText(const QString &text, bool showIcon)
{
    m_showIcon = showIcon;
    m_message->setText(text);
    m_icon->setVisible(showIcon);
    fitToText();
}

void QToast::fitToText()
{
    // Applies the style sheets now, so that the widths below are measured in the sheet's font.
    ensurePolished();
    // Undoes the wrapping and fixed sizes that a longer earlier text may have left, or they would
    // distort the new measurement.
    m_message->setWordWrap(false);
    m_message->setMinimumWidth(0);
    m_message->setMaximumWidth(QWIDGETSIZE_MAX);
    m_message->setFixedHeight(scaled(kHeight));
    setFixedHeight(scaled(kHeight));
    // Settle the pill's own layout first, or the outer layout measures the old text.
    m_background->layout()->activate();
    const int widest = scaled(kMaximumWidth);
    if (sizeHint().width() <= widest) {
        setFixedWidth(sizeHint().width());
        return;
    }

    // Too wide for one line: wrap the text at the widest pill, which grows downwards.
    const QLayout *row = m_background->layout();
    const QMargins around = row->contentsMargins();
    // With a factor of 1.25 the widest pill is 1250 and the margins are 25 each, which leaves
    // 1200; an icon of 20 and a gap of 10 leave 1170.
    int labelWidth = widest - around.left() - around.right();
    // isVisible() is false for the icon while the toast itself is hidden, so the stored flag
    // decides.
    if (m_showIcon) {
        labelWidth -= m_icon->width() + row->spacing();
    }
    m_message->setWordWrap(true);
    m_message->setFixedWidth(labelWidth);
    // Text 42 high with padding of 10 above and below gives 62; a smaller result is raised to the
    // one-line height.
    const int height = qMax(scaled(kHeight),
                            m_message->heightForWidth(labelWidth) + 2 * scaled(kWrappedPadding));
    m_message->setFixedHeight(height);
    setFixedHeight(height);
    m_background->layout()->activate();
    setFixedWidth(widest);
}

QString QToast::text() const
{
    return m_message->text();
}

// An idle timer just keeps the new interval for the next showToast(true).
void QToast::setDurationMs(int durationMs)
{
    m_timer->setInterval(durationMs);
    if (m_timer->isActive()) {
        m_timer->start();
    }
}

void QToast::showToast(bool autoHide)
{
    if (autoHide) {
        m_timer->start();
    }
    show();
}

void QToast::showToast()
{
    showToast(true);
}

void QToast::hideToast()
{
    hide();
}
