/*
 * Builds a grid of buttons for one member and turns clicks into calls on the room's managers.
 * State runs two ways: the setters only put a known state on a button, while the click slots take
 * the old state, work out the next with toggled(), show it at once and pass it on for m_userId.
 * Clicks on the grid are also written to the click report once they are acted on. setUserId() has
 * to come before the first click, since the requests name that member. The second row is laid out
 * anew whenever one of its buttons is shown or hidden.
 */
#include "Forms/Seat/usercontrolwidget.h"

#include "BaseWidgets/dstatebutton.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/floatlayout.h"
#include "app/Controls/formhelpers.h"
#include "app/Controls/toastplacement.h"
#include "app/Util/commonhelper.h"
#include "app/Util/iscreenlayer.h"
#include "app/Util/windowsmanager.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/awardmanager.h"
#include "roomcore/eventtracting.h"
#include "roomcore/goonmanager.h"
#include "roomcore/membermanager.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/stagemanager.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/teachercoursewaremanager.h"
#include "roomcore/usermanager.h"
#include "stavelog/stavelog.h"

#include <QDebug>
#include <QGridLayout>
#include <QJsonObject>
#include <QPushButton>

namespace {

const char kImages[] = ":/seat/res/default/seat/";

QString image(const char *name)
{
    return QLatin1String(kImages) + QLatin1String(name);
}

// One state of a button: its normal and hover pictures (none: the state's normal one) and
// its tooltip (none: no tooltip).
struct StateLook
{
    // The same number that the setters pass to setState() and the click slots receive.
    int state;
    const char *normal;
    const char *hover;
    const char *tooltip;
};

DStateButton *stateButton(QWidget *parent, const char *name, std::initializer_list<StateLook> looks,
                          int start)
{
    auto *button = named(new DStateButton(parent), name);
    button->setFixedSize(px(36), px(36));
    for (const StateLook &look : looks) {
        button->setStateBgNormalImage(look.state, image(look.normal));
        if (look.hover)
            button->setStateBgHoverImage(look.state, image(look.hover));
        if (look.tooltip)
            button->setStateTooltip(look.state, UserControlWidget::tr(look.tooltip));
    }
    // Set last, when the pictures and tooltips of all the states are in place.
    button->setState(start);
    return button;
}

// 0 becomes 1 and 1 becomes 0; the error state (-1) stays.
int toggled(int state)
{
    if (state == 0)
        return 1;
    if (state == 1)
        return 0;
    return state;
}

// Here 1 means on stage, the reverse of the stage button, whose 1 means not on stage.
int stageStatus(const QString &userId)
{
    return StageManager::instance()->isUserStageUp(userId) ? 1 : 0;
}

} // namespace

