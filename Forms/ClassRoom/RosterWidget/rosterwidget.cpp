#include "Forms/ClassRoom/RosterWidget/rosterwidget.h"

#include "BaseWidgets/dstatebutton.h"
#include "Forms/ClassRoom/RosterWidget/rosteractions.h"
#include "Forms/ClassRoom/RosterWidget/rosterrows.h"
#include "Forms/ClassRoom/RosterWidget/studentdelegate.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"
#include "app/Controls/ttablewidget.h"
#include "app/Controls/twidget.h"

#include "roomcore/awardmanager.h"
#include "roomcore/chatmanager.h"
#include "roomcore/handupmanager.h"
#include "roomcore/membermanager.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/stagemanager.h"
#include "roomcore/usermanager.h"

#include <QContextMenuEvent>
#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

using namespace RosterRows;

namespace {

enum Column {
    HandupColumn = 0,
    NameColumn = 1,
    TrophyColumn = 2,
    HandupCountColumn = 3,
    OperationsColumn = 4,
    ColumnCount = 5
};

constexpr int kRebuildDelayMs = 10;
const char kRoster[] = ":/roster/res/default/roster/";

QString image(const char *name)
{
    return QLatin1String(kRoster) + QLatin1String(name);
}

void setSortArrow(QLabel *arrow, bool down)
{
    arrow->setProperty("style", down ? QStringLiteral("down") : QStringLiteral("up"));
    arrow->style()->unpolish(arrow);
    arrow->style()->polish(arrow);
    arrow->update();
}

void applyHandup(QWidget *indicator, bool up)
{
    indicator->setStyleSheet(
        up ? QStringLiteral("border-image:url(:/roster/res/default/roster/ic_handup_on.png);")
           : QStringLiteral("border-image:url(:/roster/res/default/roster/ic_handup_off.png);"));
    indicator->update();
}

} // namespace

RosterWidget::RosterWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RosterWidget"));
    // 325 wide, or what the chat panel has room for inside its margins.
    setMaximumWidth(px(325));
    buildForm();
    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/RosterWidget"))));
    connectRoom();

    m_list->setMouseTracking(true);
    m_delegate = new StudentDelegate(this);
    connect(this, &RosterWidget::hoverIndexChanged, m_delegate, &StudentDelegate::setHoverIndex);
    m_list->setItemDelegate(m_delegate);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setEmptyImage(image("empty_bg.png"), QSize(140, 150));
    m_list->horizontalHeader()->hide();
    m_list->verticalHeader()->hide();
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setColumnCount(ColumnCount);
    const int widths[ColumnCount] = { 24, 54, 54, 54, 96 };
    for (int column = 0; column < ColumnCount; ++column)
        m_list->setColumnWidth(column, px(widths[column]));
    m_list->setSortingEnabled(false);
    m_list->setAlternatingRowColors(true);
    addListedStudents();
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
    name->setFixedWidth(px(24 + 54));
    headerRow->addWidget(name);
    QWidget *trophy = headerCell("trophy", "label_trophy", QStringLiteral("奖杯"), "lab_sort_t",
                                 &m_sortArrowTrophy);
    QWidget *handup = headerCell("handup", "label_handup", QStringLiteral("举手"), "lab_sort_h",
                                 &m_sortArrowHandup);
    headerRow->addWidget(trophy);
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

    connect(m_search, &QLineEdit::textChanged, this, &RosterWidget::onSearchStudent);
    connect(static_cast<TWidget *>(handup), &TWidget::clicked, this,
            [this] { slotHeaderClicked(0, true); });
    connect(static_cast<TWidget *>(trophy), &TWidget::clicked, this,
            [this] { slotHeaderClicked(1, true); });
}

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

void RosterWidget::connectRoom()
{
    MemberManager *members = MemberManager::instance();
    HandupManager *handup = HandupManager::instance();
    AwardManager *awards = AwardManager::instance();
    StageManager *stage = StageManager::instance();
    if (RtcEventListener *listener = RtcEngineManager::instance()->listener())
        connect(listener, &RtcEventListener::sigRealVideoAdd, this, &RosterWidget::onStreamAdd);
    connect(members, &MemberManagerBase::membersLoaded, this, &RosterWidget::addListedStudents);
    connect(members, &MemberManagerBase::memberAdd, this, &RosterWidget::onAddUser);
    connect(members, &MemberManagerBase::sigStudentAdd, this, &RosterWidget::onAddUser);
    connect(members, &MemberManagerBase::memberRemove, this, &RosterWidget::onRemoveUser);
    connect(members, &MemberManagerBase::micChanged, this, &RosterWidget::onMicrophoneChanged);
    connect(members, &MemberManagerBase::foregroundChanged, this,
            &RosterWidget::onForegroundChanged);
    connect(handup, &HandupManager::handupChanged, this, &RosterWidget::onHandupChanged);
    connect(awards, &AwardManager::cupChanged, this, &RosterWidget::onCupChanged);
    connect(awards, &AwardManager::cupRestored, this, &RosterWidget::onCupChanged);
    connect(handup, &HandupManager::sigHandupNumChanged, this, &RosterWidget::onHandupNumChanged);
    connect(stage, &StageManager::stageUp, this,
            [this](const QString &userId) { onStageChanged(userId, true); });
    connect(stage, &StageManager::stageDown, this, [this](const QStringList &userIds) {
        for (const QString &userId : userIds)
            onStageChanged(userId, false);
    });
}

