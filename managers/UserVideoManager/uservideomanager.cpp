#include "managers/UserVideoManager/uservideomanager.h"

#include "Forms/Seat/seatingwidget.h"
#include "Forms/Seat/teacheruserwidget.h"
#include "Forms/Seat/userwidget.h"
#include "app/Global/windownames.h"
#include "app/Util/windowsmanager.h"
#include "roomcore/awardmanager.h"
#include "roomcore/classroommodel.h"
#include "roomcore/configmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/device.h"
#include "roomcore/handupmanager.h"
#include "roomcore/localsetting.h"
#include "roomcore/membermanager.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomconstants.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/stagemanager.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/teachercoursewaremanager.h"
#include "roomcore/user.h"
#include "roomcore/usermanager.h"

#include <QDebug>

UserVideoManager *UserVideoManager::instance()
{
    static UserVideoManager manager;
    return &manager;
}

UserVideoManager::UserVideoManager()
{
    m_pollingTimer.setParent(this);
}

void UserVideoManager::setBoard(QWidget *board)
{
    qInfo() << "setBoard";
    if (board != m_board) {
        m_stageUsersMap.clear();
        m_stageUserList.clear();
    }
    m_board = board;
    if (board)
        m_boardZoom = board->width() > 0 ? float(board->width() / room::pageWidth) : 1.0f;
    if (!m_userList.contains(&m_stageUsersMap))
        m_userList.append(&m_stageUsersMap);
}

void UserVideoManager::setSeating(SeatingWidget *seating)
{
    qInfo() << "setSeating";
    if (seating != m_seating)
        m_usersMap.clear();
    m_seating = seating;
    if (!m_userList.contains(&m_usersMap))
        m_userList.append(&m_usersMap);
}

void UserVideoManager::setFlexSeating(SeatingWidget *seating)
{
    if (seating) {
        m_flexSeating = seating;
        if (!m_userList.contains(&m_flexUsersMap))
            m_userList.append(&m_flexUsersMap);
        qInfo() << "setFlexSeating";
        return;
    }
    m_flexSeating = nullptr;
    m_userList.removeAll(&m_flexUsersMap);
    m_flexUsersMap.clear();
    qInfo() << "remove FlexSeating";
}

SeatingWidget *UserVideoManager::flexSeating() const
{
    return m_flexSeating;
}

int UserVideoManager::getUserSeatIndex(const QString &userId) const
{
    const auto room = ConfigManager::instance()->getRoomInfo();
    if (room && room->preview)
        return 0;
    if (!m_usersMap.value(userId))
        return -1;
    int index = 0;
    for (auto it = m_usersMap.cbegin(); it != m_usersMap.cend() && it.key() != userId; ++it)
        ++index;
    return index;
}

QList<UserWidget *> UserVideoManager::stageTiles() const
{
    QList<UserWidget *> tiles;
    for (const QPointer<UserWidget> &tile : m_stageUserList) {
        if (tile)
            tiles << tile;
    }
    return tiles;
}

void UserVideoManager::forEachTile(const QString &userId,
                                   const std::function<void(UserWidget *)> &apply)
{
    for (TileMap *map : qAsConst(m_userList)) {
        const auto it = map->constFind(userId);
        if (it != map->constEnd() && *it)
            apply(*it);
    }
}

void UserVideoManager::deleteTileLater(UserWidget *tile)
{
    QPointer<UserWidget> guard(tile);
    QTimer::singleShot(100, this, [guard] { delete guard.data(); });
}

void UserVideoManager::onAddUser(const User &user)
{
    qInfo().noquote() << "onAddUser userId:" << user.userId << " m_flexSeating:" << m_flexSeating;
    addUserImpl(user, m_flexSeating != nullptr);
}

