#include "managers/UserVideoManager/uservideomanager.h"

#include "Forms/Board/board.h"
#include "Forms/Seat/seatingwidget.h"
#include "roomcore/datacenter.h"
#include "roomcore/localsetting.h"
#include "roomcore/membermanager.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/stagemanager.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/user.h"
#include "roomcore/usermanager.h"

#include <QDebug>
#include <QRect>

namespace {

constexpr float kPageWidth = 1240.0f;
const char kSecondCameraUserId[] = "1daa55f0-96db-2375-f01f-d96e11fb8959";

RtcEngineBase *engine()
{
    return RtcEngineManager::instance()->engine();
}

QString ownUserId()
{
    return UserManager::instance()->userId();
}

} // namespace

UserVideoManager *UserVideoManager::instance()
{
    static UserVideoManager manager;
    return &manager;
}

UserVideoManager::UserVideoManager()
{
    // A preview class counts down from the moment the local user is in the classroom.
    connect(this, &UserVideoManager::sigJoinedClassroom, this, [this] {
        const auto model = DataCenter::instance()->getClassroomModel();
        if (auto *board = qobject_cast<Board *>(m_board.data()); board && model && model->preview)
            board->initPreview();
    });
}

void UserVideoManager::showAuthStatus(bool visible)
{
    m_authStatusShown = visible;
}

void UserVideoManager::showPenAuth(bool visible)
{
    m_penAuthShown = visible;
}

void UserVideoManager::resizeStageUsers()
{
    // Least form: no stage tiles are kept here yet.
}

// Least form: the stage tile keeps 260 x 195 page units at the drop point; the teacher's
// board keeps a 30-pixel band at its top.
void UserVideoManager::onStageUpNormalQuality(const QString &userId, const QPoint &p)
{
    const float zoom = boardZoom();
    const int band = UserManager::instance()->role() == 1 ? 30 : 0;
    const QRect rect(int(p.x() / zoom), int(qMax(0, p.y() - band) / zoom), 260, 195);
    StageManager::instance()->userStageUp(userId, rect, 0);
}

// Least form: moves the member's stage rectangle, keeping its size and quality.
void UserVideoManager::onMoveUser(const QString &userId, const QPoint &at)
{
    qInfo().noquote() << "onMoveUser userId:" << userId << " x:" << at.x() << " y : " << at.y();
    QRect rect;
    if (!StageManager::instance()->getUserRect(userId, rect))
        return;
    const float zoom = boardZoom();
    rect.moveTo(int(at.x() / zoom), int(at.y() / zoom));
    StageManager::instance()->userStageUp(
        userId, rect, StageManager::instance()->isUserHighQualityStageUp(userId));
}

void UserVideoManager::setBoard(QWidget *board)
{
    m_board = board;
}

float UserVideoManager::boardZoom() const
{
    return (m_board && m_board->width() > 0) ? m_board->width() / kPageWidth : 1.0f;
}

void UserVideoManager::setSeating(SeatingWidget *seating)
{
    m_seating = seating;
}

void UserVideoManager::initConnections()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
    MemberManagerBase *members = MemberManagerBase::current();
    m_connections << connect(members, &MemberManagerBase::memberAdd, this,
                             &UserVideoManager::onMemberAdd);
    m_connections << connect(members, &MemberManagerBase::memberRemove, this,
                             &UserVideoManager::onMemberRemove);
    // The teacher (or Roomcore on the teacher's word) changed this member's microphone.
    m_connections << connect(members, &MemberManagerBase::micChanged, this,
                             [](const QString &userId, int state) {
                                 RtcEngineBase *rtc = engine();
                                 // -1 reports a failed microphone: nothing to carry out.
                                 if (!rtc || userId != ownUserId() || state < 0)
                                     return;
                                 rtc->muteLocalAudio(state == 0);
                             });
    RtcEventListener *listener = RtcEngineManager::instance()->listener();
    m_connections << connect(listener, &RtcEventListener::sigLocalDeviceStateChanged, this,
                             &UserVideoManager::onLocalDeviceState);
    m_connections << connect(listener, &RtcEventListener::sigRealVideoAdd, this,
                             &UserVideoManager::onStreamAdd);
    if (RoomManagerBase::isTeacherRole())
        checkTeacherId(UserManager::instance()->teacherId());
}

