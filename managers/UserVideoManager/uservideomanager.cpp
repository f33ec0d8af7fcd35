/*
 * Keeps the seat and stage tiles of the class in step with its members: a member's change is
 * looked up in m_model, which records who has a tile in which area, and handed as a TileUpdate to
 * the builder in m_tiles, which holds the widgets. The two must agree, so code that creates or
 * removes a row tile tells both. A builder comes first, then the rows and the board, then the
 * members through addUserImpl. Seating or unseating someone in a row also works out anew what the
 * engine subscribes to for that member.
 */
#include "managers/UserVideoManager/uservideomanager.h"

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

namespace {

// Until the classroom window gives a builder, the seats make no widget.
class NoSeatTiles : public SeatTiles
{
public:
    using SeatTiles::SeatTiles;
    // The answers describe an empty class: no tile, no widget, an invalid size. The manager can
    // therefore call m_tiles without a null check, and stageTiles gives an empty list.
    void setBoard(QWidget *) override { }
    void setRow(SeatArea, SeatingWidget *) override { }
    void create(SeatArea, const QString &, bool) override { }
    bool has(SeatArea, const QString &) const override { return false; }
    void update(SeatArea, const QString &, TileUpdate, int) override { }
    void remove(SeatArea, const QString &) override { }
    void placeOnStage(const QString &, const QRect &, QSize, QSize) override { }
    QSize tileSize(SeatArea, const QString &) const override { return QSize(); }
    UserWidget *tile(SeatArea, const QString &) const override { return nullptr; }
    QString firstPollableUserId(SeatArea) const override { return QString(); }
    void refreshPollingButton(SeatArea) override { }
};

} // namespace

UserVideoManager *UserVideoManager::instance()
{
    // Built on the first call and kept until the process exits.
    static UserVideoManager manager;
    return &manager;
}

UserVideoManager::UserVideoManager()
{
    // A member object may still have a parent here: members are destroyed before the QObject base
    // deletes its children, and the timer takes itself off that list as it goes.
    m_pollingTimer.setParent(this);
    // Gives m_tiles a value from the start; since setTileBuilder ignores null, it stays set from
    // then on.
    setTileBuilder(new NoSeatTiles);
}

void UserVideoManager::setTileBuilder(SeatTiles *tiles)
{
    // The same builder given twice must stop here, or it would be deleted below and then used.
    if (!tiles || tiles == m_tiles)
        return;
    // Deleting the earlier builder also ends its signal connections, so connectTiles can run once
    // per builder without doubling them.
    delete m_tiles;
    m_tiles = tiles;
    m_tiles->setParent(this);
    // The rows are registered again after the builder (the earlier one may have outlived
    // them unnoticed); the board is only a parent, watched by the manager's own pointer.
    m_seating = nullptr;
    m_flexSeating = nullptr;
    // The flexible row is an area only while one is set, so it leaves the list; the seat row and
    // the stage keep their place in the update order and lose just their members.
    m_model.unregisterArea(SeatArea::FlexRow);
    m_model.clear(SeatArea::Row);
    m_model.clear(SeatArea::Stage);
    // The board outlives a change of builder, so the new one gets it at once; it is null if no
    // board has been set yet.
    m_tiles->setBoard(m_board);
    connectTiles();
}

void UserVideoManager::connectTiles()
{
    connect(m_tiles, &SeatTiles::autoUpStageAsked, this, &UserVideoManager::onStageUpHighQuality);
    connect(m_tiles, &SeatTiles::downStageAsked, this, &UserVideoManager::downStageFromTile);
    connect(m_tiles, &SeatTiles::stageTileResized, this, &UserVideoManager::onSendMoveUser);
    // The widget has already gone with its row, so only the model's entry is dropped and the
    // builder is not asked to remove anything.
    connect(m_tiles, &SeatTiles::tileGone, this,
            [this](SeatArea area, const QString &userId) { m_model.remove(area, userId); });
    connect(m_tiles, &SeatTiles::rowGone, this, &UserVideoManager::onRowGone);
}

// A row that was already forgotten is ignored. The seat row stays registered without members,
// while the flexible row goes through setFlexSeating so that new tiles go to the seat row again.
void UserVideoManager::onRowGone(SeatArea area)
{
    if (area == SeatArea::Row && m_seating) {
        m_seating = nullptr;
        m_model.clear(SeatArea::Row);
    } else if (area == SeatArea::FlexRow && m_flexSeating) {
        setFlexSeating(nullptr);
    }
}

