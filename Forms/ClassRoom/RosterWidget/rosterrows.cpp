/*
 * Builds the cells of a roster table and finds, filters, sorts and updates its rows. The widget in
 * the user column carries the row's identity: setIdentity stores id, nickname and online flag on
 * it as dynamic properties, and the row functions read them back. The buttons share one scale of
 * states, 1 for on, 0 for off and -1 for an error or an offline member. The rule functions set a
 * state and its tooltip together, so a state changed elsewhere should go through them too.
 */
#include "Forms/ClassRoom/RosterWidget/rosterrows.h"

#include "BaseWidgets/dstatebutton.h"
#include "app/Controls/formhelpers.h"

#include "roomcore/device.h"
#include "roomcore/stagemanager.h"
#include "roomcore/user.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidgetItem>

#include <algorithm>
#include <vector>

namespace RosterRows {

// Object names handed to named() for the widgets built here. kNickName is also looked up in
// nameOfRow and written out as #nick_name in applyNameColour, so these must change together.
const char kHandupName[] = "kHandupName";
const char kPerformWidget[] = "kPerformWidget";
const char kStageName[] = "kStageName";
const char kMicName[] = "kMicName";
const char kCameraName[] = "kCameraName";
const char kVisibleName[] = "kVisibleName";
const char kAddCupName[] = "kAddCupName";
const char kPenName[] = "kPenName";
const char kNickName[] = "nick_name";

namespace {

// Property keys of the user cell; setIdentity and the readers below must use the same ones.
const char kUserId[] = "userId";
const char kNickname[] = "niciName";
const char kOnline[] = "online";

// The rules' texts are translated in the tab's context, the dialog using the same keys.
QString trRoster(const char *key)
{
    return QCoreApplication::translate("RosterWidget", key);
}

// Null when the row does not exist or has no widget in the user column, which is why the callers
// check it.
QWidget *userCell(const QTableWidget *table, int row)
{
    return table->cellWidget(row, kUserColumn);
}

// Sets the state and then the tooltip: a state's own tooltip replaces the button's.
void applyRule(DStateButton *button, int value, const QString &on, const QString &off,
               const QString &error)
{
    // A null button or a value outside -1 to 1 changes nothing, so a bad value leaves the last
    // good state on show.
    if (!button || value < -1 || value > 1)
        return;
    button->setState(value);
    button->setToolTip(value == 1 ? on : value == 0 ? off : error);
}

} // namespace

// Scans from the top and gives -1 when no row matches. Rows without a user cell count as having an
// empty id, so searching for an empty id would find the first of those.
int findRow(const QTableWidget *table, const QString &userId)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (userIdOfRow(table, row) == userId)
            return row;
    }
    return -1;
}

QString userIdOfRow(const QTableWidget *table, int row)
{
    // A negative row gives an empty id, so the -1 of findRow can be passed straight in.
    const QWidget *cell = row < 0 ? nullptr : userCell(table, row);
    return cell ? cell->property(kUserId).toString() : QString();
}

void setIdentity(QWidget *cell, const User &user)
{
    cell->setProperty(kUserId, user.userId);
    cell->setProperty(kNickname, user.nickname);
    cell->setProperty(kOnline, user.online);
}

QLabel *nameOfRow(const QTableWidget *table, int row)
{
    QWidget *cell = row < 0 ? nullptr : userCell(table, row);
    if (!cell)
        return nullptr;
    // The user cell may be the name label itself or a container holding it; findChild looks only
    // at children, so the first case needs its own check.
    if (cell->objectName() == QLatin1String(kNickName))
        return qobject_cast<QLabel *>(cell);
    return cell->findChild<QLabel *>(QLatin1String(kNickName));
}

// Keeps online students above offline ones: with two online rows followed by one offline, an
// online student goes in at row 2 and an offline one at row 3. In a sorted table the new row goes
// to the end.
int insertionRow(const QTableWidget *table, bool online, bool sorted)
{
    const int rows = table->rowCount();
    if (sorted || !online || rows == 0)
        return rows;
    for (int row = 0; row < rows; ++row) {
        const QWidget *cell = userCell(table, row);
        // A row without a user cell counts as offline.
        if (!cell || !cell->property(kOnline).toBool())
            return row;
    }
    return rows;
}