void UserVideoManager::addUserImpl(const User &user, bool flex)
{
    const QString id = user.userId;
    SeatingWidget *row = flex ? m_flexSeating.data() : m_seating.data();
    TileMap &map = flex ? m_flexUsersMap : m_usersMap;
    if (map.value(id)) {
        qInfo().noquote() << "addUserImpl this user has added. userId:" << id;
        map.value(id)->setUserId(id);
        return;
    }
    const bool teacherSide = RoomManagerBase::isTeacherRole();
    const QString self = UserManager::instance()->userId();
    const Device device = MemberManagerBase::current()->getDevice(id);
    bool mirror = false;
    if (teacherSide) {
        if (id == room::secondCameraUserId)
            mirror = LocalSetting::instance()->isMinorCameraMirror();
        else if (id == self)
            mirror = LocalSetting::instance()->isMainCameraMirror();
    } else {
        mirror = id == self;
    }
    UserWidget *tile = nullptr;
    if (user.isTeacher()) {
        m_teacherId = id;
        tile = new TeacherUserWidget();
        if (row)
            row->insertUser(tile);
        qInfo() << "addUserImpl add teacher";
        UserManager::instance()->setTeacherId(id);
    } else if (user.isStudent()) {
        tile = new UserWidget();
        tile->setUserId(id);
        tile->onCameraChanged(device.camera);
        tile->onMicrophoneChanged(device.microphone);
        tile->onCupRestored(AwardManager::instance()->getUserCup(id));
        tile->onGoldCoinChanged(0);
        if (HandupManager::instance()->isUserHandup(id))
            tile->onHandupChanged(true);
        if (row)
            row->addUser(tile);
        qInfo() << "addUserImpl add student";
    } else {
        return;
    }
    tile->onCameraMirrorChanged(mirror ? 1 : 0);
    tile->onForegroundChanged(device.foreground);
    tile->setUserId(id);
    if (!m_videoStatusMap.contains(id))
        m_videoStatusMap.insert(id, 0);
    tile->onVideoStatusChanged(m_videoStatusMap.value(id));
    if (teacherSide) {
        const User member = MemberManagerBase::current()->getUser(id);
        tile->onPenAuthChanged(penState(member));
        RoomStatusManager *status = RoomStatusManager::instance();
        tile->showPenAuth(!flex && (status->isPPTMode() || status->isCloudMode()));
    }
    map.insert(id, tile);
    tile->startVideo();
    setRoundedMask(tile);
    updateUserSubscription(id, 0);
    if (!flex)
        connect(tile, &UserWidget::sigAutoUpStage, this, &UserVideoManager::onStageUpHighQuality);
    if (m_stageUsersMap.contains(id)) {
        qInfo() << "addUserImpl hide user because of stage status";
        tile->hideVideo();
        tile->setStage(true);
    }
}

void UserVideoManager::onRemoveUser(const QString &userId)
{
    onRemoveUser(userId, false);
}

void UserVideoManager::onRemoveUser(const QString &userId, bool removeByFocusmode)
{
    qInfo().noquote() << "onRemoveUser  userId:" << userId
                      << " m_userList.size():" << m_userList.size();
    const QString self = UserManager::instance()->userId();
    if (RoomManagerBase::isTeacherRole() && userId != self)
        TeacherCoursewareManager::instance()->setUserAuth(userId, false);
    const QList<TileMap *> maps = m_userList;
    for (TileMap *map : maps) {
        if (!map->contains(userId))
            continue;
        if (map == &m_stageUsersMap) {
            if (!removeByFocusmode) {
                if (UserWidget *tile = map->value(userId))
                    emit tile->sigDownStage(userId);
            }
            continue;
        }
        if (userId == self)
            return;
        UserWidget *tile = map->take(userId);
        if (tile) {
            tile->stopVideo();
            tile->removeUser();
            deleteTileLater(tile);
        }
        updateUserSubscription(userId, 0);
    }
}

void UserVideoManager::refreshMixOutput()
{
    if (!RoomManagerBase::isTeacherRole())
        return;
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
    if (engine)
        engine->enableMixOutput(
            LocalSetting::instance()->isMixoutputEnabled(model ? model->liveId : 0));
}