void UserVideoManager::onLocalDeviceState(int kind, int state)
{
    if (kind != LocalSetting::Microphone)
        return;
    // A failed microphone (-1) is the engine's report, not a state to set in the room.
    if (state < 0) {
        qWarning() << "local microphone failed";
        return;
    }
    const QString userId = ownUserId();
    if (userId.isEmpty() || MemberManagerBase::current()->getDevice(userId).microphone == state)
        return;
    if (RoomManagerBase::isTeacherRole())
        MemberManager::instance()->updateMicrophone(userId, state);
    else
        StudentMemberManager::instance()->updateMicrophone(state);
}

void UserVideoManager::onMemberAdd(const User &user)
{
    if (user.isTeacher()) {
        checkTeacherId(user.userId);
        return;
    }
    emit sigStudentTotalNumber();
}

void UserVideoManager::onMemberRemove(const QString &userId)
{
    if (!MemberManagerBase::current()->getUser(userId).isTeacher())
        emit sigStudentTotalNumber();
}

void UserVideoManager::checkTeacherId(const QString &teacherId)
{
    if (!RoomManagerBase::isTeacherRole() || teacherId.isEmpty() || teacherId == ownUserId())
        return;
    qWarning().noquote() << "the server names another teacher:" << teacherId;
    emit sigNoLongerTeacher();
}

void UserVideoManager::onDragToSeatSuccess(const QString &userId)
{
    StageManager::instance()->userStageDown(userId);
}

void UserVideoManager::onForceUpStage(const QString &userId)
{
    QRect rect(10, 20, 400, 300);
    StageManager::instance()->getUserRect(userId, rect);
    StageManager::instance()->userStageUp(userId, rect, 0);
}

bool UserVideoManager::isHiddenByFocusMode(const QString &userId) const
{
    if (!m_focusMode || userId == ownUserId())
        return false;
    const User user = MemberManagerBase::current()->getUser(userId);
    return !user.isTeacher() && userId != QLatin1String(kSecondCameraUserId);
}

void UserVideoManager::onStreamAdd(const QString &userId)
{
    if (userId.isEmpty())
        return;
    MemberManagerBase::current()->addVideoUser(userId);
    if (isHiddenByFocusMode(userId))
        return;
    if (userId != ownUserId()) {
        if (RtcEngineBase *rtc = engine())
            rtc->subscribeVideo(userId, true);
    }
}

void UserVideoManager::refreshSubscriptions()
{
    RtcEngineBase *rtc = engine();
    if (!rtc)
        return;
    const QString self = ownUserId();
    for (const QString &userId : MemberManagerBase::current()->getAudioUsers()) {
        if (userId != self)
            rtc->subscribeAudio(userId, true);
    }
}

void UserVideoManager::startSelfVideo(bool mainCamera)
{
    const QString userId = mainCamera ? ownUserId() : QString::fromLatin1(kSecondCameraUserId);
    if (userId.isEmpty())
        return;
    MemberManagerBase::current()->addVideoUser(userId);
}

void UserVideoManager::onFocusModeChanged(bool on)
{
    if (RoomManagerBase::isTeacherRole())
        return;
    m_focusMode = on;
    RtcEngineBase *rtc = engine();
    MemberManagerBase *members = MemberManagerBase::current();
    for (const User &student : members->getSortedOnlineStudent()) {
        if (student.userId == ownUserId() || !members->hasVideoUser(student.userId))
            continue;
        if (rtc)
            rtc->subscribeVideo(student.userId, !on);
    }
}