void UserVideoManager::setBoard(QWidget *board)
{
    qInfo() << "setBoard";
    // A board destroyed in the meantime reads null through the QPointer, so its successor counts
    // as another board and the stage members are cleared. Giving the same board again keeps them.
    if (board != m_board)
        m_model.clear(SeatArea::Stage);
    m_board = board;
    m_tiles->setBoard(board);
    // A board that has no width yet is taken as one page wide, which makes the zoom 1; one of 1860
    // pixels gives 1860 / 1240 = 1.5. A null board leaves the zoom alone.
    if (board)
        m_model.setBoardWidth(board->width() > 0 ? board->width() : int(room::pageWidth));
    m_model.registerArea(SeatArea::Stage);
}

void UserVideoManager::setSeating(SeatingWidget *seating)
{
    qInfo() << "setSeating";
    if (seating != m_seating)
        m_model.clear(SeatArea::Row);
    m_seating = seating;
    m_tiles->setRow(SeatArea::Row, seating);
    m_model.registerArea(SeatArea::Row);
}

// Only decides where later tiles go: members already in the seat row are not moved into the
// flexible one, nor back when it is released.
void UserVideoManager::setFlexSeating(SeatingWidget *seating)
{
    m_tiles->setRow(SeatArea::FlexRow, seating);
    m_flexSeating = seating;
    if (seating) {
        m_model.registerArea(SeatArea::FlexRow);
        qInfo() << "setFlexSeating";
        return;
    }
    // Unregistering also forgets the members of the flexible row, so later changes no longer look
    // for tiles there.
    m_model.unregisterArea(SeatArea::FlexRow);
    qInfo() << "remove FlexSeating";
}

SeatingWidget *UserVideoManager::flexSeating() const
{
    return m_flexSeating;
}

// The index is a position in id order, not a fixed seat: with "a" and "c" seated, "c" is 1, and it
// becomes 2 once "b" sits down. The flexible row is not counted.
int UserVideoManager::getUserSeatIndex(const QString &userId) const
{
    const auto room = ConfigManager::instance()->getRoomInfo();
    if (room && room->preview)
        return 0;
    return m_model.members(SeatArea::Row).indexOf(userId);
}

QList<UserWidget *> UserVideoManager::stageTiles() const
{
    QList<UserWidget *> tiles;
    for (const QString &userId : m_model.stageOrder()) {
        // A member the model has on stage may have no widget, as with the builder that makes none,
        // so null tiles are left out. The order is the stage's, newest first.
        if (UserWidget *tile = m_tiles->tile(SeatArea::Stage, userId))
            tiles << tile;
    }
    return tiles;
}

QList<SeatArea> UserVideoManager::tileAreas(const QString &userId) const
{
    return m_model.areasOf(userId);
}

// A member without a tile has no areas, so a change for someone who is not seated does nothing.
void UserVideoManager::forEachTile(const QString &userId, TileUpdate what, int value)
{
    for (SeatArea area : tileAreas(userId))
        m_tiles->update(area, userId, what, value);
}

void UserVideoManager::forEveryTile(TileUpdate what, int value)
{
    for (SeatArea area : m_model.areas()) {
        for (const QString &userId : m_model.members(area))
            m_tiles->update(area, userId, what, value);
    }
}

QSize UserVideoManager::boardSize() const
{
    // Without a board the answer is one page wide and 0 high.
    if (!m_board)
        return QSize(int(room::pageWidth), 0);
    return m_board->size();
}

void UserVideoManager::onAddUser(const User &user)
{
    qInfo().noquote() << "onAddUser userId:" << user.userId << " m_flexSeating:" << flexSeating();
    addUserImpl(user, hasFlexRow());
}