void RosterWidget::addListedStudents()
{
    // Every student of the class, also those who have not come: a student Roomcore learns
    // of from the room information says nothing until it joins.
    for (const User &student : MemberManager::instance()->getSortedStudents()) {
        if (findRow(m_list, student.userId) < 0)
            onAddUser(student);
    }
}

void RosterWidget::onAddUser(const User &user)
{
    qInfo().noquote() << "RosterWidget add user:" << user.userId;
    // The teacher's own record, and any teacher's, gets no row: the roster lists students.
    if (user.userId == UserManager::instance()->userId() || !user.isStudent())
        return;
    const int existing = findRow(m_list, user.userId);
    if (existing >= 0) {
        m_list->removeRow(existing);
        qWarning().noquote() << "repeat user:" << user.userId << "," << existing;
    }
    const int row = insertionRow(m_list, user.online, m_sortIndex >= 0);
    m_list->insertRow(row);
    m_list->setRowHeight(row, px(kRowHeight));
    m_header->show();

    QWidget *indicator = nullptr;
    QWidget *handup = handupCell(&indicator);
    applyHandup(indicator, HandupManager::instance()->isUserHandup(user.userId));
    handup->installEventFilter(this);
    m_list->setCellWidget(row, HandupColumn, handup);

    const Device device = MemberManager::instance()->getDevice(user.userId);
    QLabel *name = nameLabel(user, device, 54, nullptr);
    if (!user.online)
        name->setToolTip(user.nickname);
    setIdentity(name, user);
    m_list->setCellWidget(row, NameColumn, name);

    m_list->setItem(row, TrophyColumn,
                    countItem(AwardManager::instance()->getUserCup(user.userId), user.online));
    m_list->setItem(row, HandupCountColumn,
                    countItem(HandupManager::instance()->userHandUpNum(user.userId), user.online));
    m_list->setCellWidget(row, OperationsColumn, operationsCell(user, user.userId));

    if (m_sortIndex >= 0)
        sortRows(m_list, 3 - m_sortIndex, m_sortOrders[m_sortIndex]);
    onSearchStudent(m_search->text());
}

QWidget *RosterWidget::operationsCell(const User &user, const QString &userId)
{
    auto *cell = new QWidget;
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacerItem(new QSpacerItem(px(10), px(20), QSizePolicy::Fixed, QSizePolicy::Expanding));
    auto *perform = named(new QWidget(cell), kPerformWidget);
    auto *buttons = new QHBoxLayout(perform);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(px(3));
    DStateButton *stage
        = stateButton(kStageName,
                      { { 1, "ic_stage_selected_normal.png", "ic_stage_selected_normal-1.png" },
                        { 0, "ic_stage_normal.png", "ic_stage_normal-1.png" },
                        { -1, "ic_stage_disabled.png", nullptr } },
                      perform);
    DStateButton *microphone
        = stateButton(kMicName,
                      { { 1, "ic_voice_normal.png", "ic_voice_normal-1.png" },
                        { 0, "ic_voice_selected.png", "ic_voice_selected-1.png" },
                        { -1, "ic_voice_disabled.png", nullptr } },
                      perform);
    DStateButton *trophy = stateButton(kAddCupName,
                                       { { 1, "ic_trophy_normal.png", "ic_trophy_normal-1.png" },
                                         { -1, "ic_trophy_disabled.png", nullptr } },
                                       perform);
    buttons->addWidget(stage);
    buttons->addWidget(microphone);
    buttons->addWidget(trophy);
    row->addWidget(perform);
    row->addSpacerItem(new QSpacerItem(px(20), 20, QSizePolicy::Expanding, QSizePolicy::Expanding));

    const Device device = MemberManager::instance()->getDevice(userId);
    stage->setState(1);
    stage->setToolTip(tr("stage normal"));
    applyStageRule(stage,
                   user.online ? (StageManager::instance()->isUserStageUp(userId) ? 1 : 0) : -1);
    applyMicrophoneRule(microphone, user.online ? microphoneValue(device.microphone) : -1);
    trophy->setState(user.online ? 1 : -1);
    trophy->setToolTip(tr("AddCup"));

    const QString page = QString::fromUtf8(RosterActions::kTabPage);
    connect(stage, &DStateButton::stateClicked, this,
            [user, page](int) { RosterActions::stage(user, page); });
    connect(microphone, &DStateButton::stateClicked, this, [user, microphone, page](int state) {
        RosterActions::microphone(user, microphone, state, page);
    });
    connect(trophy, &DStateButton::clicked, this,
            [user, page] { RosterActions::trophy(user, page); });
    return cell;
}

