#include "Dialogs/RosterDialog/rosterdialog.h"

#include "BaseWidgets/dstatebutton.h"
#include "Dialogs/RosterDialog/delegate.h"
#include "Dialogs/RosterDialog/rosterusercell.h"
#include "Forms/ClassRoom/RosterWidget/rosteractions.h"
#include "Forms/ClassRoom/RosterWidget/rosterrows.h"
#include "app/Controls/dialogframe.h"
#include "app/Controls/formhelpers.h"
#include "app/Controls/toastplacement.h"
#include "app/Controls/ttablewidget.h"
#include "app/Controls/twidget.h"
#include "app/Global/windownames.h"
#include "app/Util/iscreenlayer.h"
#include "app/Util/windowsmanager.h"
#include "managers/UserVideoManager/uservideomanager.h"

#include "roomcore/awardmanager.h"
#include "roomcore/eventtracting.h"
#include "roomcore/goonmanagerbase.h"
#include "roomcore/handupmanager.h"
#include "roomcore/localsetting.h"
#include "roomcore/membermanager.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/stagemanager.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/usermanager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace RosterRows;

namespace {

enum Column {
    HandupColumn = 0,
    NameColumn = 1,
    TrophyColumn = 2,
    HandupCountColumn = 3,
    StageCountColumn = 4,
    ColumnCount = 5
};

constexpr int kTrophyAllPauseMs = 3000;
constexpr int kDragStripHeight = 44;
constexpr int kSearchMaxLength = 8;
const char kArrowUp[] = ":/roster/res/default/roster/btn_head_up.png";
const char kArrowDown[] = ":/roster/res/default/roster/btn_head_down.png";

// The rotation intervals the seat manager knows, by index: 15 s, then n times 30 s.
const char *const kIntervals[] = { "15s", "30s", "60s", "90s", "120s" };

// Mobile and web clients cannot take a seat in the rows; a client that names no platform is
// an older desktop client, which can.
bool isMobileOrWeb(const QString &platform)
{
    return platform == QLatin1String("iphone") || platform == QLatin1String("web");
}

void applyHandup(QWidget *indicator, bool up)
{
    indicator->setStyleSheet(
        up ? QStringLiteral("border-image:url(:/roster/res/default/roster/ic_handup.svg);")
           : QStringLiteral("border-image:;"));
    indicator->update();
}

void rosterToast(const QString &text)
{
    IScreenLayer *layer = WindowsManager::instance()->screenLayer();
    showToast(text, layer ? layer->widget() : nullptr, true);
}

} // namespace

RosterDialog::RosterDialog(QWidget *parent)
    : TDialog(parent, true)
{
    setObjectName(WindowName::RosterDialog);
    setScaledFixedSize(520, 460);
    buildForm();

    // The stored rotation choice is shown, not applied: the seat manager runs it already.
    {
        LocalSetting *settings = LocalSetting::instance();
        const QSignalBlocker tick(m_autoScroll);
        const QSignalBlocker list(m_interval);
        m_autoScroll->setChecked(settings->isAutomaticrotation());
        m_interval->setCurrentIndex(settings->getMaticrotationInterval());
    }
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowIcon(QIcon(QStringLiteral(":/common/res/default/common/icon.ico")));
    setScaledQss(QStringLiteral(":/qss/RosterDialog"));
    setupTable();
    connectRoom();
    m_list->installEventFilter(this);
}

