/*
 * Builds a frameless pop-up with two rows of five clickable labels and turns a click on any of
 * them into one signal that carries the cell's text. Everything is set up in the constructor, and
 * the menu keeps no state of its own. A click does not hide the menu here.
 */
#include "Dialogs/ChatDialog/emojimenu.h"

#include "Dialogs/ChatDialog/emojiitemwidget.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/framedpanel.h"
#include "app/Controls/roundedpopup.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QStringList>

EmojiMenu::EmojiMenu(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("EmojiMenu"));
    setWindowTitle(QStringLiteral("Form"));
    QFrame *frame = buildPanelFrame(this, "verticalLayout");
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    frameLayout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(8);
    grid->setContentsMargins(8, 8, 8, 8);
    frameLayout->addLayout(grid);
    // The form's default cell: the raised hand, which the menu offers as cell 6.
    auto *defaultEmoji = new QLabel(tr("\U0001F590\U0000FE0F"), frame);
    defaultEmoji->setObjectName(QStringLiteral("default_emo"));
    // Never shown: the label is kept for its text, which fills one of the cells below.
    defaultEmoji->hide();

    setFixedSize(static_cast<int>(124 * DpiUtil::factor()),
                 static_cast<int>(60 * DpiUtil::factor()));
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    RoundedPopup::install(this, frame, 8); // as the style sheet below draws the frame

    // Cell 6 is the form's own raised hand.
    const uint points[]
        = { 0x1F600, 0x1F602, 0x1F605, 0x1F62D, 0x1F60E, 0x1F44C, 0, 0x1F44D, 0x1F44F, 0x1F9E1 };
    QStringList emojis;
    // Zero marks the place of the hidden label's text, which is two code points long, while this
    // conversion takes one code point for each cell.
    for (uint point : points)
        emojis.append(point ? QString::fromUcs4(&point, 1) : defaultEmoji->text());
    for (int i = 0; i < emojis.size(); ++i) {
        auto *cell = new EmojiItemWidget(emojis.at(i), frame);
        // Row and column come from the index, counted from 0: cell 6 goes to row 1, column 1.
        grid->addWidget(cell, i / 5, i % 5, Qt::AlignCenter);
        const QString emoji = emojis.at(i);
        connect(cell, &EmojiItemWidget::clicked, this, [this, emoji] { emit emojiClicked(emoji); });
    }
    setStyleSheet(QStringLiteral(
        "#frame {background: rgba(6, 0, 38, 0.6);border-radius: 8px;} QLabel{font-size: 16px;}"));
}