UserControlWidget::UserControlWidget(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *layout = new FloatLayout(this);
    m_bar = named(new QWidget(this), "contron_bar");
    m_bar->setAttribute(Qt::WA_StyledBackground);
    layout->addWidget(m_bar);
    // A child of the layer and not of the bar, so hideBar() does not take it away.
    m_stepDown = named(new QPushButton(this), "btn_down");
    m_stepDown->setFixedSize(px(24), px(24));
    m_stepDown->setToolTip(tr("step down"));
    m_stepDown->hide();
    layout->addWidget(m_stepDown, Qt::AlignTop | Qt::AlignRight, QMargins(0, px(10), px(10), 0));

    m_grid = new QGridLayout(m_bar);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setVerticalSpacing(px(10));
    // Rows 0 and 3 hold no buttons: their stretch takes up the spare height and keeps the button
    // rows in the middle.
    for (int row = 0; row <= 3; ++row)
        m_grid->setRowStretch(row, 1);

    m_mic = stateButton(m_bar, "btn_mic",
                        { { 1, "ic_voice_normal.png", "ic_voice_hover.png", "Mute" },
                          { 0, "ic_mute_normal.png", "ic_mute_hover.png", "UnMute" },
                          { -1, "ic_voice_disabled.png", nullptr, "Error" } },
                        0);
    m_camera = stateButton(
        m_bar, "btn_camera",
        { { 1, "ic_video_normal.png", "ic_video_hover.png", "CloseCamera" },
          { 0, "ic_Banned video_normal.png", "ic_Banned video_hover.png", "OpenCamera" },
          { -1, "ic_video_disabled.png", nullptr, "Error" } },
        0);
    auto *addCup = named(new QPushButton(m_bar), "btn_add_cup");
    addCup->setFixedSize(px(36), px(36));
    addCup->setToolTip(tr("AddCup"));
    m_visible
        = stateButton(m_bar, "btn_visible",
                      { { 1, "ic_invisible_normal.png", "ic_invisible_hover.png", nullptr },
                        { 0, "ic_invisible_normal-1.png", "ic_invisible_hover-1.png", nullptr } },
                      1);
    m_auth = stateButton(m_bar, "btn_auth",
                         { { 1, "auth_normal.png", "auth_hover.png", "CancelAuth" },
                           { 0, "auth_no_normal.png", "auth_no_hover.png", "Auth" } },
                         0);
    m_stage = stateButton(
        m_bar, "btn_stage",
        { { 1, "ic_on_stage.png", "ic_on_stage_hover.png", "Stage" },
          { 0, "ic_on_stage_down.png", "ic_on_stage_down_hover.png", "CancelStage" } },
        1);
    // Agrees with m_stageShown, which starts false; setStageVisible() changes the two together.
    m_stage->hide();
    m_pen = stateButton(m_bar, "btn_pen",
                        { { 1, "ic_brush_normal.png", "ic_brush_hover.png", "CancelPen" },
                          { 0, "ic_brush_forbidden.png", "ic_brush_forbidden.png", "Pen" },
                          { -1, "ic_brush_disable.png", nullptr, "InvalidPen" } },
                        0);
    m_pen->hide();
    m_grid->addWidget(m_mic, 1, 0);
    m_grid->addWidget(m_camera, 1, 1);
    m_grid->addWidget(addCup, 1, 2);
    m_grid->addWidget(m_visible, 1, 3);
    m_grid->addWidget(m_auth, 2, 0);
    m_grid->addWidget(m_stage, 2, 1);
    m_grid->addWidget(m_pen, 2, 2);
    relayoutSecondRow();
    setStyleSheet(
        scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/widget/UserControlWidget"))));

    connect(m_mic, &DStateButton::stateClicked, this, &UserControlWidget::onMicClicked);
    connect(m_camera, &DStateButton::stateClicked, this, &UserControlWidget::onCameraClicked);
    connect(m_auth, &DStateButton::stateClicked, this, &UserControlWidget::onAuthClicked);
    connect(m_stage, &DStateButton::stateClicked, this, &UserControlWidget::onStageClicked);
    connect(m_visible, &DStateButton::stateClicked, this, &UserControlWidget::onVisibleClicked);
    connect(m_pen, &DStateButton::stateClicked, this, &UserControlWidget::onPenClicked);
    connect(m_stepDown, &QPushButton::clicked, this, &UserControlWidget::onDownStageClicked);
    connect(addCup, &QPushButton::clicked, this, &UserControlWidget::onAddCupClicked);
}

// Values below -1 are passed over, so (1, -2) turns the microphone on and leaves the camera button
// alone. The camera goes through setCameraState(), which makes -1 show as off, whereas a
// microphone at -1 shows the error.
void UserControlWidget::setDeviceStates(int microphone, int camera)
{
    if (microphone >= -1)
        m_mic->setState(microphone);
    if (camera >= -1)
        setCameraState(camera);
}

void UserControlWidget::setMicState(int state)
{
    m_mic->setState(state);
}

// The class keeps a camera as 1 on or -1 off (its member's own switch, or the teacher's
// word): the button shows on or off, and a click switches it to the other.
void UserControlWidget::setCameraState(int state)
{
    m_camera->setState(state == 1 ? 1 : 0);
}

void UserControlWidget::setAuthState(bool auth)
{
    m_auth->setState(auth ? 1 : 0);
}

void UserControlWidget::setPenState(int state)
{
    m_pen->setState(state);
}

// Takes the button's own sense, 1 for not on stage; a value from stageStatus() would show the
// opposite.
void UserControlWidget::setStageState(int state)
{
    m_stage->setState(state);
}

void UserControlWidget::setVisibleState(int state)
{
    m_visible->setState(state);
}

void UserControlWidget::setStepDownVisible(bool visible)
{
    m_onStage = visible;
    m_stepDown->setVisible(visible);
}

// The flag is kept because isVisible() is also false while the layer or a parent of it is hidden,
// and the columns have to be right before the layer is shown.
void UserControlWidget::setAuthVisible(bool visible)
{
    m_authShown = visible;
    m_auth->setVisible(visible);
    relayoutSecondRow();
}

void UserControlWidget::setStageVisible(bool visible)
{
    m_stageShown = visible;
    m_stage->setVisible(visible);
    relayoutSecondRow();
}

void UserControlWidget::setPenVisible(bool visible)
{
    m_penShown = visible;
    m_pen->setVisible(visible);
    relayoutSecondRow();
}

// No method here shows the bar again.
void UserControlWidget::hideBar()
{
    m_bar->hide();
}

// The shown buttons of the second row stand from the left without gaps.
void UserControlWidget::relayoutSecondRow()
{
    // Without a button to show, row 2 gives up its stretch and the first row stands alone in the
    // middle.
    m_grid->setRowStretch(2, m_authShown || m_stageShown || m_penShown ? 1 : 0);
    // removeWidget() only frees the cell: the button keeps its parent and its visibility.
    m_grid->removeWidget(m_stage);
    m_grid->removeWidget(m_pen);
    m_grid->addWidget(m_stage, 2, m_authShown ? 1 : 0);
    // The pen's column is the number of shown buttons before it: 2 after auth and stage, 1 after
    // auth alone, 0 by itself. A hidden stage button may share the pen's cell, since the grid
    // skips hidden widgets.
    m_grid->addWidget(m_pen, 2, (m_authShown ? 1 : 0) + (m_stageShown ? 1 : 0));
}

// The member's stage status is asked afresh for each event, so it tells where the member is at
// that moment.
void UserControlWidget::sendEvent(const char *event, int deviceStatus) const
{
    EventTracting::sendEvent(QLatin1String(event), deviceStatus, m_userId, stageStatus(m_userId), 0,
                             QString());
}

void UserControlWidget::reportClick(const QString &event, const QString &buttonName) const
{
    const QJsonObject report {
        { QStringLiteral("button_name"), buttonName },
        { QStringLiteral("page_name"),
          m_inMainSeat ? QStringLiteral("视频窗口") : QStringLiteral("监控屏") },
    };
    Stavelog::instance()->report(event, jsonToString(report));
}

// A microphone in the error state (-1) stays -1 on a click, and the click still sends -1
// to Roomcore: the member's client hears the teacher ask about the failed device, and the
// button keeps showing the error until the member reports the device again.
void UserControlWidget::onMicClicked(int state)
{
    RoomStatusManager *status = RoomStatusManager::instance();
    // While tutoring, only the tutored student's microphone can be switched. Returning before
    // setState() leaves the button as it was, and nothing is sent.
    if (status->isTutoring() && !status->isTutorStudent(m_userId)) {
        showToast(tr("In Tutor Mode Can't control other user's mic"));
        return;
    }
    const int next = toggled(state);
    m_mic->setState(next);
    // An error state is reported as 0 here, while the manager calls below get the -1 itself.
    sendEvent("LiveOpSingleAudio", next == 1 ? 1 : 0);
    MemberManager *members = MemberManager::instance();
    // The tutored student's microphone has a call of its own; sending it through
    // updateMicrophone() would treat that student like the rest of the class.
    if (status->isTutorStudent(m_userId))
        members->updatePrivateMicrophone(m_userId, next);
    else
        members->updateMicrophone(m_userId, next);
    members->notifyStuShowMicToast(m_userId, next);
    reportClick(QStringLiteral("麦克风点击"), QStringLiteral("麦克风"));
}

// setCameraState() shows only 0 or 1, so a click switches between those two and needs no error
// case. Tutoring does not limit the camera as it does the microphone.
void UserControlWidget::onCameraClicked(int state)
{
    const int next = toggled(state);
    m_camera->setState(next);
    sendEvent("LiveOpSingleVideo", next == 1 ? 1 : 0);
    MemberManager *members = MemberManager::instance();
    members->updateCamera(m_userId, next);
    members->notifyStuShowCameraToast(m_userId, next);
    reportClick(QStringLiteral("视频点击"), QStringLiteral("视频"));
}

// The manager takes a yes or no, so the new state is handed on as next == 1.
void UserControlWidget::onAuthClicked(int state)
{
    const int next = toggled(state);
    m_auth->setState(next);
    sendEvent("LiveGoAuthorize", next == 1 ? 1 : 0);
    TeacherCoursewareManager::instance()->setUserAuth(m_userId, next == 1);
    reportClick(QStringLiteral("授权点击"), QStringLiteral("授权"));
}

// State 1 means not on stage, so a click on 1 gives 0 and asks for the member to go up, and a
// click on 0 gives 1 and asks for the step down. At any other state neither branch runs and
// nothing is sent.
void UserControlWidget::onStageClicked(int state)
{
    const int next = toggled(state);
    m_stage->setState(next);
    if (next == 1) {
        StageManager::instance()->userStageDown(m_userId);
        reportClick(QStringLiteral("上台点击"), QStringLiteral("下台"));
    } else if (next == 0) {
        UserVideoManager::instance()->onForceUpStage(m_userId);
        reportClick(QStringLiteral("上台点击"), QStringLiteral("上台"));
    }
}

// Unlike onStageClicked(), this asks no manager: it only names the member to whoever listens.
void UserControlWidget::onDownStageClicked()
{
    emit sigDownStage(m_userId);
}

void UserControlWidget::onVisibleClicked(int state)
{
    const int next = toggled(state);
    m_visible->setState(next);
    const int max = UserManager::instance()->getMaxGoonCount();
    // The limit counts only when a member is to be shown; hiding one is possible at any count.
    // With max 6 and 6 already shown, a click on 0 gives next = 1, and 6 >= 6 refuses it with a
    // toast.
    if (next == 1 && MemberManager::instance()->getGoOnStudentCount() >= max) {
        // Over the board while no screen is shared (the share's layer otherwise).
        IScreenLayer *share = WindowsManager::instance()->screenLayer();
        QWidget *over = share ? share->widget() : nullptr;
        showToast(tr("Only %1 person can be displayed at most").arg(max), over, true);
        // Takes back the state set before the check, so that the button does not claim a place the
        // member did not get.
        m_visible->setState(0);
        return;
    }
    sendEvent("LiveOpSingleVisible", 0);
    GoOnManager::instance()->setUserGoOn(m_userId, next == 1, true);
    reportClick(QStringLiteral("可见点击"), QStringLiteral("可见"));
}

void UserControlWidget::onAddCupClicked()
{
    // While this flag is set the click is dropped whole: no event, no award and no report.
    if (AwardManager::instance()->suppressCupEffect) {
        qWarning() << "onAddCupClicked canceled when showing all cups";
        return;
    }
    // Calls EventTracting directly because this event carries fixed numbers, where the sendEvent()
    // helper would put in the member's stage status.
    EventTracting::sendEvent(QStringLiteral("LiveTrophy"), 2, m_userId, 0, 2, QString());
    AwardManager::instance()->addUserCup(m_userId, true);
    reportClick(QStringLiteral("发奖杯点击"), QStringLiteral("奖杯"));
}

void UserControlWidget::onPenClicked(int state)
{
    TeacherBoardManager *board = TeacherBoardManager::instance();
    // Without a pen (-1) there is nothing to switch, and a new pen is refused once the board says
    // its limit is passed. Taking a pen back (state 1) skips that check, so a place can still be
    // freed at the limit.
    if (state == -1 || (state == 0 && board->isOutOfAuthLimite()))
        return;
    const int next = toggled(state);
    m_pen->setState(next);
    board->setPPTAuthUser(m_userId, next == 1);
    // One text serves as both the event and the button name, and it tells granting from taking
    // back.
    const QString name = next == 1 ? QStringLiteral("授权画笔") : QStringLiteral("取消授权画笔");
    reportClick(name, name);
}
