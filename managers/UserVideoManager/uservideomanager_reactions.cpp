// The seat manager's answers to Roomcore: members, streams, devices, awards and rights.
#include "managers/UserVideoManager/uservideomanager.h"

#include "app/Controls/toastplacement.h"
#include "roomcore/awardmanager.h"
#include "roomcore/classroommodel.h"
#include "roomcore/coursewaremanagerbase.h"
#include "roomcore/datacenter.h"
#include "roomcore/goonmanagerbase.h"
#include "roomcore/handupmanager.h"
#include "roomcore/localsetting.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomconstants.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/stagemanager.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/user.h"
#include "roomcore/usermanager.h"

#include <QDebug>

// Connects Roomcore's signals to the seat manager and turns them into tiles, tile updates, stream
// subscriptions and seat changes. A member and that member's video may come in either order: both
// onMemberAdd() and onStreamAdd() lead to onUserVideoAdd(), and the tile waits until the member is
// known and the video is marked in the member manager. Changes of state go to the user's tiles
// through forEachTile(), and those of microphone, camera and foreground renew the subscription as
// well. The role decides which connections are made, so initConnections() has to run again after
// the role changes.
void UserVideoManager::initConnections()
{
    // The old connections go first, or a second call would leave the handlers running twice for
    // one signal. The stored handles also reach the lambdas, which cannot be disconnected by a
    // member function pointer, and senders that current() no longer returns.
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
    const bool teacherSide = RoomManagerBase::isTeacherRole();
    MemberManagerBase *members = MemberManagerBase::current();
    auto &c = m_connections;
    c << connect(members, &MemberManagerBase::memberAdd, this, &UserVideoManager::onMemberAdd);
    c << connect(members, &MemberManagerBase::memberRemove, this,
                 &UserVideoManager::onMemberRemove);
    // A student's own picture is announced by the member manager and treated like an arriving
    // stream, so it gets its tile by the same path as the others.
    if (!teacherSide) {
        c << connect(StudentMemberManager::instance(), &StudentMemberManager::sigCreateSelfVideo,
                     this, &UserVideoManager::onStreamAdd);
    }
    c << connect(GoOnManagerBase::current(), &GoOnManagerBase::visibleChanged, this,
                 &UserVideoManager::onUserVisibleChange);
    if (teacherSide) {
        c << connect(RoomStatusManager::instance(), &RoomStatusManager::sigUpdateShareMode, this,
                     &UserVideoManager::onUpdateShareMode);
    }
    c << connect(HandupManager::instance(), &HandupManager::handupChanged, this,
                 &UserVideoManager::onHandupChanged);
    RtcEventListener *listener = RtcEngineManager::instance()->listener();
    c << connect(listener, &RtcEventListener::sigRealVideoAdd, this,
                 &UserVideoManager::onStreamAdd);
    c << connect(listener, &RtcEventListener::sigRealVideoRemove, this,
                 &UserVideoManager::onStreamRemove);
    c << connect(listener, &RtcEventListener::sigRealAudioAdd, this,
                 &UserVideoManager::onAudioStreamAdd);
    c << connect(listener, &RtcEventListener::sigRealAudioRemove, this,
                 &UserVideoManager::onAudioStreamRemove);
    c << connect(listener, &RtcEventListener::sigRealVideoEvent, this,
                 &UserVideoManager::onVideoStatusChanged);
    c << connect(listener, &RtcEventListener::sigGroupVideoAdd, this,
                 &UserVideoManager::onGroupStreamAdd);
    c << connect(listener, &RtcEventListener::sigGroupVideoEvent, this,
                 &UserVideoManager::onGroupVideoEvent);
    c << connect(listener, &RtcEventListener::sigGroupVideoRemove, this,
                 &UserVideoManager::removeSecondCameraTile);
    c << connect(listener, &RtcEventListener::sigRealAudioLevelChanged, this,
                 &UserVideoManager::onAudioLevelChanged);
    c << connect(listener, &RtcEventListener::sigAudioDefaultDeviceChanged, this,
                 &UserVideoManager::onAudioDefaultDeviceChanged);
    c << connect(listener, &RtcEventListener::sigLocalDeviceStateChanged, this,
                 &UserVideoManager::onLocalDeviceState);
    c << connect(members, &MemberManagerBase::foregroundChanged, this,
                 &UserVideoManager::onForegroundChanged);
    c << connect(members, &MemberManagerBase::micChanged, this,
                 &UserVideoManager::onMicrophoneChanged);
    c << connect(members, &MemberManagerBase::cameraChanged, this,
                 &UserVideoManager::onCameraChanged);
    c << connect(members, &MemberManagerBase::cameraMirrorChanged, this,
                 &UserVideoManager::onCameraMirrorChanged);
    c << connect(members, &MemberManagerBase::pencileChanged, this,
                 &UserVideoManager::onPencileChanged);
    // The teacher (or Roomcore on the teacher's word) changed the own microphone.
    c << connect(members, &MemberManagerBase::micChanged, this,
                 [](const QString &userId, int state) {
                     // Looked up when the signal comes, not when it is connected, so an engine
                     // created or replaced later is the one that gets the order.
                     RtcEngineBase *rtc = RtcEngineManager::instance()->engine();
                     // -1 reports a failed microphone: nothing to carry out.
                     if (!rtc || userId != UserManager::instance()->userId() || state < 0)
                         return;
                     // State 0 mutes and 1 unmutes: the argument is true for "mute".
                     rtc->muteLocalAudio(state == 0);
                 });
    // And the own camera: the teacher's 0 switches it off, 1 on again.  The member's own
    // "off" (-1) was carried out where it was clicked.
    c << connect(members, &MemberManagerBase::cameraChanged, this,
                 [](const QString &userId, int state) {
                     RtcEngineBase *rtc = RtcEngineManager::instance()->engine();
                     // An "off" is always carried out: the engine captures until closed,
                     // also where it never said the camera open.
                     if (!rtc || userId != UserManager::instance()->userId() || state < 0
                         || (state == 1 && rtc->isCameraOpen()))
                         return;
                     // A state of 0 closes the camera. A state of 1 comes this far only with the
                     // camera closed, as the test above has returned for one that is already open.
                     if (state == 0)
                         rtc->closeCamera();
                     else
                         rtc->openCamera();
                 });
    // Direct connections run inside the emit and in the order they were made, so the seats are
    // filled before the preview countdown starts, and both are done when the emit returns.
    if (teacherSide) {
        c << connect(this, &UserVideoManager::sigJoinedClassroom, this,
                     &UserVideoManager::fillSeats, Qt::DirectConnection);
        c << connect(this, &UserVideoManager::sigJoinedClassroom, this,
                     &UserVideoManager::showPreviewCountdown, Qt::DirectConnection);
        c << connect(TeacherBoardManager::instance(), &TeacherBoardManager::sigPenAuthChanged, this,
                     &UserVideoManager::onPenAuthChanged);
    }
    AwardManager *awards = AwardManager::instance();
    c << connect(awards, &AwardManager::allUserCupChanged, this,
                 &UserVideoManager::onAllUserCupChanged);
    c << connect(awards, &AwardManager::cupChanged, this, &UserVideoManager::onCupChanged);
    c << connect(awards, &AwardManager::cupRestored, this, &UserVideoManager::onCupRestored);
    c << connect(CoursewareManagerBase::current(), &CoursewareManagerBase::onChangeUserAuth, this,
                 &UserVideoManager::onUserAuthChanged);
    // The timer asks for an automatic round, which in the seating views gives up one seat per tick
    // instead of clearing the row.
    if (teacherSide) {
        c << connect(&m_pollingTimer, &QTimer::timeout, this, [this] { onUserVideoPolling(true); });
    }
    StageManager *stage = StageManager::instance();
    c << connect(stage, &StageManager::stageUp, this, &UserVideoManager::onReciveStageUp);
    c << connect(stage, &StageManager::stageDown, this, &UserVideoManager::onReciveStageDown);
    // setAutoPolling() starts the timer or stops it according to the stored setting, so running
    // this again also applies a setting that was switched off in between. On the student's side a
    // timer left running from an earlier setup is stopped.
    if (teacherSide) {
        setAutoPolling(LocalSetting::instance()->isAutomaticrotation(),
                       LocalSetting::instance()->getMaticrotationInterval());
        checkTeacherId(UserManager::instance()->teacherId());
    } else {
        m_pollingTimer.stop();
    }
}

