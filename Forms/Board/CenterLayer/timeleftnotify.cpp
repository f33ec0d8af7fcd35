/*
 * Paints a fixed-size strip holding an icon and a text that setText() replaces. The layout places
 * both at the left, and paintEvent() has the style draw the background that the constructor's
 * style sheet describes.
 */
#include "Forms/Board/CenterLayer/timeleftnotify.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/tlabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>

#include <cmath>

namespace {

const char kIcon[] = ":/common/res/default/common/time_over_alert.svg";

// The strip's margins and spacing are raised to the next whole pixel.
int roundUp(int value)
{
    // At a factor of 1.25 a 5 becomes 6.25 and is raised to 7, where a plain int() would give 6.
    return int(std::ceil(value * DpiUtil::factor()));
}

} // namespace

TimeLeftNotify::TimeLeftNotify(QWidget *parent)
    : TWidget(parent)
{
    setObjectName(QStringLiteral("timeLeftNotify"));
    setScaledFixedSize(170, 28);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(roundUp(12), 0, roundUp(8), 0);
    layout->setSpacing(roundUp(5));

    auto *icon = new TLabel(this);
    icon->setObjectName(QStringLiteral("timeLeftIcon"));
    icon->setScaledFixedSize(16, 16);
    icon->setSvgImage(QString::fromLatin1(kIcon));
    layout->addWidget(icon, 0, Qt::AlignHCenter);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("timeLeftText"));
    m_text->setStyleSheet(
        scaleStyleSheet(QStringLiteral("font-size: 12px;font-weight: 500;color: #FFFFFF;")));
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    // Takes the spare width, so the icon and text stay at the left whatever the text's length.
    layout->addStretch(1);

    // Without a selector the rule reaches the child labels too, so they lie on the same red.
    setStyleSheet(scaleStyleSheet(QStringLiteral(
        "background-color: red;border-top-left-radius: 2px;border-bottom-left-radius: 2px;")));
}

void TimeLeftNotify::setText(const QString &text)
{
    m_text->setText(text);
}

void TimeLeftNotify::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    // The style sheet's background is drawn only when the widget asks for it.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