void UserVideoManager::addUserImpl(const User &user, bool flex)
{
    const QString id = user.userId;
    const SeatArea area = rowArea(flex);
    // Only the target area is checked, so a member in the seat row can get a second tile in the
    // flexible one. A repeated add refreshes the tile's user and leaves the rest as it is.
    if (m_model.has(area, id)) {
        qInfo().noquote() << "addUserImpl this user has added. userId:" << id;
        m_tiles->update(area, id, TileUpdate::UserId, 0);
        return;
    }
    const bool teacherSide = RoomManagerBase::isTeacherRole();
    const QString self = UserManager::instance()->userId();
    const Device device = MemberManagerBase::current()->getDevice(id);
    bool mirror = false;
    // The teacher has a mirror setting for each of the two cameras; on a student's client only the
    // own picture is mirrored.
    if (teacherSide) {
        if (id == room::secondCameraUserId)
            mirror = LocalSetting::instance()->isMinorCameraMirror();
        else if (id == self)
            mirror = LocalSetting::instance()->isMainCameraMirror();
    } else {
        mirror = id == self;
    }
    // Writes straight to the new tile. forEachTile would not find it, since the model learns of
    // the member only further down, and it would also touch the member's tiles in other areas.
    auto set = [this, area, id](TileUpdate what, int value) {
        m_tiles->update(area, id, what, value);
    };
    if (user.isTeacher()) {
        m_model.setTeacherId(id);
        m_tiles->create(area, id, true);
        qInfo() << "addUserImpl add teacher";
        UserManager::instance()->setTeacherId(id);
    } else if (user.isStudent()) {
        m_tiles->create(area, id, false);
        set(TileUpdate::Camera, device.camera);
        set(TileUpdate::Microphone, device.microphone);
        set(TileUpdate::CupsRestored, AwardManager::instance()->getUserCup(id));
        set(TileUpdate::GoldCoins, 0);
        if (HandupManager::instance()->isUserHandup(id))
            set(TileUpdate::Handup, 1);
        qInfo() << "addUserImpl add student";
    } else {
        // Any other role leaves before the model is told, so no tile is recorded that was never
        // made.
        return;
    }
    set(TileUpdate::CameraMirror, mirror ? 1 : 0);
    set(TileUpdate::Foreground, device.foreground);
    set(TileUpdate::UserId, 0);
    set(TileUpdate::VideoStatus, m_model.rememberVideoState(id));
    if (teacherSide) {
        const User member = MemberManagerBase::current()->getUser(id);
        set(TileUpdate::PenAuth, penState(member));
        // The pen button is shown at first only in the seat row, and there only in PPT or cloud
        // mode.
        RoomStatusManager *status = RoomStatusManager::instance();
        set(TileUpdate::ShowPenAuth, !flex && (status->isPPTMode() || status->isCloudMode()));
    }
    // From here on forEachTile reaches the tile, which by now has its starting state.
    m_model.add(area, id);
    set(TileUpdate::StartVideo, 0);
    updateUserSubscription(id, 0);
    // A member who is already on stage has the picture there, so the seat shows the placeholder
    // instead.
    if (m_model.has(SeatArea::Stage, id)) {
        qInfo() << "addUserImpl hide user because of stage status";
        set(TileUpdate::OnStage, 1);
    }
}

void UserVideoManager::onRemoveUser(const QString &userId)
{
    onRemoveUser(userId, false);
}

