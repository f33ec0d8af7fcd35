/*
 * Stacks the layers of a seat tile and passes each change of the member on to the layers that show
 * it, mostly the video, the status strip and the hover controls. setUserId() hands the id to the
 * layers and then calls refreshState(), which pulls the current device and raised-hand state;
 * after that the on...Changed slots keep the tile up to date one change at a time. m_videoHidden
 * is the state shared most widely: while it is set, the placeholder stands in for the member and a
 * raised hand is not shown. Teacher and student clients differ in how they show a new cup count.
 */
#include "Forms/Seat/userwidget.h"

#include "Forms/Seat/awardeffect.h"
#include "Forms/Seat/userbgwidget.h"
#include "Forms/Seat/usercontrolwidget.h"
#include "Forms/Seat/userplustrophywidget.h"
#include "Forms/Seat/userselectedwidget.h"
#include "Forms/Seat/userstatuswidget.h"
#include "Forms/Seat/uservideowidget.h"
#include "Forms/Seat/userwidgetlayout.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/awardmanager.h"
#include "roomcore/device.h"
#include "roomcore/eventtracting.h"
#include "roomcore/handupmanager.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomconstants.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/stagemanager.h"
#include "roomcore/user.h"
#include "roomcore/usermanager.h"

#include <QBitmap>
#include <QCursor>
#include <QDebug>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {

double dpiFactor()
{
    const double factor = DpiUtil::factor();
    return factor > 0 ? factor : 1.0;
}

bool isTeacherClient()
{
    return UserManager::isTeacherRole();
}

} // namespace

// Pixels set to color1 stay visible and those left at color0 are cut away. The mask is fixed to
// the current size, so it has to be set again after a resize. Without a widget, or with an empty
// one, nothing happens.
void setRoundedMask(QWidget *widget)
{
    if (!widget || widget->width() <= 0 || widget->height() <= 0)
        return;
    const qreal radius = 14 * dpiFactor();
    QBitmap mask(widget->size());
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(QRect(QPoint(0, 0), widget->size()), radius, radius);
    // The painter has to let go of the bitmap before it is used as the mask.
    painter.end();
    widget->setMask(mask);
}

UserWidget::UserWidget(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::SubWindow);
    // Move events then arrive without a pressed button, which the teacher's client alone asks for.
    if (isTeacherClient())
        setMouseTracking(true);
    const double factor = dpiFactor();
    m_placeholder = new UserBgWidget(this);
    m_placeholder->hide();
    m_video = new UserVideoWidget(this);
    m_status = new UserStatusWidget(this);
    m_trophy = new UserPlusTrophyWidget(this);
    m_handupLabel = new QLabel(this);
    m_handupLabel->setObjectName(QStringLiteral("handup"));
    m_handupLabel->setFixedSize(int(48 * factor), int(48 * factor));
    m_handupMovie = new QMovie(QStringLiteral(":/seat/res/default/seat/handup.gif"), QByteArray(),
                               m_handupLabel);
    m_handupMovie->setScaledSize(m_handupLabel->size());
    m_handupLabel->setMovie(m_handupMovie);
    m_handupLabel->hide();
    m_handupFrame = new UserSelectedWidget(this, QColor(0xEF, 0x90, 0x35), 4);
    m_handupFrame->hide();
    m_authBadge = new QLabel(this);
    m_authBadge->setObjectName(QStringLiteral("auth_badge"));
    m_authBadge->setFixedSize(int(30 * factor), int(30 * factor));
    m_authBadge->setStyleSheet(
        QStringLiteral("border-image:url(:/seat/res/default/seat/auth_icon.png);"));
    m_authBadge->hide();
    m_control = new UserControlWidget(this);
    m_control->hide();

    m_layout = new UserWidgetLayout(this);
    m_layout->addLayer(m_video, Qt::Alignment(), true);
    m_layout->addLayer(m_placeholder, Qt::Alignment(), true);
    m_layout->addLayer(m_trophy, Qt::Alignment(), true);
    m_layout->addLayer(m_authBadge, Qt::AlignTop | Qt::AlignLeft, false, 8, 8, false, true);
    m_layout->addLayer(m_status, Qt::AlignBottom, true, 10, 10);
    m_layout->addLayer(m_handupLabel, Qt::AlignTop | Qt::AlignRight, false, 2, 2);
    m_layout->addLayer(m_handupFrame, Qt::Alignment(), true);
    m_layout->addLayer(m_control, Qt::Alignment(), true);

    connect(m_control, &UserControlWidget::sigDownStage, this, &UserWidget::sigDownStage);
    // The count in the strip changes only once the animation has ended. It is read from m_cups at
    // that moment, so several cups in quick succession end with the latest count.
    connect(m_trophy, &UserPlusTrophyWidget::sigTrophyFinished, this, [this] {
        m_trophy->hide();
        m_status->setCups(m_cups);
    });
    // Both layers start with the microphone shown as open, until refreshState() brings the real
    // device state.
    m_status->setMicStatus(1);
    m_control->setMicState(1);
}

