/*
 * Builds a small pop-up with a row of sizes above a grid of colours, and keeps one of each marked.
 * A click first moves the mark and then emits the signal, while the select methods called from
 * code only move the mark. Labels are found by position, so the lists of labels, values and colour
 * names must keep the same order.
 */
#include "Canvas/studenttextmenu.h"

#include "Canvas/menuframe.h"
#include "app/Controls/tlabel.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <array>

namespace {

const QString kPictures = QStringLiteral(":/toolbar/res/default/toolbar/studenttextmenu/");
// The position here is the index that colorSelected reports, and the name is the start of the
// picture's file name.
const std::array<const char *, 6> kColorNames
    = { "green", "blue", "red", "gray", "yellow", "white" };
const QString kMarkedSize
    = QStringLiteral("background-color: #F09035; border-radius: 5px; font-size:18px;");
const QString kUnmarkedSize
    = QStringLiteral("background-color: #2F2F2F; border-radius: 5px; font-size:18px;");

// One goes above and one below the content, which keeps it centred vertically; the layout takes
// ownership.
QSpacerItem *verticalSpacer()
{
    return new QSpacerItem(10, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

} // namespace

StudentTextMenu::StudentTextMenu(QWidget *parent)
    : TWidget(parent)
{
    setObjectName(QStringLiteral("StudentTextMenu"));
    auto *outer = new QHBoxLayout(this);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    outer->addWidget(frame);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *sizeArea = new QWidget(frame);
    sizeArea->setObjectName(QStringLiteral("area_left_or_top"));
    auto *sizeRow = new QHBoxLayout(sizeArea);
    sizeRow->setContentsMargins(0, 0, 0, 0);
    sizeRow->addStretch();
    // Only marked for translation here; tr() looks them up when the labels are made.
    const std::array<const char *, 3> sizeTexts
        = { QT_TR_NOOP("text_font_big"), QT_TR_NOOP("text_font_mid"),
            QT_TR_NOOP("text_font_small") };
    // Must follow the order of the texts above, since label i reports value i.
    m_sizeValues = { kBigSize, kMiddleSize, kSmallSize };
    for (int i = 0; i < 3; ++i) {
        auto *label = new TLabel(tr(sizeTexts.at(size_t(i))), sizeArea);
        label->setObjectName(QStringLiteral("radio_style_%1").arg(i + 1));
        label->setScaledFixedSize(34, 20);
        label->setAlignment(Qt::AlignCenter);
        sizeRow->addWidget(label);
        m_sizes.append(label);
    }
    sizeRow->addStretch();

    auto *colorArea = new QWidget(frame);
    colorArea->setObjectName(QStringLiteral("area_right_or_bottom"));
    auto *colorRow = new QHBoxLayout(colorArea);
    colorRow->setContentsMargins(0, 10, 0, 0);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(10);
    for (int i = 0; i < 6; ++i) {
        auto *swatch = new TLabel(colorArea);
        swatch->setObjectName(QStringLiteral("radio_color_%1").arg(i));
        swatch->setScaledMinimumSize(24, 24);
        swatch->setScaledMaximumSize(QSize(24, 24));
        // Four swatches to a row: index 3 ends the first row, and index 5 lands in row 1, column
        // 1.
        grid->addWidget(swatch, i / 4, i % 4);
        m_colors.append(swatch);
    }
    colorRow->addStretch();
    colorRow->addLayout(grid);
    colorRow->addStretch();

    column->addItem(verticalSpacer());
    column->addWidget(sizeArea);
    column->addWidget(colorArea);
    column->addItem(verticalSpacer());

    MenuFrame::apply(this, outer, frame, ":/qss/widget/PenMenu");
    // The starting marks, the same pair that resetSelection restores; nothing is emitted.
    selectFontSize(kMiddleSize);
    selectColor(2);

    for (int i = 0; i < m_sizes.size(); ++i) {
        // The index is captured by value, so each label keeps its own after the loop ends.
        connect(m_sizes.at(i), &TLabel::clicked, this, [this, i] {
            selectFontSize(m_sizeValues.at(i));
            emit fontSizeSelected(m_sizeValues.at(i));
        });
    }
    for (int i = 0; i < m_colors.size(); ++i) {
        connect(m_colors.at(i), &TLabel::clicked, this, [this, i] {
            selectColor(i);
            emit colorSelected(i);
        });
    }
    setScaledFixedSize(144, 126);
}

void StudentTextMenu::selectFontSize(int size)
{
    for (int i = 0; i < m_sizes.size(); ++i)
        m_sizes.at(i)->setStyleSheet(m_sizeValues.at(i) == size ? kMarkedSize : kUnmarkedSize);
}

void StudentTextMenu::selectColor(int index)
{
    for (int i = 0; i < m_colors.size(); ++i) {
        // With index 2 the third swatch gets red_select.png and the first green.png. An index
        // outside the list leaves every swatch unmarked.
        const QString picture = QString::fromLatin1(kColorNames.at(size_t(i)))
            + (i == index ? QStringLiteral("_select.png") : QStringLiteral(".png"));
        m_colors.at(i)->setStyleSheet(
            QStringLiteral("border-image:url(%1%2);").arg(kPictures, picture));
    }
    update();
}

void StudentTextMenu::resetSelection()
{
    selectFontSize(kMiddleSize);
    selectColor(2);
}
