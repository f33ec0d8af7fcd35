/*
 * Lays out the roster tab and supplies what RosterTable leaves open: the name and button cells,
 * the look of a raised hand and the sort by either count column; it also offers a mute menu.
 * Roomcore's signals arrive through RosterTable, which calls back here, and hover changes go on to
 * the delegate by signal. The form is built first because the later setup works on its widgets,
 * and rows are added last because they need the columns.
 */
#include "Forms/ClassRoom/RosterWidget/rosterwidget.h"

#include "BaseWidgets/dstatebutton.h"
#include "Forms/ClassRoom/RosterWidget/rosteractions.h"
#include "Forms/ClassRoom/RosterWidget/rosterrows.h"
#include "Forms/ClassRoom/RosterWidget/studentdelegate.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"
#include "app/Controls/ttablewidget.h"
#include "app/Controls/twidget.h"

#include "roomcore/chatmanager.h"
#include "roomcore/membermanager.h"

#include <QContextMenuEvent>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

using namespace RosterRows;

namespace {

constexpr int kOperationsColumn = 4;
constexpr int kRebuildDelayMs = 10;

// Style sheet rules that select by a property are not evaluated again when it changes; unpolish
// and polish make the arrow take the rule for its new value.
void setSortArrow(QLabel *arrow, bool down)
{
    arrow->setProperty("style", down ? QStringLiteral("down") : QStringLiteral("up"));
    arrow->style()->unpolish(arrow);
    arrow->style()->polish(arrow);
    arrow->update();
}

} // namespace

RosterWidget::RosterWidget(QWidget *parent)
    : QWidget(parent)
    , RosterTable(this, kOperationsColumn, "RosterWidget add user:")
{
    setObjectName(QStringLiteral("RosterWidget"));
    // 325 wide, or what the chat panel has room for inside its margins.
    setMaximumWidth(px(325));
    buildForm();
    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/RosterWidget"))));
    connectRows();

    auto *delegate = new StudentDelegate(this);
    connect(this, &RosterWidget::hoverIndexChanged, delegate, &StudentDelegate::setHoverIndex);
    // The widths of columns 0 to 4, 282 in all. The header in buildForm repeats them in its own
    // numbers, so change both together.
    setUpTable(delegate, { 24, 54, 54, 54, 96 });
    m_list->setAlternatingRowColors(true);
    addListedStudents();
    // The count cells are plain items with no widget to carry the event filter, so the view's own
    // signal reports the pointer there. It needs the mouse tracking set in setUpTable.
    connect(m_list, &QTableWidget::itemEntered, this, [this] { updateHover(); });
}

void RosterWidget::buildForm()
{
    auto *outer = named(new QVBoxLayout(this), "verticalLayout_2");
    outer->setContentsMargins(0, 16, 0, 0);
    auto *frame = named(new QFrame(this), "frame");
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    outer->addWidget(frame);
    auto *column = named(new QVBoxLayout(frame), "verticalLayout");
    column->setContentsMargins(0, 0, 0, px(20));
    column->setSpacing(px(16));

    m_search = named(new QLineEdit(frame), "lineEdit");
    m_search->setPlaceholderText(QStringLiteral("输入学员名称"));
    m_search->setTextMargins(px(36), 0, 0, 0);
    m_clear = fillSearchBox(m_search, this, tr("close"));
    column->addWidget(m_search);

    auto *tableArea = named(new QWidget(frame), "widget4");
    tableArea->setMinimumHeight(40);
    auto *tableColumn = named(new QVBoxLayout(tableArea), "verticalLayout_3");
    tableColumn->setSpacing(0);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    m_header = named(new QWidget(tableArea), "headerWidget");
    m_header->setMinimumHeight(30);
    auto *headerRow = named(new QHBoxLayout(m_header), "horizontalLayout");
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(0);
    auto *name = named(new QLabel(QStringLiteral("姓名"), m_header), "label_nickname");
    name->setAlignment(Qt::AlignCenter);
    // The name heading spans the hand-up and name columns: 24 + 54 = 78.
    name->setFixedWidth(px(24 + 54));
    headerRow->addWidget(name);
    QWidget *trophy = headerCell("trophy", "label_trophy", QStringLiteral("奖杯"), "lab_sort_t",
                                 &m_sortArrowTrophy);
    QWidget *handup = headerCell("handup", "label_handup", QStringLiteral("举手"), "lab_sort_h",
                                 &m_sortArrowHandup);
    headerRow->addWidget(trophy);
    // A sort heading is 38 wide; 16 more fill the 54 of its column.
    headerRow->addSpacing(px(54 - 38));
    headerRow->addWidget(handup);
    headerRow->addSpacing(px(54 - 38));
    auto *operate = named(new QLabel(QStringLiteral("操作"), m_header), "label_operate");
    operate->setAlignment(Qt::AlignCenter);
    headerRow->addWidget(operate);
    tableColumn->addWidget(m_header);
    m_list = named(new TTableWidget(tableArea), "list");
    tableColumn->addWidget(m_list);
    column->addWidget(tableArea, 1);

    // The indexes run against the layout: 0 is the hand-up count in column 3, 1 the trophies in
    // column 2. The casts hold because headerCell creates a TWidget.
    connect(static_cast<TWidget *>(handup), &TWidget::clicked, this,
            [this] { slotHeaderClicked(0, true); });
    connect(static_cast<TWidget *>(trophy), &TWidget::clicked, this,
            [this] { slotHeaderClicked(1, true); });
}