UserWidget::~UserWidget() = default;

void UserWidget::setUserId(const QString &userId)
{
    m_userId = userId;
    m_video->setUserId(userId);
    QString nameSource = userId;
    // The second camera is not a member of its own: it carries the teacher's nickname and has no
    // microphone icon, cup bar or control bar.
    if (userId == room::secondCameraUserId) {
        m_status->hideMicIcon();
        m_status->hideCupBar();
        m_control->hideBar();
        nameSource = UserManager::instance()->teacherId();
    }
    m_status->setName(MemberManagerBase::current()->getUser(nameSource).nickname);
    m_control->setUserId(userId);
    // The member starts at 1, so a tile of kind 0 must have it set before this call for the cup
    // bar to go.
    if (m_seatKind == 0)
        m_status->hideCupBar();
    refreshState();
}

void UserWidget::setStage(bool onStage)
{
    m_onStage = onStage;
    m_control->setStepDownVisible(onStage);
    if (onStage)
        createResizeHandles();
}

// The movie runs only while the label is visible, so hidden tiles spend no time on its frames.
void UserWidget::showHandup(bool handup)
{
    m_handupLabel->setVisible(handup);
    m_handupFrame->setVisible(handup);
    if (handup)
        m_handupMovie->start();
    else
        m_handupMovie->stop();
}

// Takes the whole state anew from the managers instead of relying on changes seen so far, which
// also makes it fit to call again at any time. A raised hand is shown only when the video is not
// hidden.
void UserWidget::refreshState()
{
    const Device device = MemberManagerBase::current()->getDevice(m_userId);
    m_status->setMicStatus(device.microphone);
    m_control->setMicState(device.microphone);
    m_control->setCameraState(device.camera);
    m_video->setCameraState(device.camera);
    const bool handup = HandupManager::instance()->isUserHandup(m_userId);
    showHandup(handup && !m_videoHidden);
    refreshAuth();
}

void UserWidget::refreshAuth()
{
    // Courseware authorisation is known from the changes this tile was told of.
    m_authBadge->setVisible(!m_videoHidden && (m_courseAuth || m_penAuth));
    // The control is given the courseware authorisation alone, whereas the badge lights up for
    // either kind.
    m_control->setAuthState(m_courseAuth);
    RoomStatusManager *status = RoomStatusManager::instance();
    m_control->setAuthVisible(status->isWeiQiMode() && !status->isChessMode());
}

// The flag has to be set before refreshAuth(), which reads it to take the badge away.
void UserWidget::hideVideo()
{
    qInfo().noquote() << "hideVideo userId:" << m_userId;
    m_videoHidden = true;
    m_video->hide();
    refreshAuth();
    m_status->hide();
    m_trophy->hide();
    showHandup(false);
    m_placeholder->show();
    hideControls();
}

// Clears the flag before refreshAuth(), so the badge can return if an authorisation is held. The
// raised hand is not restored here; refreshState() or onHandupChanged() does that.
void UserWidget::showVideo()
{
    qInfo().noquote() << "showVideo userId:" << m_userId;
    m_videoHidden = false;
    m_video->show();
    refreshAuth();
    m_status->show();
    m_placeholder->hide();
}

void UserWidget::startVideo()
{
    if (m_video)
        m_video->startVideo();
}

void UserWidget::stopVideo()
{
    if (m_video)
        m_video->stopVideo();
}

void UserWidget::removeUser()
{
    // Marked before the signal goes out, so that whatever runs in response already finds the tile
    // removed.
    m_removed = true;
    emit sigUserRemove(m_userId);
}

void UserWidget::setVisibleState(bool visible)
{
    m_control->setVisibleState(visible ? 1 : 0);
}

