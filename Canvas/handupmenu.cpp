/*
 * Shows the teacher who has a hand up, either as a short-lived tip for one student or as a table
 * of students that stays until closed. Room signals drive it: a raised hand goes to the tip or the
 * table depending on m_listOpen, while cup, microphone and stage changes are written into the
 * matching row, found by the user id stored on its button cell. Clicks go the other way, as a
 * microphone request to the room or a signal asking to bring the student on stage. The form behind
 * both views must exist before either is filled.
 */
#include "Canvas/handupmenu.h"

#include "BaseWidgets/dstatebutton.h"
#include "Canvas/handupmenuform.h"
#include "Canvas/menuframe.h"
#include "app/Controls/dpiutil.h"
#include "app/Global/windownames.h"
#include "app/Util/commonhelper.h"

#include "roomcore/awardmanager.h"
#include "roomcore/handupmanager.h"
#include "roomcore/localsetting.h"
#include "roomcore/membermanager.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/stagemanager.h"
#include "stavelog/stavelog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const char kSound[] = "qrc:/effec/res/default/effect/handup.mp3";
constexpr int kHideDelayMs = 2000;

enum Column { IconColumn = 0, NameColumn = 1, CupColumn = 2, ButtonColumn = 3 };

// Column widths round up, so a fractional scale does not cut a pixel off the content: 30 at factor
// 1.25 is 37.5 and becomes 38.
int roundUp(double value)
{
    return int(std::ceil(value));
}

} // namespace

HandUpMenu::HandUpMenu(QWidget *parent)
    : TWidget(parent)
{
    setObjectName(WindowName::HandUpMenu);
    setScaledFixedSize(252, 56);
    hide();

    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(kHideDelayMs);
    // The list may be opened while a tip's countdown is still running; the check keeps that old
    // countdown from hiding the list.
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        if (!m_listOpen)
            hide();
    });

    // For other roles nothing below is connected, so no room event can open the menu or build its
    // form.
    if (!RoomManagerBase::isTeacherRole())
        return;
    connect(HandupManager::instance(), &HandupManager::handupChanged, this,
            &HandUpMenu::onHandupChanged);
    connect(AwardManager::instance(), &AwardManager::cupChanged, this, &HandUpMenu::onCupChanged);
    connect(StageManager::instance(), &StageManager::stageUp, this,
            [this](const QString &userId) { onStageUp(userId); });
    connect(StageManager::instance(), &StageManager::stageDown, this, &HandUpMenu::onStageDown);
    connect(MemberManager::instance(), &MemberManagerBase::micChanged, this,
            &HandUpMenu::onMicChanged);
}

// Defined where HandUpMenuForm is a complete type, which the smart pointer holding it needs to
// delete it.
HandUpMenu::~HandUpMenu() = default;

// The tip, the table and the sheet are made when first shown: a teacher may never see
// them before the class ends, a student never does.  A row or the tip reads the room as it
// is when shown, so what the room said before is not lost.
HandUpMenuForm &HandUpMenu::form()
{
    if (m_form)
        return *m_form;
    m_form = std::make_unique<HandUpMenuForm>();
    m_form->setupUi(this);
    // The form's margins stay: room above the list for its shadow, none below.
    const QMargins margins = m_form->verticalLayout_2->contentsMargins();
    MenuFrame::apply(this, m_form->verticalLayout_2, m_form->frame, ":/qss/widget/HandupMenu");
    m_form->verticalLayout_2->setContentsMargins(margins);
    setScaledFixedSize(252, 56);
    m_tipMicrophone = m_form->tipMicrophone;
    connect(m_form->btn_close, &QPushButton::clicked, this, &HandUpMenu::onCloseClicked);
    connect(m_form->btn_stage, &QPushButton::clicked, this, &HandUpMenu::onTipStageClicked);
    // One connection serves all tips: the user is not captured but read from the button's userId
    // property at the click, and showTip rewrites that property for each student.
    connect(m_tipMicrophone, &DStateButton::stateClicked, this,
            [this](int state) { onMicClicked(m_tipMicrophone, state); });
    return *m_form;
}