// The toast is for the teacher and names other students, never the own entry. Other people's joins
// also ask for fresh class numbers, through the delay that gathers a burst into one request.
void UserVideoManager::onMemberAdd(const User &user)
{
    qInfo().noquote() << "onMemberAdd  userId:" << user.userId
                      << " m_userList.size():" << m_model.areas().size();
    const bool self = user.userId == UserManager::instance()->userId();
    if (RoomManagerBase::isTeacherRole() && !self && user.isStudent())
        showQToast(tr("%1 student enter class room").arg(user.nickname));
    // A missing model counts as "not a preview", so the class numbers are still asked for; a known
    // preview does without them.
    const std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
    if (!self && !(model && model->preview))
        requestClassInfoSoon();
    // A stream that came before its member was known (the own camera of a client whose
    // classroom opened before the room said it had joined) gets its tile now.
    if (MemberManagerBase::current()->hasVideoUser(user.userId))
        onUserVideoAdd(user.userId);
}

// Takes the tile away on both sides. The teacher's side also announces the exit, withdraws the
// courseware right and fills the free seat a little later.
void UserVideoManager::onMemberRemove(const QString &userId)
{
    qInfo().noquote() << "onMemberRemove  userId:" << userId
                      << " m_userList.size():" << m_model.areas().size();
    MemberManagerBase *members = MemberManagerBase::current();
    const bool teacherSide = RoomManagerBase::isTeacherRole();
    // Read before the tile goes, because the toast needs the nickname. An id the member manager
    // does not list gets neither the toast nor the change of rights, but its tile is removed all
    // the same.
    const User user = members->getUser(userId);
    if (teacherSide && userId != UserManager::instance()->userId() && members->hasUser(userId)) {
        if (!user.nickname.isEmpty())
            showQToast(tr("%1 student exit class room").arg(user.nickname));
        TeacherBoardManager::instance()->setPPTAuthUser(userId, false);
    }
    onRemoveUser(userId, false);
    // The seats are counted when the second is over, not now. If two students leave within that
    // time, two calls follow, and the second returns at once if the first has filled the seats.
    // With this object as context, a pending call is dropped when the manager is destroyed.
    if (teacherSide)
        QTimer::singleShot(1000, this, [this] { fillSeats(); });
    refreshMixOutput();
}

