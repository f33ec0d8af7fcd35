#include "app/Controls/ttoast.h"

#include "app/Controls/dpiutil.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {
int ceilScaled(double value)
{
    return static_cast<int>(std::ceil(value * DpiUtil::factor()));
}
} // namespace

TToast::TToast(QWidget *parent)
    : TWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_label(new QLabel(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("TToast"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);

    auto *layout = new QHBoxLayout(this);
    const int horizontal = ceilScaled(40);
    const int vertical = ceilScaled(30);
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    layout->setSpacing(0);
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label, 0, Qt::AlignCenter);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setScaledFixedHeight(82);
    setScaledMinimumWidth(80);
    setScaledMaximumWidth(1000);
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
    setScaledFixedWidth(static_cast<int>(std::ceil(sizeHint().width() / DpiUtil::factor())));
}

void TToast::setTextCompact(const QString &text)
{
    const int margin = ceilScaled(5);
    layout()->setContentsMargins(margin, margin, margin, margin);
    m_label->setText(text);
    const QSize hint = sizeHint();
    setScaledFixedWidth(static_cast<int>(std::ceil(hint.width() / DpiUtil::factor())));
    setScaledFixedHeight(static_cast<int>(std::ceil(hint.height() / DpiUtil::factor())));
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

void TToast::show()
{
    m_timer->start();
    TWidget::show();
}

void TToast::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor background(37, 37, 38);
    background.setAlphaF(0.92);
    painter.setBrush(background);
    const int radius = ceilScaled(8);
    painter.drawRoundedRect(rect(), radius, radius);
    TWidget::paintEvent(event);
}