void UserVideoManager::updateUserSubscription(const QString &userId, int kind)
{
    if (userId.isEmpty() || userId == UserManager::instance()->userId()
        || userId == room::secondCameraUserId)
        return;
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    if (!engine)
        return;
    const bool teacherSide = RoomManagerBase::isTeacherRole();
    MemberManagerBase *members = MemberManagerBase::current();
    const Device device = members->getDevice(userId);
    bool suppressed = device.foreground <= 0;
    if (!teacherSide && LocalSetting::instance()->isFocusMode()
        && members->getUser(userId).isStudent() && !StageManager::instance()->isUserStageUp(userId))
        suppressed = true;
    if (kind == 0 || kind == 1) {
        const bool audioUser = RtcEngineManager::instance()->engineType() == rtc::RtcTypeQv
            || members->hasAudioUser(userId);
        const bool present = teacherSide ? members->isUserOnline(userId) : members->hasUser(userId);
        const bool audio = !suppressed && device.microphone > 0
            && !RoomStatusManager::instance()->isCheckingDevice() && audioUser && present;
        engine->subscribeAudio(userId, audio);
        refreshMixOutput();
    }
    if (kind == 0 || kind == 2) {
        QWidget *monitor = WindowsManager::findWidget(WindowName::MonitorDialog);
        const bool video = (device.camera == 1 && !suppressed) || (monitor && monitor->isVisible());
        engine->subscribeVideo(userId, video);
    }
}

void UserVideoManager::startSelfVideo(bool mainCamera)
{
    qInfo() << "startSelfVideo mainCamera:" << mainCamera;
    const QString userId
        = mainCamera ? UserManager::instance()->userId() : QString(room::secondCameraUserId);
    if (userId.isEmpty())
        return;
    MemberManagerBase::current()->addVideoUser(userId);
    forEachTile(userId, [](UserWidget *tile) { tile->startVideo(); });
}

void UserVideoManager::stopSelfVideo(bool mainCamera)
{
    qInfo() << "stopSelfVideo mainCamera:" << mainCamera;
    const QString userId
        = mainCamera ? UserManager::instance()->userId() : QString(room::secondCameraUserId);
    forEachTile(userId, [](UserWidget *tile) { tile->stopVideo(); });
}

void UserVideoManager::refreshSelfVideoMirror()
{
    qInfo() << "refreshSelfVideoMirror";
    const int mainMirror = LocalSetting::instance()->isMainCameraMirror() ? 1 : 0;
    forEachTile(UserManager::instance()->userId(),
                [mainMirror](UserWidget *tile) { tile->onCameraMirrorChanged(mainMirror); });
    if (!RoomManagerBase::isTeacherRole())
        return;
    const int minorMirror = LocalSetting::instance()->isMinorCameraMirror() ? 1 : 0;
    forEachTile(QString(room::secondCameraUserId),
                [minorMirror](UserWidget *tile) { tile->onCameraMirrorChanged(minorMirror); });
}

void UserVideoManager::showAuthStatus(bool show)
{
    emit sigShowAuthStatus(show);
    for (TileMap *map : qAsConst(m_userList)) {
        for (const QPointer<UserWidget> &tile : qAsConst(*map)) {
            if (tile)
                tile->showAuthStatus(show);
        }
    }
}

void UserVideoManager::showPenAuth(bool show)
{
    qInfo() << "showPenAuth:" << show;
    emit sigShowPenAuth(show);
    for (TileMap *map : qAsConst(m_userList)) {
        for (const QPointer<UserWidget> &tile : qAsConst(*map)) {
            if (tile)
                tile->showPenAuth(show);
        }
    }
}

int UserVideoManager::getUserVideoState(const QString &userId) const
{
    std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
    if (model && model->preview)
        return 0;
    return m_videoStatusMap.value(userId, -1);
}

void UserVideoManager::checkTeacherId(const QString &teacherId)
{
    if (!RoomManagerBase::isTeacherRole() || teacherId.isEmpty()
        || teacherId == UserManager::instance()->userId())
        return;
    qWarning().noquote() << "teacher has been replaced ,new teacher:"
                         << QLatin1Char('#') + teacherId
                         << " my Id:" << UserManager::instance()->userId();
    emit sigNoLongerTeacher();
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
    const QString userId = UserManager::instance()->userId();
    if (userId.isEmpty() || MemberManagerBase::current()->getDevice(userId).microphone == state)
        return;
    if (RoomManagerBase::isTeacherRole())
        MemberManager::instance()->updateMicrophone(userId, state);
    else
        StudentMemberManager::instance()->updateMicrophone(state);
}

int UserVideoManager::penState(const User &member)
{
    if (!member.isSupportPen())
        return -1;
    return TeacherBoardManager::instance()->isUserPenAuthed(member.userId) ? 1 : 0;
}