// The video is marked before the tile is tried. If the member is not known yet, onUserVideoAdd()
// makes nothing, but the mark stays and onMemberAdd() finds it later. An empty id is not marked.
void UserVideoManager::onStreamAdd(const QString &userId)
{
    qInfo().noquote() << "onStreamAdd  userId:" << userId
                      << " m_userList.size():" << m_model.areas().size();
    if (userId.isEmpty())
        return;
    MemberManagerBase::current()->addVideoUser(userId);
    onUserVideoAdd(userId);
}

// A video gives a tile to the teacher, to the own user and to students who hold a seat. Videos of
// other members stay marked without a tile until onUserVisibleChange() reports them visible.
void UserVideoManager::onUserVideoAdd(const QString &userId)
{
    MemberManagerBase *members = MemberManagerBase::current();
    bool seated = members->isUserGoOn(userId);
    // Focus mode hides seated classmates on a student's screen. It clears nothing but the "seated"
    // reason, so the teacher's tile and the own one still pass the last test.
    if (!RoomManagerBase::isTeacherRole())
        seated = seated && !LocalSetting::instance()->isFocusMode();
    // The local map keeps the iterator valid through onAddUser(), even if the member manager
    // changes its own map meanwhile.
    const QMap<QString, User> all = members->getMembers();
    const auto it = all.constFind(userId);
    if (it == all.constEnd())
        return;
    if (it->isTeacher() || seated || userId == UserManager::instance()->userId())
        onAddUser(*it);
}

// The mark goes together with the tile. If it stayed, a later onMemberAdd() or
// onUserVisibleChange() would make a tile for a stream that has ended.
void UserVideoManager::onStreamRemove(const QString &userId)
{
    qInfo().noquote() << "onStreamRemove  userId:" << userId;
    MemberManagerBase::current()->removeVideoUser(userId);
    onRemoveUser(userId, false);
}

// Takes the tile alone and leaves the video mark, unlike onStreamRemove(), so the tile can come
// back without a new stream.
void UserVideoManager::onUserVideoRemove(const QString &userId)
{
    onRemoveUser(userId, false);
}

void UserVideoManager::onAudioStreamAdd(const QString &userId)
{
    qInfo().noquote() << "onAudioStreamAdd  userId:" << userId;
    if (RtcEngineBase *engine = RtcEngineManager::instance()->engine()) {
        engine->subscribeAudio(userId, true);
        engine->subscribeAudio(userId, false);
    }
    // Puts the user on the list that refreshSubscriptions() walks; without it later refreshes
    // would pass this user by.
    MemberManagerBase::current()->addAudioUser(userId);
    updateUserSubscription(userId, 1);
}

