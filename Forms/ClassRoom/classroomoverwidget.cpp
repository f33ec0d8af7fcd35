/*
 * Builds the whole notice in its constructor: a background and, over it, a column of bell, texts
 * and button. The object names let the style sheet reach the parts. Pressing the button only emits
 * sigClickLeave; the panel neither hides itself nor leaves the class.
 */
#include "Forms/ClassRoom/classroomoverwidget.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/floatlayout.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ClassRoomOverWidget::ClassRoomOverWidget(QWidget *parent)
    : QWidget(parent)
{
    const double s = DpiUtil::factor();
    auto scaled = [s](int value) {
        // Fractions are cut off: at a factor of 1.25 the bell's 233 becomes 291.
        return static_cast<int>(value * s);
    };

    // Must be created before the content, since siblings created later are stacked on top.
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("background"));
    background->setAttribute(Qt::WA_StyledBackground);

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(scaled(20));

    auto *bell = new QLabel(content);
    bell->setObjectName(QStringLiteral("ic_bell"));
    bell->setFixedSize(scaled(233), scaled(220));

    auto *over = new QLabel(tr("Classes are over!"), content);
    over->setObjectName(QStringLiteral("tip_class_over"));

    auto *review
        = new QLabel(tr("this class is over, please review it carefully after class!"), content);
    review->setObjectName(QStringLiteral("tip_class_review"));

    auto *leave = new QPushButton(tr("i know"), content);
    leave->setObjectName(QStringLiteral("btn_leave"));

    // This stretch and the equal one at the end share the spare height, keeping the group in the
    // vertical middle.
    column->addStretch();
    column->addWidget(bell, 0, Qt::AlignCenter);
    column->addWidget(over, 0, Qt::AlignCenter);
    column->addWidget(review, 0, Qt::AlignCenter);
    column->addWidget(leave, 0, Qt::AlignCenter);
    column->addStretch();

    auto *layout = new FloatLayout(this);
    layout->addWidget(background, Qt::AlignTop | Qt::AlignHCenter, QMargins());
    layout->addWidget(content, Qt::AlignCenter, QMargins());

    // Set as written: the panel keeps its 96-dpi sizes on every screen.
    setStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/ClassRoomOverWidget")));

    connect(leave, &QPushButton::clicked, this, &ClassRoomOverWidget::sigClickLeave);
}
