/*
 * Builds the student table's rows and keeps them in step with Roomcore's signals. A new member
 * goes through onAddUser, which makes the shared cells and leaves the others to the derived
 * roster's fillRow. Later changes look the row up again by user id, because inserting, removing
 * and sorting move row numbers. The derived class has to create the list, header, search box and
 * clear button before it calls connectRows and setUpTable.
 */
#include "Forms/ClassRoom/RosterWidget/rostertable.h"

#include "BaseWidgets/dstatebutton.h"
#include "Forms/ClassRoom/RosterWidget/rosterrows.h"
#include "Forms/ClassRoom/RosterWidget/studentdelegate.h"
#include "app/Controls/formhelpers.h"
#include "app/Controls/ttablewidget.h"

#include "roomcore/awardmanager.h"
#include "roomcore/handupmanager.h"
#include "roomcore/membermanager.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/stagemanager.h"
#include "roomcore/usermanager.h"

#include <QDebug>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

using namespace RosterRows;

RosterTable::RosterTable(QWidget *owner, int buttonColumn, const char *addLog)
    : m_owner(owner)
    , m_buttonColumn(buttonColumn)
    , m_addLog(addLog)
{ }

void RosterTable::setUpTable(StudentDelegate *delegate, std::initializer_list<int> widths)
{
    // Without tracking, the view gets mouse moves only while a button is held, and the row under
    // the pointer could not be followed.
    m_list->setMouseTracking(true);
    m_delegate = delegate;
    m_list->setItemDelegate(delegate);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setEmptyImage(QStringLiteral(":/roster/res/default/roster/empty_bg.png"),
                          QSize(140, 150));
    m_list->horizontalHeader()->hide();
    m_list->verticalHeader()->hide();
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setColumnCount(int(widths.size()));
    int column = 0;
    for (int width : widths)
        m_list->setColumnWidth(column++, px(width));
    // With the view's own sorting on, setItem could move a new row while onAddUser is still
    // filling it by number, and the remaining cells would land in another member's row.
    m_list->setSortingEnabled(false);
}

// Call this once per roster: a second call would connect the functors again, and each signal would
// run its slot twice. The owner as context ends the connections when it is destroyed.
void RosterTable::connectRows()
{
    MemberManager *members = MemberManager::instance();
    HandupManager *handup = HandupManager::instance();
    AwardManager *awards = AwardManager::instance();
    StageManager *stage = StageManager::instance();
    if (RtcEventListener *listener = RtcEngineManager::instance()->listener()) {
        QObject::connect(listener, &RtcEventListener::sigRealVideoAdd, m_owner,
                         [this](const QString &userId) { onStreamAdd(userId); });
    }
    auto add = [this](const User &user) {
        onAddUser(user);
    };
    QObject::connect(members, &MemberManagerBase::membersLoaded, m_owner,
                     [this] { addListedStudents(); });
    QObject::connect(members, &MemberManagerBase::memberAdd, m_owner, add);
    QObject::connect(members, &MemberManagerBase::sigStudentAdd, m_owner, add);
    QObject::connect(members, &MemberManagerBase::memberRemove, m_owner,
                     [this](const QString &userId) { onRemoveUser(userId); });
    QObject::connect(
        members, &MemberManagerBase::micChanged, m_owner,
        [this](const QString &userId, int state) { onMicrophoneChanged(userId, state); });
    QObject::connect(
        members, &MemberManagerBase::foregroundChanged, m_owner,
        [this](const QString &userId, int state) { onForegroundChanged(userId, state); });
    QObject::connect(handup, &HandupManager::handupChanged, m_owner,
                     [this](const QString &userId, bool up) { onHandupChanged(userId, up); });
    auto cups = [this](const QString &userId, int count) {
        onCupChanged(userId, count);
    };
    QObject::connect(awards, &AwardManager::cupChanged, m_owner, cups);
    QObject::connect(awards, &AwardManager::cupRestored, m_owner, cups);
    QObject::connect(handup, &HandupManager::sigHandupNumChanged, m_owner,
                     [this](const std::set<QString> &userIds) { onHandupNumChanged(userIds); });
    QObject::connect(stage, &StageManager::stageUp, m_owner,
                     [this](const QString &userId) { onStageChanged(userId, true); });
    QObject::connect(stage, &StageManager::stageDown, m_owner, [this](const QStringList &userIds) {
        for (const QString &userId : userIds)
            onStageChanged(userId, false);
    });
    QObject::connect(m_search, &QLineEdit::textChanged, m_owner,
                     [this](const QString &text) { onSearchStudent(text); });
}

// Runs again on membersLoaded; the row check leaves existing rows untouched, so repeating it
// neither duplicates nor rebuilds them.
void RosterTable::addListedStudents()
{
    for (const User &student : MemberManager::instance()->getSortedStudents()) {
        if (findRow(m_list, student.userId) < 0)
            onAddUser(student);
    }
}

