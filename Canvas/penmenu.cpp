/*
 * Builds the pen's pop-up panel from picture labels and turns a click on one into a signal
 * carrying its index. The constructor lays out one widget tree for both variants, sets the
 * starting choices, connects the clicks, and then either regroups the colours for the wide panel
 * or hides and tightens parts for the compact one. The select methods redraw their whole group and
 * emit, so a click and a call from outside take the same path. The chosen indices are not stored;
 * just the pinned state is kept, in m_pinned and through LocalSetting.
 */
#include "Canvas/penmenu.h"

#include "Canvas/menuframe.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/tlabel.h"

#include "roomcore/localsetting.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Between the compact variant's colours, in 96-dpi pixels.
constexpr int kCompactSpacing = 8;

const QString kPictures = QStringLiteral(":/toolbar/res/default/toolbar/pensubmenu/");

// Minimum and maximum are the same size, so a layout can neither stretch nor squeeze the label.
TLabel *swatch(const QString &name, QWidget *parent)
{
    auto *label = new TLabel(parent);
    label->setObjectName(name);
    label->setScaledMinimumSize(24, 24);
    label->setScaledMaximumSize(QSize(24, 24));
    return label;
}

QString borderImage(const QString &file)
{
    return QStringLiteral("border-image:url(%1%2);").arg(kPictures, file);
}

// Installing the layout on the area makes addWidget reparent the labels to it, so hiding the area
// hides its swatches too. The equal stretches at both ends keep the row centred.
QHBoxLayout *swatchRow(QWidget *area, const QVector<TLabel *> &labels)
{
    auto *row = new QHBoxLayout(area);
    row->setSpacing(8);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    for (TLabel *label : labels)
        row->addWidget(label);
    row->addStretch();
    return row;
}

} // namespace

PenMenu::PenMenu(QWidget *parent, bool wide)
    : TWidget(parent)
{
    setObjectName(QStringLiteral("PenMenu"));
    setMouseTracking(true);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_6"));
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    outer->addWidget(frame);
    auto *row = new QHBoxLayout(frame);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    auto *leading = new QSpacerItem(20, 10, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row->addSpacerItem(leading);

    // The labels start as children of the frame and move to their areas when swatchRow adds them.
    // A label's position in its vector is the index that the signals report.
    for (int i = 0; i < 4; ++i) {
        m_styles.append(swatch(QStringLiteral("radio_style_%1").arg(i), frame));
        m_thicknesses.append(swatch(QStringLiteral("radio_thickness_%1").arg(i), frame));
    }
    auto *left = new QWidget(frame);
    left->setObjectName(QStringLiteral("area_left_or_top"));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 10, 0, 10);
    leftLayout->setSpacing(0);
    auto *styleArea = new QWidget(left);
    styleArea->setObjectName(QStringLiteral("area_style"));
    swatchRow(styleArea, m_styles);
    auto *thicknessArea = new QWidget(left);
    thicknessArea->setObjectName(QStringLiteral("area_thickness"));
    swatchRow(thicknessArea, m_thicknesses);
    leftLayout->addWidget(styleArea);
    leftLayout->addWidget(thicknessArea);
    row->addWidget(left);

    auto *lineArea = new QWidget(frame);
    lineArea->setObjectName(QStringLiteral("line_vertical"));
    lineArea->setMaximumWidth(20);
    auto *lineLayout = new QVBoxLayout(lineArea);
    lineLayout->setContentsMargins(0, 10, 0, 10);
    auto *line = new TLabel(lineArea);
    line->setObjectName(QStringLiteral("line_v"));
    line->setFixedWidth(1);
    line->setScaledFixedHeight(110);
    lineLayout->addWidget(line, 0, Qt::AlignHCenter);
    row->addWidget(lineArea);

    auto *right = new QWidget(frame);
    right->setObjectName(QStringLiteral("area_right_or_bottom"));
    auto *rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 10, 0, 10);
    auto *colorArea = new QWidget(right);
    colorArea->setObjectName(QStringLiteral("area_color"));
    auto *colorLayout = new QHBoxLayout(colorArea);
    m_colorGrid = new QGridLayout;
    m_colorGrid->setObjectName(QStringLiteral("gridLayout"));
    m_colorGrid->setVerticalSpacing(10);
    m_colorGrid->setContentsMargins(0, 0, 0, 10);
    // Four columns, starting at grid row 1: colour 7 lands in row 2, column 3.
    for (int i = 0; i < 12; ++i) {
        m_colors.append(swatch(QStringLiteral("radio_color_%1").arg(i), colorArea));
        m_colorGrid->addWidget(m_colors.last(), 1 + i / 4, i % 4);
    }
    colorLayout->addStretch();
    colorLayout->addLayout(m_colorGrid);
    colorLayout->addStretch();
    rightLayout->addWidget(colorArea);
    row->addWidget(right);
    auto *trailing = new QSpacerItem(20, 10, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row->addSpacerItem(trailing);

    m_thumbtackArea = new TWidget(frame);
    m_thumbtackArea->setObjectName(QStringLiteral("area_thumbtack"));
    // A QWidget subclass needs this attribute for a style sheet background to be painted.
    m_thumbtackArea->setAttribute(Qt::WA_StyledBackground);
    m_thumbtackArea->setMinimumWidth(40);
    auto *tackLayout = new QHBoxLayout(m_thumbtackArea);
    tackLayout->setContentsMargins(0, 0, 0, 0);
    m_thumbtack = new TLabel(m_thumbtackArea);
    m_thumbtack->setObjectName(QStringLiteral("l_thumbtack"));
    m_thumbtack->setMinimumSize(20, 20);
    tackLayout->addWidget(m_thumbtack, 0, Qt::AlignCenter);
    row->addWidget(m_thumbtackArea);

    MenuFrame::apply(this, outer, frame, ":/qss/widget/PenMenu");
    // The size of the wide panel; the compact branch at the end replaces it.
    setScaledFixedSize(364, 76);

    // These calls give the labels their first pictures. Their signals reach no outside receiver,
    // because nobody can connect before the constructor has returned, so an owner has to begin
    // with the same values: thickness 3, style 0, colour 4.
    selectThickness(3);
    selectStyle(0);
    selectColor(4);
    for (int i = 0; i < 4; ++i) {
        // The lambdas capture i by value, so each keeps its own index after the loop has moved on.
        connect(m_styles.at(i), &TLabel::clicked, this, [this, i] { selectStyle(i); });
        connect(m_thicknesses.at(i), &TLabel::clicked, this, [this, i] { selectThickness(i); });
    }
    for (int i = 0; i < 12; ++i)
        connect(m_colors.at(i), &TLabel::clicked, this, [this, i] { selectColor(i); });

    if (wide) {
        arrangeWide();
    } else {
        // The hidden areas keep their labels, so selectStyle and selectThickness still work and
        // emit in the compact variant.
        styleArea->hide();
        thicknessArea->hide();
        lineArea->hide();
        // Three rows of four colours fill the small panel: the wide variant's margins,
        // side spaces and thumbtack strip (without a picture or an action here) would
        // leave the swatches less room than they take, and they would overlap and be cut.
        leading->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        trailing->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        m_thumbtackArea->hide();
        rightLayout->setContentsMargins(0, 0, 0, 0);
        colorLayout->setContentsMargins(0, 0, 0, 0);
        // Layout spacings take plain pixels, so the factor is applied by hand. The conversion to
        // int drops the fraction: 8 at a factor of 1.2 becomes 9.
        const double s = DpiUtil::factor();
        m_colorGrid->setContentsMargins(0, 0, 0, 0);
        m_colorGrid->setHorizontalSpacing(int(kCompactSpacing * s));
        m_colorGrid->setVerticalSpacing(int(kCompactSpacing * s));
        colorLayout->setAlignment(m_colorGrid, Qt::AlignVCenter);
        setScaledFixedSize(136, 106);
    }
}