void RosterWidget::onRemoveUser(const QString &userId)
{
    qInfo().noquote() << "RosterWidget remover user:" << userId;
    const int row = findRow(m_list, userId);
    if (row < 0)
        return;
    m_list->removeRow(row);
    if (m_list->rowCount() == 0)
        m_header->hide();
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

void RosterWidget::onStreamAdd(const QString &userId)
{
    onCameraChanged(userId, 1);
}

void RosterWidget::onStageChanged(const QString &userId, bool stageUp)
{
    applyStageRule(
        rowChild<DStateButton>(m_list, findRow(m_list, userId), OperationsColumn, kStageName),
        stageUp ? 1 : 0);
}

void RosterWidget::onMicrophoneChanged(const QString &userId, int status)
{
    const int row = findRow(m_list, userId);
    if (row < 0)
        return;
    const bool online = m_list->cellWidget(row, NameColumn)->property("online").toBool();
    applyMicrophoneRule(rowChild<DStateButton>(m_list, row, OperationsColumn, kMicName),
                        online ? microphoneValue(status) : -1);
}

void RosterWidget::onCameraChanged(const QString &userId, int status)
{
    // The tab's rows have no camera button.
    applyCameraRule(
        rowChild<DStateButton>(m_list, findRow(m_list, userId), OperationsColumn, kCameraName),
        cameraValue(status));
}

void RosterWidget::onHandupChanged(const QString &userId, bool handup)
{
    if (QWidget *indicator
        = rowChild<QWidget>(m_list, findRow(m_list, userId), HandupColumn, kHandupName))
        applyHandup(indicator, handup);
}

void RosterWidget::onForegroundChanged(const QString &userId, int status)
{
    const int row = findRow(m_list, userId);
    if (row < 0)
        return;
    if (auto *name = qobject_cast<QLabel *>(m_list->cellWidget(row, NameColumn)))
        applyNameColour(name, status == 1);
}

void RosterWidget::onUserVisibleChange(const QString &userId, bool visible)
{
    // The tab's rows have no visibility button.
    if (auto *button
        = rowChild<DStateButton>(m_list, findRow(m_list, userId), OperationsColumn, kVisibleName))
        button->setState(visible ? 1 : 0);
}

void RosterWidget::onCupChanged(const QString &userId, int cups)
{
    setCount(m_list, findRow(m_list, userId), TrophyColumn, cups);
}

void RosterWidget::onHandupNumChanged(const std::set<QString> &userIds)
{
    for (const QString &userId : userIds) {
        setCount(m_list, findRow(m_list, userId), HandupCountColumn,
                 HandupManager::instance()->userHandUpNum(userId));
    }
}

void RosterWidget::onSearchStudent(const QString &text)
{
    filterRows(m_list, text);
    m_clear->setVisible(!text.isEmpty());
}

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

bool RosterWidget::eventFilter(QObject *watched, QEvent *event)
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
    return QWidget::eventFilter(watched, event);
}

void RosterWidget::updateHover()
{
    const QModelIndex index = indexUnderPointer(m_list);
    const QModelIndex current = m_delegate->hoverIndex();
    const int row = index.isValid() ? index.row() : -1;
    const int currentRow = current.isValid() ? current.row() : -1;
    if (row == currentRow)
        return;
    emit hoverIndexChanged(index);
    m_list->viewport()->update();
    update();
}

void RosterWidget::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexUnderPointer(m_list);
    const QString userId = index.isValid() ? userIdOfRow(m_list, index.row()) : QString();
    if (userId.isEmpty())
        return;
    ChatManager *chat = ChatManager::instance();
    const bool muted = chat->isUserMuted(userId);
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QStringLiteral(
        "QMenu {background-color: #1E1A33;border: 1px solid #707070;}QMenu::item {padding: 2px "
        "20px 2px 20px;color:#ffffff;font-size:12px;}QMenu::item:selected {background-color: "
        "#272142;}"));
    QAction *action = menu->addAction(muted ? tr("unmute student") : tr("mute student"));
    connect(action, &QAction::triggered, this, [userId, muted] {
        if (muted)
            ChatManager::instance()->unmuteStudent(userId);
        else
            ChatManager::instance()->muteStudent(userId);
    });
    menu->popup(event->globalPos());
}