// Switches from the tip, if one is up, to the table. form() has to come first, because refreshList
// uses m_form without a check; m_listOpen becomes true only here, so onHandupChanged can rely on
// the form whenever the list is open.
void HandUpMenu::showList()
{
    HandUpMenuForm &widgets = form();
    m_listOpen = true;
    widgets.frame->show();
    widgets.area_tip->hide();
    // Taken anew at each opening. While the list is open, onHandupChanged adds to this copy but
    // removes nothing from it.
    m_handUpList = HandupManager::instance()->handUpUsers();
    refreshList();
    show();
}

// Hides the menu silently; only the close button, through onCloseClicked, also emits sigClosed.
void HandUpMenu::closeMenu()
{
    m_listOpen = false;
    hide();
}

void HandUpMenu::onCloseClicked()
{
    closeMenu();
    emit sigClosed();
}

// Rebuilds the whole table from m_handUpList, or shows the title in its place when the list is
// empty. Each row reads its cups, devices and stage state afresh, so changes made to single cells
// in between are not lost.
void HandUpMenu::refreshList()
{
    QTableWidget *table = m_form->handup_students;
    if (m_handUpList.isEmpty()) {
        table->setRowCount(0);
        table->hide();
        m_form->l_title->show();
        setScaledFixedHeight(60);
        return;
    }
    const double f = DpiUtil::factor();
    const bool screenShare = RoomStatusManager::instance()->isScreenShareMode();
    table->setColumnWidth(IconColumn, roundUp(30 * f));
    table->setColumnWidth(NameColumn, screenShare ? roundUp(30 * f + 46) : roundUp(46 * f));
    table->setColumnWidth(CupColumn, roundUp(70 * f));
    // Screen sharing hides the stage button (see addRow), so the column needs room for one button
    // only: at factor 1.5, 45 pixels instead of 90.
    table->setColumnWidth(ButtonColumn, screenShare ? roundUp(30 * f) : roundUp(60 * f));
    m_form->l_title->hide();
    table->show();
    table->clearContents();
    // Dropping the rows also deletes their cell widgets, so a pointer got from rowWidget must not
    // be kept across a refresh.
    table->setRowCount(0);
    for (const auto &hand : qAsConst(m_handUpList))
        addRow(hand.first);
    // The factor is already multiplied in, hence the plain setFixedHeight. Three rows at factor
    // 1.5 give (3 * 30 + 56) * 1.5 = 219 pixels.
    setFixedHeight(int((table->rowCount() * 30 + 56) * f));
}

// Appends one row for the user. The table takes ownership of the cell widgets and the item, which
// is why they are created without a parent.
void HandUpMenu::addRow(const QString &userId)
{
    const double f = DpiUtil::factor();
    QTableWidget *table = m_form->handup_students;
    const int row = table->rowCount();
    table->insertRow(row);
    table->setRowHeight(row, int(30 * f));

    auto *icon = new QLabel;
    icon->setObjectName(QStringLiteral("hand_up_icon"));
    // Enabled means the hand is still up. A student who lowered it stays in the list, so a rebuild
    // has to ask again to keep the icon grey.
    icon->setEnabled(HandupManager::instance()->isUserHandup(userId));
    table->setCellWidget(row, IconColumn, icon);

    auto *name = new QTableWidgetItem(MemberManagerBase::current()->getUser(userId).nickname);
    QFont font = name->font();
    font.setPixelSize(int(std::floor(12 * f)));
    name->setFont(font);
    name->setForeground(Qt::white);
    table->setItem(row, NameColumn, name);

    auto *cups = new QWidget;
    cups->setObjectName(QStringLiteral("cup_bar"));
    auto *cupLayout = new QHBoxLayout(cups);
    auto *trophy = new QLabel(cups);
    trophy->setObjectName(QStringLiteral("label_trophy"));
    trophy->setFixedSize(int(14 * f), int(14 * f));
    auto *count
        = new QLabel(QStringLiteral("x%1").arg(AwardManager::instance()->getUserCup(userId)), cups);
    // onCupChanged finds the label by this name; change both together.
    count->setObjectName(QStringLiteral("trophy_num"));
    cupLayout->addWidget(trophy);
    cupLayout->addWidget(count);
    table->setCellWidget(row, CupColumn, cups);

    auto *buttons = new QWidget;
    // The id on the cell itself identifies the row for rowOfUser; the buttons carry their own copy
    // for the click handlers.
    buttons->setProperty("userId", userId);
    auto *buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setAlignment(Qt::AlignRight | Qt::AlignHCenter);
    auto *microphone = new DStateButton(buttons);
    HandUpMenuForm::setupMicrophoneButton(microphone);
    microphone->setFixedSize(int(26 * f), int(26 * f));
    microphone->setProperty("userId", userId);
    microphone->setState(MemberManagerBase::current()->getDevice(userId).microphone);
    // Capturing the raw pointer holds because the button is also the sender: when the row is
    // deleted, the connection goes with it.
    connect(microphone, &DStateButton::stateClicked, this,
            [this, microphone](int state) { onMicClicked(microphone, state); });
    auto *stage = new QPushButton(buttons);
    // onStageUp and onStageDown look the button up by this name.
    stage->setObjectName(QStringLiteral("hand_up_btn"));
    stage->setFixedSize(int(26 * f), int(26 * f));
    stage->setProperty("userId", userId);
    stage->setCursor(Qt::PointingHandCursor);
    stage->setEnabled(!StageManager::instance()->isUserStageUp(userId));
    stage->setVisible(!RoomStatusManager::instance()->isScreenShareMode());
    connect(stage, &QPushButton::clicked, this, [this, stage] { onStageClicked(stage); });
    buttonLayout->addWidget(microphone);
    buttonLayout->addWidget(stage);
    table->setCellWidget(row, ButtonColumn, buttons);
}