// The user leaves the audio list before the subscription is renewed, in the same order of list
// first, subscription second as when the stream came.
void UserVideoManager::onAudioStreamRemove(const QString &userId)
{
    qInfo().noquote() << "onAudioStreamRemove  userId:" << userId;
    MemberManagerBase::current()->removeAudioUser(userId);
    updateUserSubscription(userId, 1);
}

// Becoming invisible removes the tile in every case. Becoming visible needs a marked video and a
// known member, and on a student's side focus mode must be off. A tile refused for want of a
// stream comes with onStreamAdd(), and one refused for focus mode comes when onFocusModeChanged()
// reports it off.
void UserVideoManager::onUserVisibleChange(const QString &userId, bool visible)
{
    if (!visible) {
        onRemoveUser(userId, false);
        return;
    }
    if (!RoomManagerBase::isTeacherRole() && LocalSetting::instance()->isFocusMode())
        return;
    MemberManagerBase *members = MemberManagerBase::current();
    if (!members->hasVideoUser(userId))
        return;
    const QMap<QString, User> all = members->getMembers();
    const auto it = all.constFind(userId);
    if (it != all.constEnd())
        onAddUser(*it);
}

// Works on the seated students alone, so the teacher's tile stays in both modes. The mode comes
// from the argument here, while onUserVideoAdd() and onUserVisibleChange() read it from
// LocalSetting; the two have to agree, or a stream arriving later is judged by the other mode.
void UserVideoManager::onFocusModeChanged(bool on)
{
    if (RoomManagerBase::isTeacherRole())
        return;
    MemberManagerBase *members = MemberManagerBase::current();
    for (const QString &userId : members->getGoOnStudents()) {
        // Switching the mode off brings back only students whose video is still marked. One whose
        // stream ended during focus mode gets a tile when a new stream comes.
        if (on)
            onRemoveUser(userId, true);
        else if (members->hasVideoUser(userId))
            onAddUser(members->getUser(userId));
    }
}

// Walks the users with an audio stream; a user who has video alone is not visited here.
void UserVideoManager::refreshSubscriptions()
{
    for (const QString &userId : MemberManagerBase::current()->getAudioUsers())
        updateUserSubscription(userId, 0);
}

// The second camera is no member, so its stream is kept under one pseudo id and the id in the
// signal is not used. The stage order may have come before the stream: onReciveStageUp() then
// leaves the tile out on some engines, and it is made here from the rectangle StageManager has
// kept. If the camera is not on the stage, the mark alone remains.
void UserVideoManager::onGroupStreamAdd(const QString &)
{
    const QString pseudo = QString(room::secondCameraUserId);
    MemberManagerBase::current()->addVideoUser(pseudo);
    QRect rect;
    if (StageManager::instance()->isUserStageUp(pseudo)
        && StageManager::instance()->getUserRect(pseudo, rect))
        onReciveNewUser(pseudo, rect);
}

// Passes the state on under the pseudo id, because that is the name the second camera's tile is
// found by.
void UserVideoManager::onGroupVideoEvent(const QString &, rtc::MediaState state)
{
    onVideoStatusChanged(QString(room::secondCameraUserId), state);
}

void UserVideoManager::removeSecondCameraTile()
{
    onRemoveUser(QString(room::secondCameraUserId), false);
}

// The second argument of updateUserSubscription() follows the cause: 1 from the microphone and
// audio stream handlers, 2 from the camera handler, and 0 here and where no single device changed.
void UserVideoManager::onForegroundChanged(const QString &userId, int status)
{
    qInfo().noquote() << "onForegroundChanged  userId:" << userId << " status:" << status;
    forEachTile(userId, TileUpdate::Foreground, status);
    updateUserSubscription(userId, 0);
}

void UserVideoManager::onMicrophoneChanged(const QString &userId, int status)
{
    qInfo().noquote() << "onMicrophoneChanged  userId:" << userId << " status:" << status;
    forEachTile(userId, TileUpdate::Microphone, status);
    updateUserSubscription(userId, 1);
}

void UserVideoManager::onCameraChanged(const QString &userId, int status)
{
    qInfo().noquote() << "onCameraChanged  userId:" << userId << " status:" << status;
    forEachTile(userId, TileUpdate::Camera, status);
    updateUserSubscription(userId, 2);
}

void UserVideoManager::onCameraMirrorChanged(const QString &userId, int isMirror)
{
    qInfo().noquote() << "onCameraMirrorChanged  userId:" << userId << " isMirror:" << isMirror;
    qInfo() << "onCameraMirrorChanged  won't work";
}