void UserVideoManager::onRemoveUser(const QString &userId, bool removeByFocusmode)
{
    qInfo().noquote() << "onRemoveUser  userId:" << userId
                      << " m_userList.size():" << m_model.areas().size();
    const QString self = UserManager::instance()->userId();
    // Done before the tiles are looked at, so courseware permission is withdrawn even from a
    // member who has none.
    if (RoomManagerBase::isTeacherRole() && userId != self)
        TeacherCoursewareManager::instance()->setUserAuth(userId, false);
    // The areas are a copy taken beforehand, so removing members from the model does not disturb
    // the loop.
    for (SeatArea area : tileAreas(userId)) {
        if (area == SeatArea::Stage) {
            // A removal caused by focus mode takes away only the seat; the stage tile stays.
            if (!removeByFocusmode)
                downStageFromTile(userId);
            continue;
        }
        if (userId == self)
            return;
        // The widget lives on for 100 ms after remove, so its video is stopped first.
        m_tiles->update(area, userId, TileUpdate::StopVideo, 0);
        m_tiles->remove(area, userId);
        m_model.remove(area, userId);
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

// Gathers the facts from the managers and lets SeatModel::decide judge them. Whether the member
// has a tile is not among them, so the caller must ask again when a device, presence, the stage or
// focus mode changes.
void UserVideoManager::updateUserSubscription(const QString &userId, int kind)
{
    // The own id and the second camera are local pictures, handled by startSelfVideo and
    // stopSelfVideo, so there is nothing to subscribe to.
    if (userId.isEmpty() || userId == UserManager::instance()->userId()
        || userId == room::secondCameraUserId)
        return;
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    if (!engine)
        return;
    const bool teacherSide = RoomManagerBase::isTeacherRole();
    MemberManagerBase *members = MemberManagerBase::current();
    const Device device = members->getDevice(userId);
    SeatModel::SubscriptionFacts facts;
    facts.foreground = device.foreground > 0;
    // In focus mode a student's client hides a classmate who is off stage, but not the teacher or
    // a classmate on stage. On the teacher's side this is false for everybody.
    facts.hiddenByFocus = !teacherSide && LocalSetting::instance()->isFocusMode()
        && members->getUser(userId).isStudent() && !StageManager::instance()->isUserStageUp(userId);
    facts.microphone = device.microphone;
    facts.camera = device.camera;
    facts.checkingDevice = RoomStatusManager::instance()->isCheckingDevice();
    facts.audioUser = RtcEngineManager::instance()->engineType() == rtc::RtcTypeQv
        || members->hasAudioUser(userId);
    facts.present = teacherSide ? members->isUserOnline(userId) : members->hasUser(userId);
    QWidget *monitor = WindowsManager::findWidget(WindowName::MonitorDialog);
    facts.monitorShown = monitor && monitor->isVisible();
    const SeatModel::Subscription decided = SeatModel::decide(facts);
    // Both answers are worked out each time and the kind picks which are applied: 1 leaves the
    // video subscription as it was, 2 the audio.
    if (kind == 0 || kind == 1) {
        engine->subscribeAudio(userId, decided.audio);
        refreshMixOutput();
    }
    if (kind == 0 || kind == 2)
        engine->subscribeVideo(userId, decided.video);
}

void UserVideoManager::startSelfVideo(bool mainCamera)
{
    qInfo() << "startSelfVideo mainCamera:" << mainCamera;
    const QString userId
        = mainCamera ? UserManager::instance()->userId() : QString(room::secondCameraUserId);
    if (userId.isEmpty())
        return;
    // The member manager learns of the stream before the tiles are told to start showing it.
    MemberManagerBase::current()->addVideoUser(userId);
    forEachTile(userId, TileUpdate::StartVideo);
}

void UserVideoManager::stopSelfVideo(bool mainCamera)
{
    qInfo() << "stopSelfVideo mainCamera:" << mainCamera;
    const QString userId
        = mainCamera ? UserManager::instance()->userId() : QString(room::secondCameraUserId);
    forEachTile(userId, TileUpdate::StopVideo);
}

void UserVideoManager::refreshSelfVideoMirror()
{
    qInfo() << "refreshSelfVideoMirror";
    const int mainMirror = LocalSetting::instance()->isMainCameraMirror() ? 1 : 0;
    forEachTile(UserManager::instance()->userId(), TileUpdate::CameraMirror, mainMirror);
    // Only the teacher has a second camera, so a student's client is done here.
    if (!RoomManagerBase::isTeacherRole())
        return;
    const int minorMirror = LocalSetting::instance()->isMinorCameraMirror() ? 1 : 0;
    forEachTile(QString(room::secondCameraUserId), TileUpdate::CameraMirror, minorMirror);
}

void UserVideoManager::showAuthStatus(bool show)
{
    emit sigShowAuthStatus(show);
    forEveryTile(TileUpdate::ShowAuthStatus, show ? 1 : 0);
}

void UserVideoManager::showPenAuth(bool show)
{
    qInfo() << "showPenAuth:" << show;
    emit sigShowPenAuth(show);
    // Reaches the tiles that exist now; one made later takes its pen button state from
    // addUserImpl.
    forEveryTile(TileUpdate::ShowPenAuth, show ? 1 : 0);
}

int UserVideoManager::getUserVideoState(const QString &userId) const
{
    std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
    if (model && model->preview)
        return 0;
    // Reading stores nothing: an unknown member stays at -1, whereas rememberVideoState in
    // addUserImpl turns it into 0.
    return m_model.videoState(userId);
}

void UserVideoManager::checkTeacherId(const QString &teacherId)
{
    // An empty id means no teacher was named, which is not a replacement. The signal is emitted on
    // each call that finds another id, not just the first.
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
    // Nothing is sent when the room already holds this state, for example a report of 1 for a
    // microphone at 1.
    if (userId.isEmpty() || MemberManagerBase::current()->getDevice(userId).microphone == state)
        return;
    // The teacher's manager can change any member and needs the id; the student's changes only the
    // own microphone.
    if (RoomManagerBase::isTeacherRole())
        MemberManager::instance()->updateMicrophone(userId, state);
    else
        StudentMemberManager::instance()->updateMicrophone(state);
}

int UserVideoManager::penState(const User &member)
{
    // Pen support is checked first, so a member without a pen gives -1 even if authorised.
    if (!member.isSupportPen())
        return -1;
    return TeacherBoardManager::instance()->isUserPenAuthed(member.userId) ? 1 : 0;
}