// Searches the table instead of remembering row numbers, which a rebuild may change. Gives -1 when
// the form was never made or the user has no row.
int HandUpMenu::rowOfUser(const QString &userId) const
{
    if (!m_form)
        return -1;
    const QTableWidget *table = m_form->handup_students;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QWidget *cell = table->cellWidget(row, ButtonColumn);
        if (cell && cell->property("userId").toString() == userId)
            return row;
    }
    return -1;
}

// Accepts the -1 of rowOfUser and turns it into null, so callers can chain the two and test only
// the result.
QWidget *HandUpMenu::rowWidget(int row, int column) const
{
    return row < 0 || !m_form ? nullptr : m_form->handup_students->cellWidget(row, column);
}

// A lowered hand only greys the icon; it neither shortens the list nor hides a tip already on the
// screen. A raised hand plays the sound if that is switched on, then reaches the tip when the list
// is closed, or the table when it is open.
void HandUpMenu::onHandupChanged(const QString &userId, bool up)
{
    if (!up) {
        // The row stays where it is, greyed.
        if (QWidget *icon = rowWidget(rowOfUser(userId), IconColumn))
            icon->setEnabled(false);
        return;
    }
    if (LocalSetting::instance()->isHandupSound())
        playSound();
    if (!m_listOpen) {
        showTip(userId);
        return;
    }
    // A student who lowers and raises a hand again is still in the list and must not get a second
    // row; the refresh alone lights the icon again. Of each pair only the id is used in this
    // class, so 0 will do for the other value.
    const bool listed = std::any_of(m_handUpList.cbegin(), m_handUpList.cend(),
                                    [&userId](const auto &hand) { return hand.first == userId; });
    if (!listed)
        m_handUpList.append({ userId, 0 });
    refreshList();
}

// Shows one student at a time: a newer hand replaces the tip before it. With tips switched off
// nothing changes, and the form is not even built.
void HandUpMenu::showTip(const QString &userId)
{
    if (!LocalSetting::instance()->isHandupTip())
        return;
    HandUpMenuForm &widgets = form();
    m_tipUserId = userId;
    widgets.frame->hide();
    widgets.area_tip->show();
    widgets.l_name->setText(
        QStringLiteral("@%1").arg(MemberManagerBase::current()->getUser(userId).nickname));
    // Starting a running timer restarts it: if a second hand comes one second after the first, the
    // tip hides at three seconds, not two.
    m_hideTimer.start();
    m_tipMicrophone->setProperty("userId", userId);
    m_tipMicrophone->setState(MemberManagerBase::current()->getDevice(userId).microphone);
    widgets.btn_stage->setEnabled(!StageManager::instance()->isUserStageUp(userId));
    setScaledFixedHeight(48);
    show();
}

