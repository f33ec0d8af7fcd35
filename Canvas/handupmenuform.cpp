/*
 * Builds the hand-up menu's widget tree in one pass: an outer vertical layout with the tip strip,
 * hidden at first, above a frame that holds a title row and an empty table. Parents passed to the
 * constructors make Qt delete the widgets with the menu, so the form's pointers own nothing and
 * must not be used after the menu is gone. setupMicrophoneButton is static and keeps no state, so
 * it can dress buttons made elsewhere just as setupUi dresses the tip's one. No signal is
 * connected here; that is left to the user of the form.
 */
#include "Canvas/handupmenuform.h"

#include "BaseWidgets/dstatebutton.h"
#include "app/Controls/dpiutil.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A free function has no class to take a translation context from, so the context is named here.
// It must match the one in the translation files, or the source text is shown unchanged.
QString tr(const char *text)
{
    return QCoreApplication::translate("HandUpMenu", text);
}

// The cast cuts towards zero: at a factor of 1.25, scaled(26) is 32.5 and gives 32.
int scaled(double value)
{
    return int(value * DpiUtil::factor());
}

const QString kSeat = QStringLiteral(":/seat/res/default/seat/");

} // namespace

void HandUpMenuForm::setupUi(QWidget *menu)
{
    const double f = DpiUtil::factor();
    menu->resize(302, 179);
    menu->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    menu->setWindowTitle(QStringLiteral("Form"));

    // Passing the menu as parent installs the layout on it. A widget takes only one layout, so
    // setupUi must run once per menu.
    verticalLayout_2 = new QVBoxLayout(menu);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    // Left and right keep the margins the style gives a new layout; only top and bottom are
    // replaced.
    const QMargins defaults = verticalLayout_2->contentsMargins();
    verticalLayout_2->setContentsMargins(defaults.left(), 8, defaults.right(), 0);

    area_tip = new QWidget(menu);
    area_tip->setObjectName(QStringLiteral("area_tip"));
    // Has the widget paint the background that a style sheet sets for it.
    area_tip->setAttribute(Qt::WA_StyledBackground);
    area_tip->setMinimumHeight(40);
    horizontalLayout = new QHBoxLayout(area_tip);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(scaled(15), 0, scaled(15), 0);
    l_name = new QLabel(area_tip);
    l_name->setObjectName(QStringLiteral("l_name"));
    // Limits a long nickname so that it cannot crowd out the buttons: 120 pixels at a factor of
    // 1.5.
    l_name->setMaximumWidth(scaled(80));
    l_handuped = new QLabel(tr("举手了"), area_tip);
    l_handuped->setObjectName(QStringLiteral("l_handuped"));
    btn_stage = new QPushButton(area_tip);
    btn_stage->setObjectName(QStringLiteral("btn_stage"));
    btn_stage->setFixedSize(scaled(26), scaled(26));
    btn_stage->setCursor(Qt::PointingHandCursor);
    tipMicrophone = new DStateButton(area_tip);
    tipMicrophone->setFixedSize(scaled(26), scaled(26));
    // This also sets the object name, which is why none is set for this button here.
    setupMicrophoneButton(tipMicrophone);
    horizontalLayout->addWidget(l_name);
    horizontalLayout->addWidget(l_handuped);
    // The expanding spacer takes the spare width, which keeps the text at the left and the two
    // buttons at the right.
    horizontalLayout->addItem(
        new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout->addWidget(btn_stage);
    horizontalLayout->addWidget(tipMicrophone);
    verticalLayout_2->addWidget(area_tip);
    // An explicitly hidden child stays hidden when its parent is shown, so showing the menu brings
    // up the frame alone until the strip itself is shown.
    area_tip->hide();

    frame = new QFrame(menu);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    verticalLayout = new QVBoxLayout(frame);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // These margins round up, unlike scaled(): at a factor of 1.25 the side is ceil(12.5) = 13 and
    // the top and bottom are 10.
    const int side = int(std::ceil(10 * f));
    const int topBottom = int(std::ceil(8 * f));
    verticalLayout->setContentsMargins(side, topBottom, side, topBottom);

    widget = new QWidget(frame);
    widget->setObjectName(QStringLiteral("widget"));
    // Scaled with the close button it holds (28 px at 96 dpi), which would be cut off at
    // higher factors in a row of 30 pixels.
    widget->setFixedHeight(scaled(30));
    horizontalLayout_2 = new QHBoxLayout(widget);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    l_title = new QLabel(tr("暂无学生举手"), widget);
    l_title->setObjectName(QStringLiteral("l_title"));
    btn_close = new QPushButton(widget);
    btn_close->setObjectName(QStringLiteral("btn_close"));
    btn_close->setCursor(Qt::PointingHandCursor);
    horizontalLayout_2->addWidget(l_title);
    horizontalLayout_2->addItem(
        new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_2->addWidget(btn_close);
    verticalLayout->addWidget(widget);

    handup_students = new QTableWidget(frame);
    handup_students->setObjectName(QStringLiteral("handup_students"));
    handup_students->setColumnCount(4);
    handup_students->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    handup_students->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    handup_students->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The table's size hint does not follow its contents, and there are no scroll bars to reveal
    // hidden rows, so code that adds rows has to see to the height.
    handup_students->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    handup_students->setEditTriggers(QAbstractItemView::NoEditTriggers);
    handup_students->setTabKeyNavigation(false);
    // Set by property name; it has the effect of setDropIndicatorShown(false).
    handup_students->setProperty("showDropIndicator", false);
    handup_students->setSelectionMode(QAbstractItemView::NoSelection);
    handup_students->setShowGrid(false);
    handup_students->horizontalHeader()->setVisible(false);
    handup_students->verticalHeader()->setVisible(false);
    // The columns and rows take the widths and heights given, however small.
    handup_students->horizontalHeader()->setMinimumSectionSize(0);
    handup_students->verticalHeader()->setMinimumSectionSize(0);
    // With selection and editing off as well, a click on a cell neither marks it nor moves the
    // keyboard focus to the table.
    handup_students->setFocusPolicy(Qt::NoFocus);
    verticalLayout->addWidget(handup_students);
    verticalLayout_2->addWidget(frame);
}

// Each state number ties together a picture and a tooltip. All buttons dressed here share one
// object name, so a single style sheet rule matches them all, but a lookup by name cannot tell
// them apart.
void HandUpMenuForm::setupMicrophoneButton(DStateButton *button)
{
    button->setObjectName(QStringLiteral("btn_microphone"));
    button->setCursor(Qt::PointingHandCursor);
    button->setStateBgNormalImage(1, kSeat + QStringLiteral("ic_voice_normal.png"));
    button->setStateBgHoverImage(1, kSeat + QStringLiteral("ic_voice_hover.png"));
    // For states 1 and 0 the tooltip names what a click would do, not the present state: a
    // speaking student's button says "Mute".
    button->setStateTooltip(1, tr("Mute"));
    button->setStateBgNormalImage(0, kSeat + QStringLiteral("ic_mute_normal.png"));
    button->setStateBgHoverImage(0, kSeat + QStringLiteral("ic_mute_hover.png"));
    button->setStateTooltip(0, tr("UnMute"));
    // The failed state gets no hover picture of its own here.
    button->setStateBgNormalImage(-1, kSeat + QStringLiteral("ic_voice_disabled.png"));
    button->setStateTooltip(-1, tr("Error"));
}