QTableWidgetItem *countItem(int count, bool online)
{
    auto *item = new QTableWidgetItem;
    // Stored as a number and not as text, so that sorting puts 9 before 10.
    item->setData(Qt::DisplayRole, count);
    item->setForeground(QBrush(online ? QColor(255, 255, 255) : QColor(100, 99, 117)));
    // Enabled alone, without the selectable and editable flags, so the count can be neither
    // selected nor typed over.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

void setCount(QTableWidget *table, int row, int column, int count)
{
    // Changes just the number and keeps the item's colour; a negative row or an empty cell is
    // passed over.
    if (QTableWidgetItem *item = row < 0 ? nullptr : table->item(row, column))
        item->setData(Qt::DisplayRole, count);
}

int microphoneValue(int roomcoreMicrophone)
{
    return roomcoreMicrophone > 0 ? 1 : roomcoreMicrophone == 0 ? 0 : -1;
}

// Unlike the microphone there is no error value: -2 gives -1 in microphoneValue but 0 here.
int cameraValue(int roomcoreCamera)
{
    return roomcoreCamera > 0 ? 1 : 0;
}

void applyCameraRule(DStateButton *button, int value)
{
    applyRule(button, value, trRoster("camera normal"), trRoster("camera disable"),
              trRoster("camera error"));
}

void applyMicrophoneRule(DStateButton *button, int value)
{
    applyRule(button, value, trRoster("mic normal"), trRoster("mic disable"),
              trRoster("mic error"));
}

void applyStageRule(DStateButton *button, int value)
{
    applyRule(button, value, trRoster("stage normal"), trRoster("stage disable"),
              trRoster("stage error"));
    // Only the stage button is also disabled at -1. The range is tested again because applyRule
    // does not tell whether it took the value; without the test, a 5 would enable the button and
    // leave its state unchanged.
    if (button && value >= -1 && value <= 1)
        button->setEnabled(value != -1);
}

int toggled(int state)
{
    // Swaps 0 and 1; -1 comes back as it is, so a click cannot turn an error into a working state.
    return state == 0 ? 1 : state == 1 ? 0 : state;
}

void applyNameColour(QLabel *name, bool foreground)
{
    // Replaces the label's whole style sheet, so nameLabel has to call it after setting its own
    // colour.
    name->setStyleSheet(foreground ? QStringLiteral("#nick_name { color: #ffffff }")
                                   : QStringLiteral("#nick_name { color: #ff9830 }"));
    name->update();
}

QString nameTooltip(const User &user)
{
    const QString client = user.platform.isEmpty()
        ? QStringLiteral("旧版本")
        : QStringLiteral("%1 %2").arg(user.platform, user.version);
    return user.nickname + QLatin1Char('\n') + client;
}

QLabel *nameLabel(const User &user, const Device &device, int width, QWidget *parent)
{
    auto *name = named(new QLabel(parent), kNickName);
    name->setFixedWidth(px(width));
    QFont font = name->font();
    font.setPixelSize(13);
    // The name is cut with an ellipsis to the scaled width, measured in a 13 pixel copy of the
    // label's font. An online student's full name remains in the tooltip.
    name->setText(QFontMetrics(font).elidedText(user.nickname, Qt::ElideRight, px(width)));
    name->setStyleSheet(
        QStringLiteral("color:%1")
            .arg(user.online ? QStringLiteral("#FFFFFF;") : QStringLiteral("#646375;")));
    // An offline student keeps the grey set above and gets no tooltip.
    if (user.online) {
        applyNameColour(name, device.foreground == 1);
        name->setToolTip(nameTooltip(user));
    }
    return name;
}

QPushButton *fillSearchBox(QLineEdit *search, QWidget *owner, const QString &closeTip)
{
    // The layout sits on the line edit itself, so the icon and the button lie inside the box.
    auto *inside = new QHBoxLayout(search);
    inside->setContentsMargins(px(12), 0, px(12), 0);
    auto *find = named(new QLabel(search), "ic_find");
    find->setFixedSize(px(20), px(20));
    find->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *clear = named(new QPushButton(owner), "btn_clear");
    clear->setFixedSize(px(32), px(32));
    clear->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    clear->setToolTip(closeTip);
    // Without its own cursor the button would show the line edit's text cursor.
    clear->setCursor(Qt::ArrowCursor);
    // Starts hidden; the button is returned so that the caller can show it when there is text to
    // clear.
    clear->hide();
    inside->addWidget(find);
    inside->addStretch();
    // Adding the button to this layout makes it a child of search, although it was created under
    // owner.
    inside->addWidget(clear);
    QObject::connect(clear, &QPushButton::clicked, search, &QLineEdit::clear);
    return clear;
}

QWidget *handupCell(QWidget **indicator)
{
    // The cell has no parent, so it belongs to the caller until it is put in a table. The
    // indicator pointer must not be null, as it is written without a check.
    auto *cell = new QWidget;
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    *indicator = named(new QWidget(cell), kHandupName);
    (*indicator)->setAttribute(Qt::WA_StyledBackground);
    (*indicator)->setFixedSize(px(24), px(24));
    row->addWidget(*indicator, 0, Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

void filterRows(QTableWidget *table, const QString &text)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        const QWidget *cell = userCell(table, row);
        const QString nickname = cell ? cell->property(kNickname).toString() : QString();
        // An empty text shows all rows again. Otherwise the nickname must contain the text in the
        // same case: "an" keeps "Dan" but hides "Anna". A row without a user cell has an empty
        // nickname and is hidden by any text.
        table->setRowHidden(row, !text.isEmpty() && !nickname.contains(text, Qt::CaseSensitive));
    }
}

void sortRows(QTableWidget *table, int column, bool ascending)
{
    // The table's own sort is stable and compares the counts as numbers; the cell widgets
    // move with their rows.  Hidden rows keep their filter.
    table->sortItems(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

QModelIndex indexUnderPointer(const QTableWidget *table)
{
    // indexAt expects viewport coordinates, so the pointer is mapped to the viewport and not to
    // the table, whose headers would shift it.
    const QPoint at = table->viewport()->mapFromGlobal(QCursor::pos());
    if (!table->viewport()->rect().contains(at))
        return QModelIndex();
    return table->indexAt(at);
}

DStateButton *stateButton(const char *name, std::initializer_list<StateImages> images,
                          QWidget *parent)
{
    auto *button = named(new DStateButton(parent), name);
    button->setFixedSize(px(24), px(24));
    button->setFocusPolicy(Qt::NoFocus);
    const QString folder = QStringLiteral(":/roster/res/default/roster/");
    for (const StateImages &image : images) {
        const QString normal = folder + QLatin1String(image.normal);
        button->setStateBgNormalImage(image.state, normal);
        // A state without a hover picture uses its normal one, so pointing at the button changes
        // nothing.
        button->setStateBgHoverImage(image.state,
                                     image.hover ? folder + QLatin1String(image.hover) : normal);
    }
    return button;
}

MemberButtons memberButtons(const User &user, const Device &device, const QString &trophyTip,
                            QWidget *parent)
{
    DStateButton *stage
        = stateButton(kStageName,
                      { { 1, "ic_stage_selected_normal.png", "ic_stage_selected_normal-1.png" },
                        { 0, "ic_stage_normal.png", "ic_stage_normal-1.png" },
                        { -1, "ic_stage_disabled.png", nullptr } },
                      parent);
    DStateButton *microphone
        = stateButton(kMicName,
                      { { 1, "ic_voice_normal.png", "ic_voice_normal-1.png" },
                        { 0, "ic_voice_selected.png", "ic_voice_selected-1.png" },
                        { -1, "ic_voice_disabled.png", nullptr } },
                      parent);
    // There is no picture for 0, because the trophy button is given just 1 or -1 below.
    DStateButton *trophy = stateButton(kAddCupName,
                                       { { 1, "ic_trophy_normal.png", "ic_trophy_normal-1.png" },
                                         { -1, "ic_trophy_disabled.png", nullptr } },
                                       parent);
    const bool online = user.online;
    stage->setState(1);
    stage->setToolTip(trRoster("stage normal"));
    // An offline member gets -1 on all three buttons, whatever the device record says. An online
    // student who is off the stage with device.microphone at 0 gets 0 for the stage, 0 for the
    // microphone and 1 for the trophy.
    applyStageRule(stage,
                   online ? (StageManager::instance()->isUserStageUp(user.userId) ? 1 : 0) : -1);
    applyMicrophoneRule(microphone, online ? microphoneValue(device.microphone) : -1);
    trophy->setState(online ? 1 : -1);
    // Set after the state, whose own tooltip would otherwise replace it.
    trophy->setToolTip(trophyTip);
    return { stage, microphone, trophy };
}

} // namespace RosterRows