void HandUpMenu::playSound()
{
    // Without an audio device or a media back end the player only reports an error; the
    // menu goes on without the sound.
    if (!m_player) {
        m_player = new QMediaPlayer(this);
        m_player->setMedia(QUrl(QString::fromLatin1(kSound)));
        m_player->setVolume(30);
    }
    // Play has no effect on a sound already playing, so it is stopped first and each new hand is
    // heard from the start.
    m_player->stop();
    m_player->play();
}

void HandUpMenu::onTipStageClicked()
{
    // Disabled at once so that a second click cannot repeat the request; the next showTip sets it
    // again from the student's stage state.
    m_form->btn_stage->setEnabled(false);
    emit sigSetUserStageUp(m_tipUserId);
}

// Serves both the row buttons and the tip's. The button changes before the room has answered; for
// a row, onMicChanged later puts in whatever state the room reports.
void HandUpMenu::onMicClicked(DStateButton *button, int state)
{
    const QString userId = button->property("userId").toString();
    if (userId.isEmpty())
        return;
    // Speaking and muted swap; a failed microphone keeps its state, and the room is still
    // asked, so the student's client can try its device again.
    const int next = state == 0 ? 1 : state == 1 ? 0 : state;
    button->setState(next);
    MemberManager::instance()->updateMicrophone(userId, next);
}

// The button stays enabled after the request; onStageUp disables it once the student is reported
// on stage.
void HandUpMenu::onStageClicked(QWidget *button)
{
    const QString userId = button->property("userId").toString();
    if (userId.isEmpty())
        return;
    emit sigSetUserStageUp(userId);
    Stavelog::instance()->report(
        QStringLiteral("上台点击"),
        jsonToString({ { QStringLiteral("button_name"), QStringLiteral("上台") },
                       { QStringLiteral("page_name"), QStringLiteral("快速举手") } }));
}

// A user without a row is passed over, since a row made later reads the cup count itself.
void HandUpMenu::onCupChanged(const QString &userId, int cups)
{
    if (QWidget *cell = rowWidget(rowOfUser(userId), CupColumn)) {
        if (auto *count = cell->findChild<QLabel *>(QStringLiteral("trophy_num")))
            count->setText(QStringLiteral("x%1").arg(cups));
    }
}

void HandUpMenu::onMicChanged(const QString &userId, int state)
{
    if (QWidget *cell = rowWidget(rowOfUser(userId), ButtonColumn)) {
        if (auto *microphone = cell->findChild<DStateButton *>(QStringLiteral("btn_microphone")))
            microphone->setState(state);
    }
}

void HandUpMenu::onStageUp(const QString &userId)
{
    if (QWidget *cell = rowWidget(rowOfUser(userId), ButtonColumn)) {
        if (auto *stage = cell->findChild<QPushButton *>(QStringLiteral("hand_up_btn")))
            stage->setEnabled(false);
    }
}

void HandUpMenu::onStageDown(const QStringList &userIds)
{
    for (const QString &userId : userIds) {
        QWidget *cell = rowWidget(rowOfUser(userId), ButtonColumn);
        // One student without a row must not end the loop, as others in the same batch may be
        // listed.
        if (!cell)
            continue;
        if (auto *stage = cell->findChild<QPushButton *>(QStringLiteral("hand_up_btn")))
            stage->setEnabled(true);
    }
}

// The tip stays as long as the pointer rests on it, leaving time to use its buttons. An open list
// has no countdown to stop.
void HandUpMenu::enterEvent(QEvent *event)
{
    if (!m_listOpen)
        m_hideTimer.stop();
    TWidget::enterEvent(event);
}

void HandUpMenu::leaveEvent(QEvent *event)
{
    // The full two seconds run again from the moment the pointer leaves, however much had passed
    // before it came in.
    if (!m_listOpen)
        m_hideTimer.start();
    TWidget::leaveEvent(event);
}
