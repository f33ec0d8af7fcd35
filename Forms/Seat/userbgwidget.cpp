/*
 * Paints a plain dark ground and lays a dashed, rounded frame over it, with an icon above a line
 * of text. All of it is built once in the constructor at the display's scale.
 */
#include "Forms/Seat/userbgwidget.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/floatlayout.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

UserBgWidget::UserBgWidget(QWidget *parent)
    : QWidget(parent)
{
    // A factor of zero or less counts as 1, or the icon would have no size. At 1.5 the icon's 45
    // becomes int(67.5) = 67.
    const double factor = DpiUtil::factor() > 0 ? DpiUtil::factor() : 1.0;
    auto *layout = new FloatLayout(this);
    auto *bg = new QWidget(this);
    // The style sheet's #bg selector finds the frame by this name and so keeps the border off the
    // labels inside.
    bg->setObjectName(QStringLiteral("bg"));
    bg->setAttribute(Qt::WA_StyledBackground);
    bg->setStyleSheet(
        scaleStyleSheet(QStringLiteral("#bg{border: 2px dashed #4E4685;border-radius:14px}")));
    layout->addWidget(bg, Qt::Alignment(), QMargins());
    auto *column = new QVBoxLayout(bg);
    column->setSpacing(int(12 * factor));
    auto *icon = new QLabel(bg);
    icon->setFixedSize(int(45 * factor), int(45 * factor));
    icon->setStyleSheet(
        QStringLiteral("border-image:url(:/seat/res/default/seat/ic_on_stage.png);"));
    auto *text = new QLabel(tr("already on stage"), bg);
    text->setObjectName(QStringLiteral("on_stage_text"));
    text->setStyleSheet(
        scaleStyleSheet(QStringLiteral("color: rgba(255,255,255,0.7);font-size:16px;")));
    // This stretch and the equal one at the end keep icon and text together at mid-height.
    column->addStretch();
    column->addWidget(icon, 0, Qt::AlignCenter);
    column->addWidget(text, 0, Qt::AlignCenter);
    column->addStretch();
}

void UserBgWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x0E, 0x0B, 0x1F));
}
