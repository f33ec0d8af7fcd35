/*
 * Builds a small pop-up with a size list above six colour buttons and turns choices into signals:
 * a number for the size, an index for the colour. The constructor sets everything up and selects
 * the starting values before a receiver can connect. Whether the size list is open is kept in a
 * flag, which ToolBar::eventFilter() reads so that the menu stays while the pointer is in the
 * list.
 */
#include "Canvas/textmenu.h"

#include "Canvas/menuframe.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/tcombobox.h"
#include "app/Controls/tpushbutton.h"

#include <QCursor>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QListView>
#include <QVBoxLayout>

namespace {

// Grid places of the colour buttons by index: two rows of three.
constexpr int kColorPlaces[6][2] = { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 1, 1 }, { 1, 0 }, { 1, 2 } };

} // namespace

TextMenu::TextMenu(QWidget *parent)
    : TWidget(parent)
{
    const double s = DpiUtil::factor();
    setObjectName(QStringLiteral("TextMenu"));
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    outer->addWidget(frame);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    frameLayout->setSpacing(0);
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    frameLayout->addLayout(column);

    m_sizes = new TComboBox(frame);
    m_sizes->setObjectName(QStringLiteral("comboBox"));
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(13);
    m_sizes->setFont(font);
    m_sizes->addItems({ QStringLiteral("60"), QStringLiteral("48"), QStringLiteral("40"),
                        QStringLiteral("36"), QStringLiteral("28"), QStringLiteral("20") });
    column->addWidget(m_sizes);

    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    QVector<TPushButton *> colors;
    for (int i = 0; i < 6; ++i) {
        auto *button = new TPushButton(frame);
        button->setObjectName(QStringLiteral("radio_color_%1").arg(i));
        button->setScaledMinimumSize(24, 24);
        button->setScaledMaximumSize(QSize(24, 24));
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setFocusPolicy(Qt::NoFocus);
        // Indexes 3 and 4 do not follow the grid order: 3 sits in the middle of the second row, 4
        // to its left. The signal carries the index, not the place.
        grid->addWidget(button, kColorPlaces[i][0], kColorPlaces[i][1]);
        colors.append(button);
    }
    column->addLayout(grid);

    setScaledFixedSize(112, 126);
    m_sizes->setScaledFixedSize(88, 24);
    frameLayout->setContentsMargins(int(12 * s), int(22 * s), int(12 * s), int(11 * s));
    column->setSpacing(int(10 * s));

    auto *list = new QListView(this);
    m_sizes->setView(list);
    MenuFrame::apply(this, outer, frame, ":/qss/widget/TextMenu");
    // Has to follow setView(), which moves the list into the combo box's own pop-up window. Before
    // that, window() would give the window this menu lives in, and the flags would change that
    // one.
    QWidget *listWindow = list->window();
    listWindow->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    listWindow->setAttribute(Qt::WA_TranslucentBackground);

    connect(m_sizes, &TComboBox::sigPopup, this, &TextMenu::onComboPopup);
    connect(m_sizes, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        const int size = m_sizes->itemText(index).toInt();
        // No selection (index -1) gives an empty text, which reads as 0 and falls back to 40.
        emit fontSizeSelected(size == 0 ? 40 : size);
    });
    for (int i = 0; i < colors.size(); ++i)
        connect(colors.at(i), &QPushButton::clicked, this, [this, i] { emit colorSelected(i); });

    // The colour connections listen to clicks, so checking a button here reports nothing. Index 2
    // of the size list is 40.
    colors.at(2)->setChecked(true);
    m_sizes->setCurrentIndex(2);
}

// ToolBar starts no hide timer while the list is open, so a pointer that has left the menu by then
// may bring no further event. The menu therefore checks the pointer itself and hides when it is
// outside.
void TextMenu::onComboPopup(bool open)
{
    m_sizeListOpen = open;
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    const QRect combo(m_sizes->mapTo(this, QPoint(0, 0)), m_sizes->size());
    if (!rect().contains(pointer) && !combo.contains(pointer))
        hide();
}
