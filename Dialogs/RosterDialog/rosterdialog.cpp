/*
 * Lists the class in a table with search, sortable counts, window rotation and actions for
 * everybody. RosterTable, the second base, works on the rows and is served here by fillRow,
 * applyHandup, isSorted, sortAgain, hoverMoved and countsChanged. Room managers report changes by
 * signal, and the slots find the row by user id; clicks go the other way, to the managers. The
 * constructor must build the form before it fills the table and connects, as both use m_list.
 */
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
#include "roomcore/localsetting.h"
#include "roomcore/membermanager.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/stagemanager.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/usermanager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace RosterRows;

namespace {

// Also the last sortable column: slotHeaderClicked accepts kTrophyColumn up to this one.
constexpr int kStageCountColumn = 4;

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

// Places the toast over the screen layer's widget; without a layer, showToast gets a null widget.
void rosterToast(const QString &text)
{
    IScreenLayer *layer = WindowsManager::instance()->screenLayer();
    showToast(text, layer ? layer->widget() : nullptr, true);
}

} // namespace

RosterDialog::RosterDialog(QWidget *parent)
    : TDialog(parent, true)
    , RosterTable(this, kUserColumn)
{
    setObjectName(WindowName::RosterDialog);
    setScaledFixedSize(520, 460);
    buildForm();

    // The stored rotation choice is shown, not applied: the seat manager runs it already.
    {
        LocalSetting *settings = LocalSetting::instance();
        const QSignalBlocker tick(m_autoScroll);
        // Setting the index would otherwise reach on_combo_interval_currentIndexChanged, which
        // hands the interval to the rotation and stores it again. The check box listens to
        // clicked, which setChecked does not emit. Both blockers end with this scope.
        const QSignalBlocker list(m_interval);
        m_autoScroll->setChecked(settings->isAutomaticrotation());
        m_interval->setCurrentIndex(settings->getMaticrotationInterval());
    }
    setAttribute(Qt::WA_TranslucentBackground);
    // Changing the flags of a visible window hides it, so this is done before the dialog is first
    // shown.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowIcon(QIcon(QStringLiteral(":/common/res/default/common/icon.ico")));
    setScaledQss(QStringLiteral(":/qss/RosterDialog"));
    setupTable();
    connectRoom();
    // Pointer events of the list go through eventFilter; fillRow does the same for each user cell.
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
    // The left margin and the widths, 44, 302 and three times 54, are the column widths given in
    // setupTable. Change them together, or the headings no longer stand over their columns.
    headerRow->setContentsMargins(px(44), 0, 0, 0);
    auto *nickname = named(new QLabel(tr("nickname"), m_header), "nicknameLabel");
    nickname->setFixedWidth(px(302));
    headerRow->addWidget(nickname);
    buildHeaderCell(kTrophyColumn, "cupnumWidget", tr("cupnum"));
    buildHeaderCell(kHandupCountColumn, "handupnumWidget", tr("handupnum"));
    buildHeaderCell(kStageCountColumn, "goonnumWidget", tr("goonnum"));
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
    // The item's position is the interval index that setAutoPolling and the stored setting use, so
    // the order matters and not only the text.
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

    // clicked comes only from the user, so setting the box in code neither starts the rotation nor
    // stores anything.
    connect(m_autoScroll, &QCheckBox::clicked, this, &RosterDialog::on_btn_auto_scroll_clicked);
    // Connected after the items are added: the first one moves the index from -1 to 0 and would
    // otherwise already set and store an interval. This signal also fires for changes made in
    // code, hence the blocker in the constructor.
    connect(m_interval, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &RosterDialog::on_combo_interval_currentIndexChanged);
    return row;
}

QWidget *RosterDialog::buildBottomBar(QWidget *parent)
{
    auto *bar = named(new QWidget(parent), "widget");
    // Makes a plain QWidget paint the background its style sheet gives it.
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(px(64));
    auto *layout = named(new QHBoxLayout(bar), "horizontalLayout_2");
    layout->setSpacing(px(12));
    layout->setContentsMargins(0, layout->contentsMargins().top(), px(20), 11);
    layout->addStretch();
    // Takes widths in unscaled pixels and adds the buttons from left to right in the order of the
    // calls; the stretch before them pushes the group to the right edge.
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
    // Clicks on the text, and on the arrow below, pass through to the cell, which is the widget
    // that emits clicked.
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
    // The arrow is captured by value and is a child of the cell, so it lives as long as the cell
    // can emit. Passing true marks a click by the user, which turns the direction round.
    connect(cell, &TWidget::clicked, this,
            [this, column, arrow] { slotHeaderClicked(column, arrow, true); });
}