void RosterDialog::buildForm()
{
    auto *frameColumn = new DialogFrame(this, tr("title"));
    setWindowTitle(tr("title"));
    connect(frameColumn->closeButton(), &QPushButton::clicked, this, &RosterDialog::onBtnClose);
    auto *frame = named(new QFrame(this), "frame");
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frameColumn->addWidget(frame, 1);
    auto *column = named(new QVBoxLayout(frame), "verticalLayout");
    column->setSpacing(0);
    column->setContentsMargins(0, px(24), 0, 0);
    column->addWidget(buildSearchRow(frame));
    column->addSpacing(px(10));

    m_header = named(new QWidget(frame), "headerWidget");
    m_header->setFixedHeight(px(32));
    auto *headerRow = named(new QHBoxLayout(m_header), "horizontalLayout_4");
    headerRow->setSpacing(0);
    headerRow->setContentsMargins(px(44), 0, 0, 0);
    auto *nickname = named(new QLabel(tr("nickname"), m_header), "nicknameLabel");
    nickname->setFixedWidth(px(302));
    headerRow->addWidget(nickname);
    buildHeaderCell(TrophyColumn, "cupnumWidget", tr("cupnum"));
    buildHeaderCell(HandupCountColumn, "handupnumWidget", tr("handupnum"));
    buildHeaderCell(StageCountColumn, "goonnumWidget", tr("goonnum"));
    headerRow->addStretch();
    column->addWidget(m_header);
    m_header->hide();

    auto *tableRow = named(new QHBoxLayout, "horizontalLayout_3");
    tableRow->setSpacing(0);
    m_list = named(new TTableWidget(frame), "list");
    tableRow->addWidget(m_list);
    tableRow->addSpacerItem(new QSpacerItem(px(12), 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    column->addLayout(tableRow, 1);
    column->addWidget(buildBottomBar(frame));
}

QWidget *RosterDialog::buildSearchRow(QWidget *parent)
{
    auto *row = named(new QWidget(parent), "widget_2");
    auto *layout = named(new QHBoxLayout(row), "horizontalLayout_5");
    layout->setContentsMargins(px(20), 0, px(20), 0);
    m_search = named(new QLineEdit(row), "lineEdit");
    m_search->setMaxLength(kSearchMaxLength);
    m_search->setFixedHeight(40);
    m_search->setMinimumWidth(px(226));
    m_search->setTextMargins(px(36), 0, 0, 0);
    m_search->setPlaceholderText(QStringLiteral("输入学员名称"));
    m_clear = fillSearchBox(m_search, this, tr("close"));
    layout->addWidget(m_search);
    layout->addStretch();
    m_autoScroll = named(new QCheckBox(QStringLiteral("窗口轮播每"), row), "btn_auto_scroll");
    m_autoScroll->setFocusPolicy(Qt::NoFocus);
    m_interval = named(new QComboBox(row), "combo_interval");
    for (const char *interval : kIntervals)
        m_interval->addItem(QLatin1String(interval));
    auto *popup = new QListView(m_interval);
    // The list opens as a window of its own, out of reach of the dialog's sheet: its face
    // and its rows' height are given here.
    popup->setStyleSheet(
        QStringLiteral(
            "QListView::item {color:#FFFFFF;margin:2px;border-radius: 2px;}              "
            "QListView::item:selected {background-color: #292447;color:#EF9035;}")
        + QStringLiteral("QListView {background-color: #3B3366; outline: none; border: none;}"
                         "QListView::item {min-height: %1px;}")
              .arg(px(32)));
    m_interval->setView(popup);
    layout->addWidget(m_autoScroll);
    layout->addWidget(m_interval);
    layout->addWidget(named(new QLabel(QStringLiteral("次"), row), "label"));

    connect(m_search, &QLineEdit::textChanged, this, &RosterDialog::onSearchStudent);
    connect(m_autoScroll, &QCheckBox::clicked, this, &RosterDialog::on_btn_auto_scroll_clicked);
    connect(m_interval, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &RosterDialog::on_combo_interval_currentIndexChanged);
    return row;
}

QWidget *RosterDialog::buildBottomBar(QWidget *parent)
{
    auto *bar = named(new QWidget(parent), "widget");
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(px(64));
    auto *layout = named(new QHBoxLayout(bar), "horizontalLayout_2");
    layout->setSpacing(px(12));
    layout->setContentsMargins(0, layout->contentsMargins().top(), px(20), 11);
    layout->addStretch();
    auto button = [bar, layout](const char *name, const QString &text, int width) {
        auto *b = named(new QPushButton(text, bar), name);
        b->setFixedWidth(px(width));
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
        return b;
    };
    QPushButton *muteAll = button("btn_mute_all", QStringLiteral("全体静音"), 84);
    QPushButton *unmuteAll = button("btn_unmute_all", QStringLiteral("全体解静音"), 110);
    m_trophyAll = button("btn_trophy_all", QStringLiteral("全体发奖杯"), 97);
    connect(muteAll, &QPushButton::clicked, this, &RosterDialog::on_btn_mute_all_clicked);
    connect(unmuteAll, &QPushButton::clicked, this, &RosterDialog::on_btn_unmute_all_clicked);
    connect(m_trophyAll, &QPushButton::clicked, this, &RosterDialog::on_btn_trophy_all_clicked);
    return bar;
}

void RosterDialog::buildHeaderCell(int column, const char *name, const QString &text)
{
    auto *cell = named(new TWidget(m_header), name);
    cell->setFixedSize(px(54), px(32));
    cell->setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, px(10));
    layout->setSpacing(0);
    auto *label = new QLabel(text, cell);
    label->setStyleSheet(QStringLiteral("QLabel{font:%1px;}").arg(12 * DpiUtil::factor()));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *arrow = new QLabel(cell);
    arrow->setPixmap(QPixmap(QLatin1String(kArrowUp)));
    arrow->setFixedSize(px(14), px(14));
    arrow->setScaledContents(true);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addStretch();
    layout->addWidget(label, 0, Qt::AlignVCenter);
    layout->addWidget(arrow, 0, Qt::AlignVCenter);
    layout->addStretch();
    m_header->layout()->addWidget(cell);
    connect(cell, &TWidget::clicked, this,
            [this, column, arrow] { slotHeaderClicked(column, arrow, true); });
}

void RosterDialog::setupTable()
{
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->setCornerButtonEnabled(false);
    m_list->setMouseTracking(true);
    m_delegate = new Delegate(this);
    connect(this, &RosterDialog::hoverIndexChanged, m_delegate, &Delegate::setHoverIndex);
    connect(this, &RosterDialog::selectedIndexChanged, m_delegate, &Delegate::setSelectedIndex);
    m_list->setItemDelegate(m_delegate);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEmptyImage(QStringLiteral(":/roster/res/default/roster/empty_bg.png"),
                          QSize(140, 150));
    m_list->horizontalHeader()->hide();
    m_list->verticalHeader()->hide();
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setColumnCount(ColumnCount);
    const int widths[ColumnCount] = { 44, 302, 54, 54, 54 };
    for (int column = 0; column < ColumnCount; ++column)
        m_list->setColumnWidth(column, px(widths[column]));
    m_list->setSortingEnabled(false);
    addListedStudents();
}

void RosterDialog::connectRoom()
{
    MemberManager *members = MemberManager::instance();
    HandupManager *handup = HandupManager::instance();
    AwardManager *awards = AwardManager::instance();
    StageManager *stage = StageManager::instance();
    GoOnManagerBase *goOn = GoOnManagerBase::current();
    connect(m_list, &QTableWidget::clicked, this, &RosterDialog::onTableClicked);
    connect(m_list, &QTableWidget::itemEntered, this, &RosterDialog::slotitemEntered);
    if (RtcEventListener *listener = RtcEngineManager::instance()->listener())
        connect(listener, &RtcEventListener::sigRealVideoAdd, this, &RosterDialog::onStreamAdd);
    connect(members, &MemberManagerBase::membersLoaded, this, &RosterDialog::addListedStudents);
    connect(members, &MemberManagerBase::memberAdd, this, &RosterDialog::onAddUser);
    connect(members, &MemberManagerBase::sigStudentAdd, this, &RosterDialog::onAddUser);
    connect(members, &MemberManagerBase::memberRemove, this, &RosterDialog::onRemoveUser);
    connect(members, &MemberManagerBase::cameraChanged, this, &RosterDialog::onCameraChanged);
    connect(members, &MemberManagerBase::micChanged, this, &RosterDialog::onMicrophoneChanged);
    connect(members, &MemberManagerBase::foregroundChanged, this,
            &RosterDialog::onForegroundChanged);
    connect(handup, &HandupManager::handupChanged, this, &RosterDialog::onHandupChanged);
    connect(goOn, &GoOnManagerBase::visibleChanged, this, &RosterDialog::onUserVisibleChange);
    connect(goOn, &GoOnManagerBase::goOnTimeout, this, &RosterDialog::onUserGoOnTimeout,
            Qt::UniqueConnection);
    connect(TeacherBoardManager::instance(), &TeacherBoardManager::sigPenAuthChanged, this,
            &RosterDialog::onPenAuthChanged);
    connect(UserVideoManager::instance(), &UserVideoManager::sigShowPenAuth, this,
            &RosterDialog::onShowPenAuth);
    connect(awards, &AwardManager::cupChanged, this, &RosterDialog::onCupChanged);
    connect(awards, &AwardManager::cupRestored, this, &RosterDialog::onCupChanged);
    connect(handup, &HandupManager::sigHandupNumChanged, this, &RosterDialog::onHandupNumChanged);
    connect(stage, &StageManager::sigStageNumChanged, this, &RosterDialog::onStageNumChanged);
    connect(stage, &StageManager::stageUp, this,
            [this](const QString &userId) { onStageChanged(userId, true); });
    connect(stage, &StageManager::stageDown, this, [this](const QStringList &userIds) {
        for (const QString &userId : userIds)
            onStageChanged(userId, false);
    });
}

void RosterDialog::onBtnClose()
{
    hide();
}

void RosterDialog::addListedStudents()
{
    // Every student of the class, also those who have not come: a student Roomcore learns
    // of from the room information says nothing until it joins.
    for (const User &student : MemberManager::instance()->getSortedStudents()) {
        if (findRow(m_list, student.userId) < 0)
            onAddUser(student);
    }
}

void RosterDialog::onAddUser(const User &user)
{
    // The teacher's own record, and any teacher's, gets no row: the roster lists students.
    if (user.userId == UserManager::instance()->userId() || !user.isStudent())
        return;
    const int existing = findRow(m_list, user.userId);
    if (existing >= 0) {
        m_list->removeRow(existing);
        qWarning().noquote() << "repeat user:" << user.userId << "," << existing;
    }
    const int row = insertionRow(m_list, user.online, m_sortColumn >= 0);
    m_list->insertRow(row);
    m_list->setRowHeight(row, px(kRowHeight));
    m_header->show();

    QWidget *indicator = nullptr;
    QWidget *handup = handupCell(&indicator);
    applyHandup(indicator, HandupManager::instance()->isUserHandup(user.userId));
    handup->installEventFilter(this);
    m_list->setCellWidget(row, HandupColumn, handup);

    auto *cell = new RosterUserCell(user);
    connect(cell, &RosterUserCell::goOnClicked, this, &RosterDialog::onBtnGoOn);
    cell->installEventFilter(this);
    m_list->setCellWidget(row, NameColumn, cell);
    m_list->setItem(row, TrophyColumn,
                    countItem(AwardManager::instance()->getUserCup(user.userId), user.online));
    m_list->setItem(row, HandupCountColumn,
                    countItem(HandupManager::instance()->userHandUpNum(user.userId), user.online));
    m_list->setItem(row, StageCountColumn,
                    countItem(StageManager::instance()->userStageNum(user.userId), user.online));
    if (m_sortColumn >= 0)
        slotHeaderClicked(m_sortColumn, m_sortLabel, false);
    onSearchStudent(m_search->text());
}

template<class T>
T *RosterDialog::rowButton(const QString &userId, const char *name) const
{
    return rowChild<T>(m_list, findRow(m_list, userId), NameColumn, name);
}

void RosterDialog::onRemoveUser(const QString &userId)
{
    const int row = findRow(m_list, userId);
    if (row < 0)
        return;
    m_list->removeRow(row);
    if (m_list->rowCount() == 0)
        m_header->hide();
    // Listed again as Roomcore knows the member now (offline after leaving); a member
    // Roomcore no longer holds gets no row.
    MemberManager *members = MemberManager::instance();
    if (members->hasUser(userId))
        onAddUser(members->getUser(userId));
}

void RosterDialog::onStreamAdd(const QString &userId)
{
    applyCameraRule(rowButton<DStateButton>(userId, kCameraName), 1);
}

void RosterDialog::onStageChanged(const QString &userId, bool stageUp)
{
    applyStageRule(rowButton<DStateButton>(userId, kStageName), stageUp ? 1 : 0);
}

void RosterDialog::onMicrophoneChanged(const QString &userId, int status)
{
    applyMicrophoneRule(rowButton<DStateButton>(userId, kMicName), microphoneValue(status));
}

void RosterDialog::onCameraChanged(const QString &userId, int status)
{
    applyCameraRule(rowButton<DStateButton>(userId, kCameraName), cameraValue(status));
}

void RosterDialog::onHandupChanged(const QString &userId, bool handup)
{
    if (auto *indicator
        = rowChild<QWidget>(m_list, findRow(m_list, userId), HandupColumn, kHandupName))
        applyHandup(indicator, handup);
}

void RosterDialog::onForegroundChanged(const QString &userId, int status)
{
    if (auto *name = rowButton<QLabel>(userId, kNickName))
        applyNameColour(name, status == 1);
}

void RosterDialog::onUserVisibleChange(const QString &userId, bool visible)
{
    if (auto *button = rowButton<DStateButton>(userId, kVisibleName))
        button->setState(visible ? 1 : 0);
}

void RosterDialog::onPenAuthChanged(const QString &userId, bool auth)
{
    if (auto *button = rowButton<DStateButton>(userId, kPenName))
        button->setState(auth ? 1 : 0);
}

void RosterDialog::onShowPenAuth(bool show)
{
    for (int row = 0; row < m_list->rowCount(); ++row) {
        if (auto *pen = rowChild<DStateButton>(m_list, row, NameColumn, kPenName))
            pen->setVisible(show);
    }
}

void RosterDialog::onCupChanged(const QString &userId, int cups)
{
    setCount(m_list, findRow(m_list, userId), TrophyColumn, cups);
    refreshReveal();
}

void RosterDialog::onHandupNumChanged(const std::set<QString> &userIds)
{
    for (const QString &userId : userIds) {
        setCount(m_list, findRow(m_list, userId), HandupCountColumn,
                 HandupManager::instance()->userHandUpNum(userId));
    }
    refreshReveal();
}

void RosterDialog::onStageNumChanged(const std::set<QString> &userIds)
{
    for (const QString &userId : userIds) {
        setCount(m_list, findRow(m_list, userId), StageCountColumn,
                 StageManager::instance()->userStageNum(userId));
    }
    refreshReveal();
}

void RosterDialog::slotitemEntered(QTableWidgetItem *)
{
    updateHover();
}

void RosterDialog::on_btn_mute_all_clicked()
{
    EventTracting::sendEvent(QStringLiteral("LiveAllAudio"), EventTracting::DeviceNone, QString(),
                             EventTracting::StageUp, EventTracting::RosterNone, QString());
    MemberManager::instance()->updateAllMicrophone(false);
}

void RosterDialog::on_btn_unmute_all_clicked()
{
    EventTracting::sendEvent(QStringLiteral("LiveAllAudio"), EventTracting::DeviceNone, QString(),
                             EventTracting::StageUp, EventTracting::RosterNone, QString());
    MemberManager::instance()->updateAllMicrophone(true);
}

void RosterDialog::on_btn_trophy_all_clicked()
{
    EventTracting::sendEvent(QStringLiteral("LiveAllTrophy"), EventTracting::DeviceNone, QString(),
                             EventTracting::StageUp, EventTracting::RosterNone, QString());
    m_trophyAll->setEnabled(false);
    QTimer::singleShot(kTrophyAllPauseMs, this, [this] { m_trophyAll->setEnabled(true); });
    AwardManager::instance()->addAllUserCup();
}

void RosterDialog::on_btn_auto_scroll_clicked(bool checked)
{
    UserVideoManager::instance()->setAutoPolling(checked, m_interval->currentIndex());
    LocalSetting::instance()->setAutomaticrotation(checked);
    EventTracting::sendClientcommonEvent(QStringLiteral("Automaticrotation"),
                                         QStringLiteral("states=%1").arg(checked ? 1 : 0));
}

void RosterDialog::on_combo_interval_currentIndexChanged(int index)
{
    UserVideoManager::instance()->setAutoPolling(m_autoScroll->isChecked(), index);
    LocalSetting::instance()->setMaticrotationInterval(index);
}

void RosterDialog::onBtnGoOn(DStateButton *btnVisible, const QString &userId, int state)
{
    if (state == -1)
        return;
    if (userId.isEmpty()) {
        qWarning() << "go on faild,userId empty";
        return;
    }
    GoOnManagerBase *goOn = GoOnManagerBase::current();
    if (state != 1) {
        goOn->setUserGoOn(userId, false, true);
        return;
    }
    MemberManager *members = MemberManager::instance();
    const int limit = UserManager::instance()->getMaxGoonCount();
    if (members->getGoOnStudentCount() >= limit) {
        rosterToast(tr("Only %1 person can be displayed at most").arg(limit));
        btnVisible->setState(0);
    } else if (!members->hasUser(userId)) {
        qCritical().noquote() << "user not exsits : " + userId;
        btnVisible->setState(0);
    } else if (isMobileOrWeb(members->getUser(userId).platform)) {
        rosterToast(tr("mobile user can not go on"));
        btnVisible->setState(0);
    } else {
        goOn->setUserGoOn(userId, true, false);
    }
}

void RosterDialog::onUserGoOnTimeout(const QString &userId)
{
    showToast(tr("user %1 goon faild").arg(MemberManager::instance()->getUser(userId).nickname));
}

void RosterDialog::onTableClicked(const QModelIndex &index)
{
    if (userIdOfRow(m_list, index.row()).isEmpty())
        qWarning() << "userId empty:" << index.row();
}

void RosterDialog::onSearchStudent(const QString &text)
{
    filterRows(m_list, text);
    m_clear->setVisible(!text.isEmpty());
}

void RosterDialog::slotHeaderClicked(int index, QLabel *sequenceLabel, bool reverse)
{
    if (index < TrophyColumn || index > StageCountColumn)
        return;
    if (reverse) {
        m_sortOrders[index] = !m_sortOrders[index];
        m_sortColumn = index;
        m_sortLabel = sequenceLabel;
    }
    if (sequenceLabel) {
        sequenceLabel->setPixmap(
            QPixmap(QLatin1String(m_sortOrders[index] ? kArrowDown : kArrowUp)));
    }
    sortRows(m_list, index, m_sortOrders[index]);
}

bool RosterDialog::eventFilter(QObject *watched, QEvent *event)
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
    return TDialog::eventFilter(watched, event);
}

bool RosterDialog::hittstTitlebar(const QPoint &pos)
{
    return pos.y() <= px(kDragStripHeight);
}

void RosterDialog::updateHover()
{
    const QModelIndex index = indexUnderPointer(m_list);
    const QModelIndex current = m_delegate->hoverIndex();
    const int row = index.isValid() ? index.row() : -1;
    const int currentRow = current.isValid() ? current.row() : -1;
    if (row == currentRow)
        return;
    emit hoverIndexChanged(index);
    if (auto *perform = rowChild<QWidget>(m_list, currentRow, NameColumn, kPerformWidget))
        perform->hide();
    if (auto *perform = rowChild<QWidget>(m_list, row, NameColumn, kPerformWidget))
        perform->show();
    m_list->viewport()->update();
    update();
}

void RosterDialog::refreshReveal()
{
    const QModelIndex hover = m_delegate->hoverIndex();
    const int hoverRow = hover.isValid() ? hover.row() : -1;
    for (int row = 0; row < m_list->rowCount(); ++row) {
        if (auto *perform = rowChild<QWidget>(m_list, row, NameColumn, kPerformWidget))
            perform->setVisible(row == hoverRow);
    }
}