void UserWidget::onCameraChanged(int state)
{
    m_video->setCameraState(state);
    m_control->setCameraState(state);
}

// On the teacher's client a visible tile plays the award effect over the video, and the strip
// shows the new count at once. On other clients the trophy animation runs and the strip follows
// when it ends.
void UserWidget::onCupChanged(int cups)
{
    if (!m_videoHidden && isVisible() && isTeacherClient()) {
        // While the suppress flag is set, the effect is left to the tile of the user's own id, so
        // it does not play on each member's tile.
        const bool allCups = AwardManager::instance()->suppressCupEffect;
        if (!allCups || m_userId == UserManager::instance()->userId()) {
            auto *effect = new AwardEffect(m_video, true, false);
            effect->showEffect();
            // The effect is a child of the video layer and may be gone before the three seconds
            // are up; the guarded pointer then reads as null. Passing the tile as context also
            // drops the timer call if the tile itself is destroyed first.
            QPointer<AwardEffect> guard(effect);
            QTimer::singleShot(3000, this, [guard] {
                if (guard)
                    guard->deleteLater();
            });
        }
    }
    // Stored before the animation starts, because the handler for its end reads the count from
    // here.
    m_cups = cups;
    if (isTeacherClient()) {
        m_status->setCups(cups);
    } else {
        m_trophy->show();
        m_trophy->play();
    }
}

void UserWidget::hideControls()
{
    m_control->hide();
    m_video->update();
}

void UserWidget::showControls()
{
    m_control->show();
}

void UserWidget::onAudioLevelChanged(int level)
{
    m_status->setAudioLevel(level);
}

// A change that arrives while the video is hidden is dropped; refreshState() asks the manager
// again later.
void UserWidget::onHandupChanged(bool handup)
{
    if (m_videoHidden)
        return;
    showHandup(handup);
}

void UserWidget::onMicrophoneChanged(int status)
{
    m_status->setMicStatus(status);
    m_control->setMicState(status);
}

void UserWidget::onForegroundChanged(int status)
{
    // Only 1 means foreground. The video layer then may paint frames; with any other value it
    // falls back to the avatar.
    m_foreground = status == 1;
    m_video->setForeground(m_foreground);
    // Resets an open microphone's icon to the quietest picture, so that no old level stays on
    // display; the strip ignores this when the microphone is not open.
    m_status->setAudioLevel(0);
    m_status->setForeground(m_foreground);
}

void UserWidget::onCameraMirrorChanged(int isMirror)
{
    m_video->setMirror(isMirror);
}

void UserWidget::onVideoStatusChanged(int status)
{
    m_video->setVideoStatus(status);
}

void UserWidget::onPencileChanged(int) { }

// Sets the count directly, with neither the award effect nor the trophy animation that
// onCupChanged() plays.
void UserWidget::onCupRestored(int cups)
{
    m_cups = cups;
    m_status->setCups(cups);
}

void UserWidget::onGoldCoinChanged(int) { }

void UserWidget::onUserAuthChanged(bool add)
{
    // The event is sent before the check for hidden video, so it is reported for a tile showing
    // its placeholder too.
    if (!isTeacherClient()) {
        EventTracting::sendEvent(QStringLiteral("LiveGoAuthorize"), add ? 1 : 0, m_userId,
                                 StageManager::instance()->isUserStageUp(m_userId) ? 1 : 0, 0,
                                 QString());
    }
    if (m_videoHidden)
        return;
    m_courseAuth = add;
    m_authBadge->setVisible(add || m_penAuth);
    m_control->setAuthState(add);
}

void UserWidget::onPenAuthChanged(int state)
{
    // Only state 1 counts as authorised for the badge, while the control receives the raw state.
    m_penAuth = state == 1;
    m_control->setPenState(state);
    m_authBadge->setVisible(m_courseAuth || m_penAuth);
}

void UserWidget::onUserStageChanged(bool stage)
{
    // The control is given the opposite sense: 0 for a member on stage and 1 for one who is not.
    m_control->setStageState(stage ? 0 : 1);
}

// Holds only until the next refreshAuth(), which works the visibility out again from the room's
// modes.
void UserWidget::showAuthStatus(bool show)
{
    m_control->setAuthVisible(show);
}

void UserWidget::showPenAuth(bool show)
{
    m_control->setPenVisible(show);
}