void PenMenu::arrangeWide()
{
    // Six columns instead of four: colour 7 moves from row 2, column 3 to row 2, column 1, and row
    // 3 is left empty.
    for (int i = 0; i < 12; ++i) {
        m_colorGrid->removeWidget(m_colors.at(i));
        m_colorGrid->addWidget(m_colors.at(i), 1 + i / 6, i % 6);
    }
    m_thumbtackArea->setScaledFixedWidth(24);
    m_thumbtack->setScaledFixedSize(14, 14);
    // The saved state is read before showThumbtack picks the first picture. Neither this nor the
    // click connection happens in the compact variant, which therefore starts unpinned.
    m_pinned = LocalSetting::instance()->isPenMenuFixed();
    connect(m_thumbtackArea, &TWidget::clicked, this, &PenMenu::toggleThumbtack);
    showThumbtack();
}

// The new state goes to LocalSetting at once, which is where arrangeWide reads it for the next
// wide menu.
void PenMenu::toggleThumbtack()
{
    m_pinned = !m_pinned;
    LocalSetting::instance()->setPenMenuFixed(m_pinned);
    showThumbtack();
}

void PenMenu::showThumbtack()
{
    m_thumbtack->setStyleSheet(
        borderImage(QStringLiteral("thumbtack_%1.png")
                        .arg(m_pinned ? QStringLiteral("enable") : QStringLiteral("normal"))));
}

// The whole group is redrawn, so the former choice loses its mark without having been remembered.
// For index 2, label 2 gets pen_style_2_selected.png and the others get their normal picture. The
// index is not checked: one outside 0 to 3 marks nothing and is still emitted. Choosing the
// current style again emits again.
void PenMenu::selectStyle(int index)
{
    for (int j = 0; j < m_styles.size(); ++j)
        m_styles.at(j)->setStyleSheet(borderImage(
            QStringLiteral("pen_style_%1_%2.png")
                .arg(j)
                .arg(j == index ? QStringLiteral("selected") : QStringLiteral("normal"))));
    emit penStyleSelected(index);
    update();
}

// Works like selectStyle, except that the pictures are SVG files handed to the label directly and
// not through a style sheet.
void PenMenu::selectThickness(int index)
{
    for (int j = 0; j < m_thicknesses.size(); ++j) {
        m_thicknesses.at(j)->setSvgImage(
            kPictures
            + QStringLiteral("pen_thickness_%1_%2.svg")
                  .arg(j)
                  .arg(j == index ? QStringLiteral("selected") : QStringLiteral("normal")));
        m_thicknesses.at(j)->update();
    }
    emit thicknessSelected(index);
    update();
}

// Indices run from 0 to 11, row by row in the grid, and stay the same colours in both
// arrangements.
void PenMenu::selectColor(int index)
{
    for (int j = 0; j < m_colors.size(); ++j)
        m_colors.at(j)->setStyleSheet(borderImage(
            QStringLiteral("pen_color_%1_%2.png")
                .arg(j)
                .arg(j == index ? QStringLiteral("selected") : QStringLiteral("normal"))));
    emit colorSelected(index);
    update();
}

// Goes through the select methods, so listeners receive both signals. The thickness keeps its
// current choice.
void PenMenu::resetSelection()
{
    selectStyle(0);
    selectColor(4);
}
