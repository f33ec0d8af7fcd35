#include "app/Controls/qtoast.h"

#include "Forms/ClassRoom/Layout/floatlayout.h"
#include "app/Controls/dpiutil.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include <cmath>

namespace {
int scaled(double value)
{
    return static_cast<int>(value * DpiUtil::factor());
}
} // namespace

QToast::QToast()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("QToast"));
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
    m_message->setFixedHeight(scaled(40));
    row->addWidget(m_message, 0, Qt::AlignRight);

    auto *layout = new FloatLayout(this);
    layout->setFillCount(0);
    layout->addWidget(m_background, Qt::AlignCenter, QMargins());

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(scaled(40));
    setMinimumWidth(scaled(80));
    setMaximumWidth(scaled(1000));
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
    // Settle the pill's own layout first, or the outer layout measures the old text.
    m_background->layout()->activate();
    setFixedWidth(sizeHint().width());
}

QString QToast::text() const
{
    return m_message->text();
}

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