void RosterDialog::setupTable()
{
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->setCornerButtonEnabled(false);
    auto *delegate = new Delegate(this);
    // Connected before the rows are filled, so that the delegate misses no hover or selection
    // change.
    connect(this, &RosterDialog::hoverIndexChanged, delegate, &Delegate::setHoverIndex);
    connect(this, &RosterDialog::selectedIndexChanged, delegate, &Delegate::setSelectedIndex);
    // The columns add up to 44 + 302 + 3 x 54 = 508; with the 12-pixel spacer beside the list that
    // makes the dialog's 520.
    setUpTable(delegate, { 44, 302, 54, 54, 54 });
    addListedStudents();
}

void RosterDialog::connectRoom()
{
    connectRows();
    MemberManager *members = MemberManager::instance();
    // The connections below stay with the manager that is current while the dialog is built;
    // onBtnGoOn asks for the current one at each click.
    GoOnManagerBase *goOn = GoOnManagerBase::current();
    connect(m_list, &QTableWidget::clicked, this, &RosterDialog::onTableClicked);
    connect(m_list, &QTableWidget::itemEntered, this, &RosterDialog::slotitemEntered);
    connect(members, &MemberManagerBase::cameraChanged, this,
            [this](const QString &userId, int state) { onCameraChanged(userId, state); });
    connect(goOn, &GoOnManagerBase::visibleChanged, this,
            [this](const QString &userId, bool visible) { onUserVisibleChange(userId, visible); });
    // UniqueConnection refuses a second identical connection, so one timeout gives one toast. It
    // needs a member function as its target and would not work with a lambda.
    connect(goOn, &GoOnManagerBase::goOnTimeout, this, &RosterDialog::onUserGoOnTimeout,
            Qt::UniqueConnection);
    connect(TeacherBoardManager::instance(), &TeacherBoardManager::sigPenAuthChanged, this,
            &RosterDialog::onPenAuthChanged);
    connect(UserVideoManager::instance(), &UserVideoManager::sigShowPenAuth, this,
            &RosterDialog::onShowPenAuth);
    connect(StageManager::instance(), &StageManager::sigStageNumChanged, this,
            &RosterDialog::onStageNumChanged);
}

void RosterDialog::onBtnClose()
{
    // Only hides: rows, search text and sorting are kept, and the room's signals go on updating
    // the table for the next time it is shown.
    hide();
}

// Fills what is the dialog's own in a row: the user cell and the stage count.
void RosterDialog::fillRow(int row, const User &user)
{
    auto *cell = new RosterUserCell(user);
    connect(cell, &RosterUserCell::goOnClicked, this, &RosterDialog::onBtnGoOn);
    // The cell widget covers its table cell and receives the mouse events there itself, so the
    // filter on the list alone would lose the pointer.
    cell->installEventFilter(this);
    // The table takes ownership of the cell and deletes it with the row.
    m_list->setCellWidget(row, kUserColumn, cell);
    m_list->setItem(row, kStageCountColumn,
                    countItem(StageManager::instance()->userStageNum(user.userId), user.online));
}

// Lowering the hand clears the picture instead of hiding the indicator, which therefore keeps its
// place in the row.
void RosterDialog::applyHandup(QWidget *indicator, bool up)
{
    indicator->setStyleSheet(
        up ? QStringLiteral("border-image:url(:/roster/res/default/roster/ic_handup.svg);")
           : QStringLiteral("border-image:;"));
    indicator->update();
}

// The sort column is set by the first click on a heading; a negative one means the rows are
// unsorted.
bool RosterDialog::isSorted() const
{
    return m_sortColumn >= 0;
}

// Passing false keeps the column's direction, where a click would turn it round. Without a sorted
// column, the range check in slotHeaderClicked returns at once.
void RosterDialog::sortAgain()
{
    slotHeaderClicked(m_sortColumn, m_sortLabel, false);
}

void RosterDialog::onRemoveUser(const QString &userId)
{
    // A user without a row ends here and is not added. The old row goes before the new one comes,
    // so nobody is listed twice.
    if (!removeRow(userId))
        return;
    // Listed again as Roomcore knows the member now (offline after leaving); a member
    // Roomcore no longer holds gets no row.
    MemberManager *members = MemberManager::instance();
    if (members->hasUser(userId))
        onAddUser(members->getUser(userId));
}

void RosterDialog::onMicrophoneChanged(const QString &userId, int status)
{
    applyMicrophoneRule(rowButton(userId, kMicName), microphoneValue(status));
}

void RosterDialog::onPenAuthChanged(const QString &userId, bool auth)
{
    // A user who has no row, or a row without the button, is passed over.
    if (DStateButton *button = rowButton(userId, kPenName))
        button->setState(auth ? 1 : 0);
}

void RosterDialog::onShowPenAuth(bool show)
{
    for (int row = 0; row < m_list->rowCount(); ++row) {
        if (auto *pen = rowChild<DStateButton>(m_list, row, kUserColumn, kPenName))
            pen->setVisible(show);
    }
}

