/*
 * Builds a board button's look from child widgets: build() lays the capsule over the button and
 * returns the two labels in it, which show() restyles later. The labels belong to the capsule, so
 * the returned struct only borrows them and must not be used once the button is gone.
 */
#include "Forms/Board/CenterLayer/studentbuttonface.h"

#include "app/Controls/formhelpers.h"
#include "app/Controls/floatlayout.h"

#include <QLabel>
#include <QVBoxLayout>

StudentButtonFace StudentButtonFace::build(QWidget *button, QSize iconSize, const QString &text)
{
    button->setFixedSize(px(54), px(76));
    button->setStyleSheet(scaleStyleSheet(QStringLiteral(
        "#bg{width: 54px; height: 76px; background: rgba(0, 0, 0, 0.6); border-radius:27px}")));
    auto *layout = new FloatLayout(button);
    auto *bg = new QWidget(button);
    bg->setObjectName(QStringLiteral("bg"));
    bg->setAttribute(Qt::WA_StyledBackground);
    layout->addWidget(bg, Qt::Alignment(), QMargins());

    StudentButtonFace face;
    face.icon = new QLabel(bg);
    face.icon->setFixedSize(px(iconSize.width()), px(iconSize.height()));
    face.text = new QLabel(text, bg);
    auto *column = new QVBoxLayout(bg);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(px(8));
    // Equal stretches above and below keep the icon and text together in the middle.
    column->addStretch();
    column->addWidget(face.icon, 0, Qt::AlignCenter);
    column->addWidget(face.text, 0, Qt::AlignCenter);
    column->addStretch();
    face.text->setAlignment(Qt::AlignCenter);
    return face;
}

void StudentButtonFace::show(const QString &iconStyle, const QString &textStyle) const
{
    // Taken as given: pixel lengths in this sheet are not scaled here, the text's are.
    icon->setStyleSheet(iconStyle);
    text->setStyleSheet(scaleStyleSheet(textStyle));
}