void RosterTable::onAddUser(const User &user)
{
    if (m_addLog)
        qInfo().noquote() << m_addLog << user.userId;
    // The teacher's own record, and any teacher's, gets no row: the roster lists students.
    if (user.userId == UserManager::instance()->userId() || !user.isStudent())
        return;
    // The old row goes before the new position is worked out. With unsorted rows online, online,
    // online, offline and the first one repeated, the position is 2 after the removal; computed
    // earlier it would be 3, by then below the offline row.
    const int existing = findRow(m_list, user.userId);
    if (existing >= 0) {
        m_list->removeRow(existing);
        qWarning().noquote() << "repeat user:" << user.userId << "," << existing;
    }
    const int row = insertionRow(m_list, user.online, isSorted());
    m_list->insertRow(row);
    m_list->setRowHeight(row, px(kRowHeight));
    m_header->show();

    QWidget *indicator = nullptr;
    QWidget *handup = handupCell(&indicator);
    // handupChanged reports changes only, so a hand that is already up has to be read here.
    applyHandup(indicator, HandupManager::instance()->isUserHandup(user.userId));
    // The cell widget covers the view here and takes the mouse events itself; the filter lets the
    // owner see them for the hover row.
    handup->installEventFilter(m_owner);
    m_list->setCellWidget(row, kHandupColumn, handup);
    m_list->setItem(row, kTrophyColumn,
                    countItem(AwardManager::instance()->getUserCup(user.userId), user.online));
    m_list->setItem(row, kHandupCountColumn,
                    countItem(HandupManager::instance()->userHandUpNum(user.userId), user.online));
    // Comes before the sort, which can move the row: the row number must not be used after
    // sortAgain.
    fillRow(row, user);

    // A new row takes its sorted place; count changes alone never move rows.
    if (isSorted())
        sortAgain();
    onSearchStudent(m_search->text());
}

bool RosterTable::removeRow(const QString &userId)
{
    const int row = findRow(m_list, userId);
    if (row < 0)
        return false;
    m_list->removeRow(row);
    if (m_list->rowCount() == 0)
        m_header->hide();
    return true;
}

DStateButton *RosterTable::rowButton(const QString &userId, const char *name) const
{
    // The -1 for a member without a row is passed on: rowChild returns null for it, as it does for
    // a button the row does not have.
    return rowChild<DStateButton>(m_list, findRow(m_list, userId), m_buttonColumn, name);
}

void RosterTable::onStreamAdd(const QString &userId)
{
    applyCameraRule(rowButton(userId, kCameraName), 1);
}

void RosterTable::onStageChanged(const QString &userId, bool stageUp)
{
    applyStageRule(rowButton(userId, kStageName), stageUp ? 1 : 0);
}

void RosterTable::onCameraChanged(const QString &userId, int status)
{
    // cameraValue folds the states first: 2 becomes 1, while 0 and -1 both become 0.
    applyCameraRule(rowButton(userId, kCameraName), cameraValue(status));
}

void RosterTable::onHandupChanged(const QString &userId, bool handup)
{
    // An applyHandup may use the indicator unchecked, so a missing row or cell has to stop here.
    if (auto *indicator
        = rowChild<QWidget>(m_list, findRow(m_list, userId), kHandupColumn, kHandupName))
        applyHandup(indicator, handup);
}

void RosterTable::onForegroundChanged(const QString &userId, int status)
{
    if (QLabel *name = nameOfRow(m_list, findRow(m_list, userId)))
        applyNameColour(name, status == 1);
}

void RosterTable::onUserVisibleChange(const QString &userId, bool visible)
{
    if (DStateButton *button = rowButton(userId, kVisibleName))
        button->setState(visible ? 1 : 0);
}

void RosterTable::onCupChanged(const QString &userId, int cups)
{
    setCount(m_list, findRow(m_list, userId), kTrophyColumn, cups);
    countsChanged();
}

// The signal carries ids without numbers, so each count is read from HandupManager. countsChanged
// comes once, after the whole set.
void RosterTable::onHandupNumChanged(const std::set<QString> &userIds)
{
    for (const QString &userId : userIds) {
        setCount(m_list, findRow(m_list, userId), kHandupCountColumn,
                 HandupManager::instance()->userHandUpNum(userId));
    }
    countsChanged();
}

void RosterTable::onSearchStudent(const QString &text)
{
    filterRows(m_list, text);
    m_clear->setVisible(!text.isEmpty());
}

// Only the event's type matters, since updateHover finds the pointer's place itself. A Leave may
// lead to another row as well as out of the table.
void RosterTable::followPointer(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
    case QEvent::Leave:
        updateHover();
        break;
    default:
        break;
    }
}

// Rows are compared, not cells: going from column 1 to column 4 of row 2 compares 2 with 2 and
// repaints nothing, while leaving the table compares -1 with 2 and goes on.
void RosterTable::updateHover()
{
    const QModelIndex index = indexUnderPointer(m_list);
    const QModelIndex current = m_delegate->hoverIndex();
    const int row = index.isValid() ? index.row() : -1;
    const int currentRow = current.isValid() ? current.row() : -1;
    if (row == currentRow)
        return;
    // hoverMoved has to bring the delegate's hover index up to date; otherwise the comparison
    // above would differ on further events in the same row and repaint each time.
    hoverMoved(index, currentRow);
    m_list->viewport()->update();
    m_owner->update();
}