void UserVideoManager::onPencileChanged(const QString &userId, int status)
{
    qInfo().noquote() << "onPencileChanged  userId:" << userId << " status:" << status;
    forEachTile(userId, TileUpdate::Pencil, status);
}

void UserVideoManager::onAudioLevelChanged(const QString &userId, int level)
{
    forEachTile(userId, TileUpdate::AudioLevel, level);
}

// The raised or lowered hand is shown on the user's tiles on both sides. Seating the student is
// the teacher's part and follows a raised hand only, so lowering it does not take the seat away.
void UserVideoManager::onHandupChanged(const QString &userId, bool handup)
{
    qInfo().noquote() << "onHandupChanged  userId:" << userId;
    forEachTile(userId, TileUpdate::Handup, handup ? 1 : 0);
    if (!RoomManagerBase::isTeacherRole() || !handup)
        return;
    // rowArea() picks the row in use, plain or flexible. A student who already has a tile there
    // needs no seat, and the teacher can switch the automatic seating off.
    if (!m_model.has(rowArea(hasFlexRow()), userId) && LocalSetting::instance()->isAutoShowHandup())
        autoShowHandup(userId);
}

// The state is stored first and then read back, so the tiles show the model's value rather than
// the engine's raw one. Any state other than MediaStateNormal is stored as not normal. The stored
// value outlives the tile: onReciveNewUser() asks the model for it when it builds a stage tile.
void UserVideoManager::onVideoStatusChanged(const QString &userId, rtc::MediaState state)
{
    qInfo().noquote() << "onVideoStatusChanged  userId:" << userId << " status:" << int(state);
    m_model.setVideoNormal(userId, state == rtc::MediaStateNormal);
    forEachTile(userId, TileUpdate::VideoStatus, m_model.videoState(userId));
}

void UserVideoManager::onCupChanged(const QString &userId, int cups)
{
    qInfo().noquote() << "onCupChanged  userId:" << userId << " cups:" << cups;
    forEachTile(userId, TileUpdate::Cups, cups);
}

// Kept apart from onCupChanged() so that a tile can tell a count brought back from a new award. A
// new stage tile gets its count as restored, too.
void UserVideoManager::onCupRestored(const QString &userId, int cups)
{
    qInfo().noquote() << "onCupRestored  userId:" << userId << " cups:" << cups;
    forEachTile(userId, TileUpdate::CupsRestored, cups);
}

// Tile updates carry an int, so the right goes as 1 for given and 0 for withdrawn, as it does for
// the pen and the raised hand.
void UserVideoManager::onUserAuthChanged(const QString &userId, bool add)
{
    qInfo().noquote() << "onUserAuthChanged  userId:" << userId << " add:" << add;
    forEachTile(userId, TileUpdate::UserAuth, add ? 1 : 0);
}

void UserVideoManager::onPenAuthChanged(const QString &userId, bool add)
{
    qInfo().noquote() << "onPenAuthChanged  userId:" << userId << " add:" << add;
    forEachTile(userId, TileUpdate::PenAuth, add ? 1 : 0);
}

void UserVideoManager::onAllUserCupChanged()
{
    // Each student's own cup has come as that student's award and played on that
    // student's tiles; the word for everyone gives the teacher's tile no cup of its own
    // (nor the places nobody holds, which an unknown teacher id would name).
    qInfo() << "onAllUserCupChanged";
}

// The handler checks the role itself as well as being connected on the teacher's side alone.
// Without an engine there is no mixed output to switch on, and the call does nothing.
void UserVideoManager::onUpdateShareMode()
{
    if (!UserManager::isTeacherRole())
        return;
    if (RtcEngineBase *engine = RtcEngineManager::instance()->engine())
        engine->enableMixOutput(true);
}

// Follows the system's default device on the RtcTypeQv engine alone; with another engine, or none,
// the change is just logged.
void UserVideoManager::onAudioDefaultDeviceChanged(const QString &deviceId,
                                                   rtc::AudioDeviceType type)
{
    qInfo().noquote() << "onAudioDefaultDeviceChanged device:" << deviceId << " type:" << int(type);
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    if (!engine || RtcEngineManager::instance()->engineType() != rtc::RtcTypeQv)
        return;
    if (type == rtc::AudioDeviceMicrophone)
        engine->selectMicrophone(deviceId);
    else if (type == rtc::AudioDeviceSpeaker)
        engine->selectSpeaker(deviceId);
    // Emitted on the engine's behalf after the selection, so listeners hear of the change when the
    // new device has already been requested. It also goes out for a device type that selected
    // nothing above.
    emit engine->sigAudioDeviceChange();
}