// Needs m_header as the parent. The arrow label is handed back through the last argument, so that
// slotHeaderClicked can turn it.
QWidget *RosterWidget::headerCell(const char *name, const char *labelName, const QString &text,
                                  const char *arrowName, QLabel **arrow)
{
    auto *cell = named(new TWidget(m_header), name);
    cell->setFixedSize(px(38), px(32));
    cell->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(cell);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    auto *label = named(new QLabel(text, cell), labelName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    *arrow = named(new QLabel(cell), arrowName);
    (*arrow)->setFixedSize(px(14), px(14));
    setSortArrow(*arrow, false);
    row->addWidget(label, 0, Qt::AlignRight);
    row->addWidget(*arrow, 0, Qt::AlignLeft | Qt::AlignVCenter);
    return cell;
}

void RosterWidget::fillRow(int row, const User &user)
{
    const Device device = MemberManager::instance()->getDevice(user.userId);
    QLabel *name = nameLabel(user, device, 54, nullptr);
    // The tooltip rule in nameLabel is for online members, so an offline member's full nickname,
    // which the label may elide, is set here.
    if (!user.online)
        name->setToolTip(user.nickname);
    // Row lookups by id and onMicrophoneChanged read these properties from the widget in column 1,
    // so they belong on the label itself.
    setIdentity(name, user);
    m_list->setCellWidget(row, kUserColumn, name);
    m_list->setCellWidget(row, kOperationsColumn, operationsCell(user, device));
}

void RosterWidget::applyHandup(QWidget *indicator, bool up)
{
    indicator->setStyleSheet(
        up ? QStringLiteral("border-image:url(:/roster/res/default/roster/ic_handup_on.png);")
           : QStringLiteral("border-image:url(:/roster/res/default/roster/ic_handup_off.png);"));
    indicator->update();
}

bool RosterWidget::isSorted() const
{
    return m_sortIndex >= 0;
}

// Call it only when isSorted is true: a negative index would read outside m_sortOrders.
void RosterWidget::sortAgain()
{
    sortRows(m_list, 3 - m_sortIndex, m_sortOrders[m_sortIndex]);
}

QWidget *RosterWidget::operationsCell(const User &user, const Device &device)
{
    auto *cell = new QWidget;
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // At 96 dpi this gap of 10, three buttons of 24 and two gaps of 3 take 88 of the column's 96;
    // the expanding spacer at the end takes the rest and keeps the buttons at the left.
    row->addSpacerItem(new QSpacerItem(px(10), px(20), QSizePolicy::Fixed, QSizePolicy::Expanding));
    auto *perform = named(new QWidget(cell), kPerformWidget);
    auto *buttons = new QHBoxLayout(perform);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(px(3));
    const MemberButtons member = memberButtons(user, device, tr("AddCup"), perform);
    for (DStateButton *button : { member.stage, member.microphone, member.trophy })
        buttons->addWidget(button);
    row->addWidget(perform);
    row->addSpacerItem(new QSpacerItem(px(20), 20, QSizePolicy::Expanding, QSizePolicy::Expanding));
    RosterActions::connectButtons(member, user, QString::fromUtf8(RosterActions::kTabPage));
    return cell;
}

void RosterWidget::onRemoveUser(const QString &userId)
{
    qInfo().noquote() << "RosterWidget remover user:" << userId;
    if (!removeRow(userId))
        return;
    // The id is copied, as the signal's argument may be gone when the timer fires; the timer is
    // dropped with this widget. Meanwhile the member can come back through memberAdd, which
    // rebuildRow checks for.
    QTimer::singleShot(kRebuildDelayMs, this, [this, userId] { rebuildRow(userId); });
}

void RosterWidget::rebuildRow(const QString &userId)
{
    // The member as Roomcore knows it now: gone from the class it is listed greyed; a member
    // Roomcore no longer holds gets no row, and one that came back has its row already.
    MemberManager *members = MemberManager::instance();
    if (!members->hasUser(userId) || findRow(m_list, userId) >= 0)
        return;
    onAddUser(members->getUser(userId));
}

// For an offline member the reported status is ignored and the rule gets -1. Online, 30 gives 1, 0
// gives 0 and -5 gives -1. The online flag is the one stored when the row was built.
void RosterWidget::onMicrophoneChanged(const QString &userId, int status)
{
    const int row = findRow(m_list, userId);
    if (row < 0)
        return;
    const bool online = m_list->cellWidget(row, kUserColumn)->property("online").toBool();
    applyMicrophoneRule(rowChild<DStateButton>(m_list, row, kOperationsColumn, kMicName),
                        online ? microphoneValue(status) : -1);
}

// Each column keeps its own order, and a click flips it even when the other column was sorted
// last. If the trophy order is false, a click makes it true: column 2 is sorted ascending and its
// arrow points down. Without reverse, the stored order is applied and m_sortIndex stays.
void RosterWidget::slotHeaderClicked(int index, bool reverse)
{
    if (index < 0 || index > 1)
        return;
    if (reverse) {
        m_sortOrders[index] = !m_sortOrders[index];
        m_sortIndex = index;
    }
    sortRows(m_list, 3 - index, m_sortOrders[index]);
    setSortArrow(index == 0 ? m_sortArrowHandup : m_sortArrowTrophy, m_sortOrders[index]);
}

// RosterTable is no QObject, so the filter set on the rows' cells arrives here. The base call
// returns false, and the cell still gets its event.
bool RosterWidget::eventFilter(QObject *watched, QEvent *event)
{
    followPointer(event);
    return QWidget::eventFilter(watched, event);
}

void RosterWidget::hoverMoved(const QModelIndex &index, int)
{
    emit hoverIndexChanged(index);
}

void RosterWidget::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexUnderPointer(m_list);
    const QString userId = index.isValid() ? userIdOfRow(m_list, index.row()) : QString();
    if (userId.isEmpty())
        return;
    ChatManager *chat = ChatManager::instance();
    const bool muted = chat->isUserMuted(userId);
    // popup returns at once, so the menu lives on the heap and deletes itself when closed.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QStringLiteral(
        "QMenu {background-color: #1E1A33;border: 1px solid #707070;}QMenu::item {padding: 2px "
        "20px 2px 20px;color:#ffffff;font-size:12px;}QMenu::item:selected {background-color: "
        "#272142;}"));
    QAction *action = menu->addAction(muted ? tr("unmute student") : tr("mute student"));
    // Both values are copies from when the menu opened: the action does what its text says even if
    // the mute state changes or the row goes away meanwhile.
    connect(action, &QAction::triggered, this, [userId, muted] {
        if (muted)
            ChatManager::instance()->unmuteStudent(userId);
        else
            ChatManager::instance()->muteStudent(userId);
    });
    menu->popup(event->globalPos());
}