void RosterDialog::onStageNumChanged(const std::set<QString> &userIds)
{
    for (const QString &userId : userIds) {
        setCount(m_list, findRow(m_list, userId), kStageCountColumn,
                 StageManager::instance()->userStageNum(userId));
    }
    // Called once after the whole set, not for each user.
    countsChanged();
}

void RosterDialog::slotitemEntered(QTableWidgetItem *)
{
    // The entered item is not used; updateHover finds the hovered row by itself.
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
    // Off for three seconds, so that hurried clicks do not give everybody several trophies. It is
    // disabled before the award is given, and the timer lapses if the dialog is destroyed.
    m_trophyAll->setEnabled(false);
    QTimer::singleShot(kTrophyAllPauseMs, this, [this] { m_trophyAll->setEnabled(true); });
    AwardManager::instance()->addAllUserCup();
}

void RosterDialog::on_btn_auto_scroll_clicked(bool checked)
{
    // The choice goes two ways: to the running rotation at once, and into the local settings, from
    // which the constructor shows it next time.
    UserVideoManager::instance()->setAutoPolling(checked, m_interval->currentIndex());
    LocalSetting::instance()->setAutomaticrotation(checked);
    EventTracting::sendClientcommonEvent(QStringLiteral("Automaticrotation"),
                                         QStringLiteral("states=%1").arg(checked ? 1 : 0));
}

void RosterDialog::on_combo_interval_currentIndexChanged(int index)
{
    // Passes the box's state along, so choosing an interval while rotation is off does not switch
    // it on.
    UserVideoManager::instance()->setAutoPolling(m_autoScroll->isChecked(), index);
    LocalSetting::instance()->setMaticrotationInterval(index);
}

// State 1 asks to bring the student on, -1 is ignored, and other values take the student off
// without further checks. Going on is tested in order: free place, known member, suitable
// platform. Each refusal sets the button back to 0, so that it does not show a student as on who
// is not.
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
    // The student asked for is not counted yet, so an equal count is already full: with a limit of
    // 6, five on leaves room and six does not.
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
    // A click on a row only checks that the row carries a user id, and logs when it does not.
    if (userIdOfRow(m_list, index.row()).isEmpty())
        qWarning() << "userId empty:" << index.row();
}

// Each sortable column remembers its own direction. A click flips it, records the column and arrow
// for sortAgain, and sorts; with reverse false the remembered direction is used again. Two clicks
// on the same heading therefore bring back the first order. Other columns' arrows and directions
// are left alone.
void RosterDialog::slotHeaderClicked(int index, QLabel *sequenceLabel, bool reverse)
{
    if (index < kTrophyColumn || index > kStageCountColumn)
        return;
    if (reverse) {
        m_sortOrders[index] = !m_sortOrders[index];
        m_sortColumn = index;
        m_sortLabel = sequenceLabel;
    }
    // The arrow may be null; the rows are sorted all the same.
    if (sequenceLabel) {
        sequenceLabel->setPixmap(
            QPixmap(QLatin1String(m_sortOrders[index] ? kArrowDown : kArrowUp)));
    }
    sortRows(m_list, index, m_sortOrders[index]);
}

bool RosterDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only observes the event. Whether it is swallowed is left to TDialog, so following the
    // pointer takes no clicks from the list or its cells.
    followPointer(event);
    return TDialog::eventFilter(watched, event);
}

bool RosterDialog::hittstTitlebar(const QPoint &pos)
{
    // The top strip counts over its whole width, lower edge included: at a scale of 1, y = 44 is
    // inside and 45 is not.
    return pos.y() <= px(kDragStripHeight);
}

// Tells the delegate first, then moves the perform widget from the old row to the new one. Hiding
// comes before showing, so it stays visible if both are the same row.
void RosterDialog::hoverMoved(const QModelIndex &index, int previousRow)
{
    emit hoverIndexChanged(index);
    if (auto *perform = rowChild<QWidget>(m_list, previousRow, kUserColumn, kPerformWidget))
        perform->hide();
    // An invalid index means that the pointer is on no row; -1 stands for that.
    const int row = index.isValid() ? index.row() : -1;
    if (auto *perform = rowChild<QWidget>(m_list, row, kUserColumn, kPerformWidget))
        perform->show();
}

// Goes through all rows instead of the last hovered one, because a row may have moved since. Only
// the row at the delegate's hover index shows its perform widget; without a hover, -1 matches no
// row and all are hidden.
void RosterDialog::countsChanged()
{
    const QModelIndex hover = m_delegate->hoverIndex();
    const int hoverRow = hover.isValid() ? hover.row() : -1;
    for (int row = 0; row < m_list->rowCount(); ++row) {
        if (auto *perform = rowChild<QWidget>(m_list, row, kUserColumn, kPerformWidget))
            perform->setVisible(row == hoverRow);
    }
}
