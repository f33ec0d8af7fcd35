// The stage (members shown on the board), its geometry, and who sits in the seats.
#include "managers/UserVideoManager/uservideomanager.h"

#include "app/Controls/toastplacement.h"
#include "roomcore/actiontracting.h"
#include "roomcore/awardmanager.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/device.h"
#include "roomcore/eventtracting.h"
#include "roomcore/goonmanagerbase.h"
#include "roomcore/localsetting.h"
#include "roomcore/membermanager.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomconstants.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/stagemanager.h"
#include "roomcore/teachercoursewaremanager.h"
#include "roomcore/user.h"
#include "roomcore/usermanager.h"

#include <QDebug>
#include <QMetaObject>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// The teacher's usage reports of a member put on and taken off the stage.
constexpr int kActionStageUp = 0;
constexpr int kActionStageDown = 1;

// The second camera stands on the stage under an id that belongs to no member. Code that counts
// students, changes a microphone or reports usage has to pass it over.
bool isPseudo(const QString &userId)
{
    return userId == room::secondCameraUserId;
}

int seatCount()
{
    return UserManager::instance()->getMaxGoonCount();
}

} // namespace

// More than a getter: if the board's width has changed since the last use, the stage tiles are
// placed anew first. The methods below call it, often just for this effect, before they convert
// between board and page. The comparison is exact, so the quotient has to be formed as the model
// forms its zoom, or the tiles would be placed at each call.
float UserVideoManager::boardZoom()
{
    if (m_board && m_board->width() > 0
        && float(m_board->width() / room::pageWidth) != m_model.zoom())
        resizeStageUsers();
    return m_model.zoom();
}

void UserVideoManager::resizeStageUsers()
{
    // A board without width (not laid out yet) keeps the zoom: page units are divided by it.
    if (!m_board || m_board->width() <= 0)
        return;
    const float last = m_model.zoom();
    // Has to come before the loop, since placing a tile converts its page rectangle with the
    // model's zoom.
    m_model.setBoardWidth(m_board->width());
    // Placed again from their page rectangles, so that the top band keeps its height.
    for (const QString &userId : m_model.members(SeatArea::Stage))
        placeStageTile(userId);
    qInfo() << "resizeStageUsers lastZoom:" << last << " m_boardZoom:" << m_model.zoom();
}

// The page rectangle in the model is the source and the place on the board is worked out from it
// each time, so rounding does not add up over many resizes. The user's rectangle must be in the
// model before this is called.
void UserVideoManager::placeStageTile(const QString &userId)
{
    m_tiles->placeOnStage(userId,
                          m_model.toBoard(m_model.pageRect(userId), UserManager::isTeacherRole()),
                          m_model.stageMinimum(), m_model.stageMaximum());
}

// Sends the order to put a member on the stage but makes no tile itself; the tile comes when
// StageManager's stageUp signal reaches onReciveStageUp(). Members who are offline are refused
// with a toast.
void UserVideoManager::addStageUser(const QString &userId, QPoint at, int quality)
{
    EventTracting::sendEvent(QStringLiteral("LiveOpUserOnStage"), 2, userId, 2, 2, QString());
    if (!MemberManagerBase::current()->hasUser(userId)) {
        qInfo() << "onReciveNewUser user is not online, return";
        showToast(tr("cannot stage up offline people"), m_board);
        return;
    }
    boardZoom();
    const QSize size = m_model.stageSize(quality);
    qInfo() << "addStageUser in width:" << size.width() << " height:" << size.height()
            << " x:" << at.x() << " y : " << at.y();
    // The order carries page units, which do not depend on the width of this board. The rectangle
    // converted back below serves the log alone.
    const QRect page = m_model.stageUpRect(at, quality, boardSize());
    const QRect out = m_model.toBoard(page, true);
    qInfo() << "addStageUser out width:" << size.width() << " height:" << size.height()
            << " x:" << out.x() << " y : " << out.y();
    StageManager::instance()->userStageUp(userId, page, quality);
}

// Moves a tile without changing its size. The new place goes out as another stage order, which
// onReciveStageUp() treats as a move because the user is already there.
void UserVideoManager::onMoveUser(const QString &userId, QPoint at)
{
    qInfo().noquote() << "onMoveUser userId:" << userId << " x:" << at.x() << " y : " << at.y();
    if (!m_model.has(SeatArea::Stage, userId))
        return;
    boardZoom();
    const QSize tile = m_tiles->tileSize(SeatArea::Stage, userId);
    // Clamped in board units, with the tile's size on the board, before the conversion to page
    // units.
    at = SeatModel::clampToBoard(at, tile, boardSize());
    QRect rect = m_model.toPage(at, tile);
    QRect known;
    // Keeps the size StageManager knows and takes just the new corner, because the tile's own size
    // may have been held to the stage's minimum or maximum. A known rectangle at (100, 50) sized
    // 200 x 150 with a new corner at (130, 70) is shifted by (30, 20) and stays 200 x 150.
    if (StageManager::instance()->getUserRect(userId, known))
        rect = known.translated(rect.topLeft() - known.topLeft());
    StageManager::instance()->userStageUp(
        userId, rect, StageManager::instance()->isUserHighQualityStageUp(userId));
}

// Unlike onMoveUser(), this takes the size from the given rectangle as well, so it can resize. The
// rectangle is in board units; the size of the tile now on the stage is used to keep the corner on
// the board.
void UserVideoManager::onSendMoveUser(const QString &userId, const QRect &r)
{
    if (!m_model.has(SeatArea::Stage, userId))
        return;
    boardZoom();
    const QPoint at = SeatModel::clampToBoard(
        r.topLeft(), m_tiles->tileSize(SeatArea::Stage, userId), boardSize());
    const QRect rect = m_model.toPage(at, r.size());
    qInfo().noquote() << "onSendMoveUser userId:" << userId << " width:" << r.width()
                      << " height:" << r.height() << " x:" << r.x() << " y : " << r.y();
    StageManager::instance()->userStageUp(
        userId, rect, StageManager::instance()->isUserHighQualityStageUp(userId));
}

// A high-quality picture has the stage to itself, apart from the second camera, so the other users
// are ordered down first.
void UserVideoManager::onStageUpHighQuality(const QString &userId)
{
    for (const QString &id : m_model.members(SeatArea::Stage)) {
        if (!isPseudo(id))
            StageManager::instance()->userStageDown(id);
    }
    // addStageUser() refreshes the zoom too, but the point passed to it is worked out before that
    // call.
    boardZoom();
    addStageUser(userId, m_model.highQualityPoint(), SeatModel::kHighQuality);
}

// A high-quality user has to leave before a normal one comes. The search ends at the first one
// found, as onStageUpHighQuality() clears the stage before adding one. Normal users and the second
// camera stay.
void UserVideoManager::onStageUpNormalQuality(const QString &userId, QPoint p)
{
    int down = 0;
    for (const QString &id : m_model.members(SeatArea::Stage)) {
        if (!isPseudo(id) && StageManager::instance()->isUserHighQualityStageUp(id)) {
            StageManager::instance()->userStageDown(id);
            down = 1;
            break;
        }
    }
    // A null point, which is (0, 0), means that no place was given; onAutoUpStage() and
    // onForceUpStage() pass it on purpose. The grid place then follows from the number on the
    // stage: with 3 there and nobody ordered down, gridPoint(3) is used. The second camera counts
    // as one of them.
    if (p.isNull()) {
        boardZoom();
        p = m_model.gridPoint(m_model.members(SeatArea::Stage).size() - down);
    }
    addStageUser(userId, p, SeatModel::kNormalQuality);
}

void UserVideoManager::onAutoUpStage(const QString &userId)
{
    onStageUpNormalQuality(userId, QPoint(0, 0));
}

// Puts a student on the stage even if a seat has to be taken from someone else. The stage's limit
// is tested first, so nobody loses a seat for an order that a full stage would refuse.
void UserVideoManager::onForceUpStage(const QString &userId)
{
    StageManager *stage = StageManager::instance();
    if (stage->isUserStageUp(userId)) {
        qInfo().noquote() << "user is stage up, userId:" << userId;
        return;
    }
    const int seats = seatCount();
    const QStringList onStage = m_model.members(SeatArea::Stage);
    // The quick count includes the teacher and the second camera; the exact one leaves them out.
    // With 8 seats and 8 on the stage, one of them the teacher, there are 7 students and the order
    // goes on. With 8 students it is refused.
    if (onStage.size() >= seats) {
        int students = 0;
        for (const QString &id : onStage) {
            if (id != m_model.teacherId() && !isPseudo(id))
                ++students;
        }
        if (students >= seats) {
            emit sigForceStageFailed(QStringList { userId });
            showToast(tr("please stage down someone"), m_board);
            return;
        }
    }
    qInfo().noquote() << "force set user stage up, userId:" << userId;
    MemberManagerBase *members = MemberManagerBase::current();
    GoOnManagerBase *goOn = GoOnManagerBase::current();
    // A student on the stage is to hold a seat as well. A free one is used if there is one;
    // otherwise a seated student has to go.
    if (!members->isUserGoOn(userId)) {
        if (members->getGoOnStudentCount() < seats) {
            goOn->setUserGoOn(userId, true, false);
        } else {
            // Seated students who are on the stage themselves are not candidates, so nobody on the
            // stage loses the seat.
            QStringList seated = members->getGoOnStudents().values();
            seated.erase(
                std::remove_if(seated.begin(), seated.end(),
                               [stage](const QString &id) { return stage->isUserStageUp(id); }),
                seated.end());
            if (seated.isEmpty()) {
                qInfo() << "no visible student can be force kick";
                return;
            }
            // bounded(n) gives 0 to n - 1; the list is not empty here, so the index is in range.
            const QString kicked
                = seated.at(int(QRandomGenerator::global()->bounded(seated.size())));
            qInfo().noquote() << "more than 8 users, kick someone: " << kicked;
            // The seat is given up before it is taken, so the number of seated students does not
            // go over the maximum in between.
            goOn->setUserGoOn(kicked, false, false);
            goOn->setUserGoOn(userId, true, false);
        }
    }
    onStageUpNormalQuality(userId, QPoint(0, 0));
}

// Handles stage orders, new and repeated. One for a user already on the stage is a move; the
// teacher's own second camera is switched on before its tile is made; the rest go to
// onReciveNewUser().
void UserVideoManager::onReciveStageUp(const QString &userId, const QRect &r, int)
{
    if (m_model.has(SeatArea::Stage, userId)) {
        onReciveMoveUser(userId, r);
        return;
    }
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    if (isPseudo(userId) && !RoomStatusManager::instance()->isCheckingDevice()
        && UserManager::isTeacherRole()) {
        // With no second camera chosen, the first device that is not the main camera is taken. A
        // choice already made is kept.
        if (engine && engine->getCurrentMinorCamera().isEmpty()) {
            const QString mainCamera = engine->getCurrentMainCamera();
            for (const RtcDeviceInfo &device : engine->cameraDevices()) {
                if (device.id != mainCamera) {
                    engine->selectCamera(device.id, false);
                    break;
                }
            }
        }
        RoomStatusManager::instance()->setMinorCameraOn(true);
        if (engine)
            engine->enableMinorVideo(true);
        onReciveNewUser(userId, r);
        return;
    }
    const bool engineKindOne = RtcEngineManager::instance()->engineType() == rtc::RtcTypeQv;
    // Except on the RtcTypeQv engine, the second camera's tile waits for its stream.
    // onGroupStreamAdd() makes it then, from the rectangle StageManager has kept.
    if (isPseudo(userId) && !engineKindOne && !MemberManagerBase::current()->hasVideoUser(userId))
        return;
    onReciveNewUser(userId, r);
}

void UserVideoManager::onReciveMoveUser(const QString &userId, const QRect &r)
{
    qInfo().noquote() << "onReciveMoveUser userId:" << userId << " width:" << r.width()
                      << " height:" << r.height() << " x:" << r.x() << " y : " << r.y();
    if (!m_model.has(SeatArea::Stage, userId))
        return;
    // The zoom comes first, so that the other tiles are right for the current width too. The
    // rectangle received is in page units and is stored as it came.
    boardZoom();
    m_model.moveOnStage(userId, r);
    placeStageTile(userId);
}

// Builds the stage tile and fills in its state. A stage order and the second camera's stream can
// both lead here, so a user who is already on the stage is left alone.
void UserVideoManager::onReciveNewUser(const QString &userId, const QRect &r)
{
    if (m_model.has(SeatArea::Stage, userId)) {
        qInfo().noquote() << "onReciveNewUser canceled, cause of userId:" << userId
                          << " is on stage";
        return;
    }
    const bool teacherSide = RoomManagerBase::isTeacherRole();
    const QString teacherId = m_model.teacherId();
    if (teacherSide && userId != teacherId && !isPseudo(userId))
        ActionTracting::instance()->sendTeacherAction(kActionStageUp, userId, QString());
    qInfo().noquote() << "onReciveNewUser userId:" << userId << " width:" << r.width()
                      << " height:" << r.height() << " x:" << r.x() << " y : " << r.y();
    // The order counts: the tile must exist before the updates below can reach it, and the
    // rectangle must be in the model before placeStageTile() reads it.
    boardZoom();
    m_tiles->create(SeatArea::Stage, userId, userId == teacherId);
    m_model.putOnStage(userId, r);
    auto set = [this, userId](TileUpdate what, int value) {
        m_tiles->update(SeatArea::Stage, userId, what, value);
    };
    Device device;
    bool mirror = false;
    // The device state comes from three places: the member manager for members on the teacher's
    // side, fixed values for the teacher's second camera, and the current member manager on a
    // student's side.
    if (teacherSide && !isPseudo(userId)) {
        device = MemberManager::instance()->getDevice(userId);
        if (userId != teacherId) {
            // Going on the stage turns a student's microphone on; onUserDownStage() turns it off
            // again. The device is read once more so that the tile shows the new state. The
            // teacher's own microphone is left as it is.
            MemberManager::instance()->updateMicrophone(userId, 1);
            device = MemberManager::instance()->getDevice(userId);
        }
        mirror = userId == UserManager::instance()->userId()
            && LocalSetting::instance()->isMainCameraMirror();
        const User member = MemberManager::instance()->getUser(userId);
        set(TileUpdate::PenAuth, penState(member));
        RoomStatusManager *status = RoomStatusManager::instance();
        set(TileUpdate::ShowPenAuth, status->isPPTMode() || status->isCloudMode());
    } else if (teacherSide) {
        // The second camera has no member record to ask, so its camera and microphone are shown as
        // on.
        device.camera = 1;
        device.microphone = 1;
        mirror = LocalSetting::instance()->isMinorCameraMirror();
    } else {
        device = MemberManagerBase::current()->getDevice(userId);
        // A student sees the own picture mirrored and everyone else's as it is; on the teacher's
        // side the stored setting decides.
        mirror = userId == UserManager::instance()->userId();
    }
    // The tile gets its place and size before its video is started below.
    placeStageTile(userId);
    set(TileUpdate::Camera, device.camera);
    set(TileUpdate::CameraMirror, mirror ? 1 : 0);
    set(TileUpdate::Foreground, device.foreground);
    set(TileUpdate::Microphone, device.microphone);
    set(TileUpdate::CupsRestored, AwardManager::instance()->getUserCup(userId));
    set(TileUpdate::StartVideo, 0);
    set(TileUpdate::VideoStatus, m_model.rememberVideoState(userId));
    onDragToBoardSuccess(userId);
    updateUserSubscription(userId, 0);
}

// The teacher's click is an order to StageManager, and the tile goes when stageDown comes back. A
// student's click removes the tile on this client alone and StageManager is not told.
void UserVideoManager::downStageFromTile(const QString &userId)
{
    if (RoomManagerBase::isTeacherRole())
        StageManager::instance()->userStageDown(userId);
    else
        onUserDownStage(userId);
}

void UserVideoManager::onReciveStageDown(const QStringList &users)
{
    for (const QString &userId : users) {
        // A student taken off the stage (the teacher's side turns her microphone off with
        // it) is told so on her own board.
        if (!RoomManagerBase::isTeacherRole() && userId == UserManager::instance()->userId()
            && m_model.has(SeatArea::Stage, userId)) {
            qInfo().noquote() << "taken off the stage by the teacher";
            showToast(tr("The teacher took you off the stage; your microphone is off"), m_board);
        }
        // Has to follow the toast above, whose test needs the user still listed on the stage.
        onUserDownStage(userId);
        // What follows concerns the second camera alone. It is skipped during a device check, so
        // the check does not lose the camera.
        if (!isPseudo(userId) || RoomStatusManager::instance()->isCheckingDevice())
            continue;
        if (RoomManagerBase::isTeacherRole()) {
            RoomStatusManager::instance()->setMinorCameraOn(false);
            if (RtcEngineBase *engine = RtcEngineManager::instance()->engine())
                engine->enableMinorVideo(false);
        }
        // With the mark gone, the next stage order waits for a new stream on the engines that need
        // one.
        MemberManagerBase::current()->removeVideoUser(userId);
    }
}

// The counterpart of onReciveNewUser(). On the teacher's side it also turns a student's microphone
// off, withdraws the courseware right and reports the step, whether or not a stage tile exists
// here. An empty id does nothing.
void UserVideoManager::onUserDownStage(const QString &userId)
{
    qInfo().noquote() << "onUserDownStage userId:" << userId;
    if (userId.isEmpty())
        return;
    if (RoomManagerBase::isTeacherRole() && userId != m_model.teacherId() && !isPseudo(userId)) {
        MemberManager::instance()->updateMicrophone(userId, 0);
        TeacherCoursewareManager::instance()->setUserAuth(userId, false);
        ActionTracting::instance()->sendTeacherAction(kActionStageDown, userId, QString());
    }
    onDragToSeatSuccess(userId);
    // The second camera's video is stopped while its tile still exists; after the removal there
    // would be no tile left to tell. The model forgets the user last, since has() decides whether
    // there is a tile to remove.
    if (m_model.has(SeatArea::Stage, userId)) {
        if (isPseudo(userId))
            m_tiles->update(SeatArea::Stage, userId, TileUpdate::StopVideo, 0);
        m_tiles->remove(SeatArea::Stage, userId);
    }
    m_model.remove(SeatArea::Stage, userId);
}

// Marks the tile in the plain row as being on the stage. A user without one there is just logged.
void UserVideoManager::onDragToBoardSuccess(const QString &userId)
{
    qInfo().noquote() << "onDragToBoardSuccess  userId:" << userId;
    if (m_model.has(SeatArea::Row, userId)) {
        qInfo().noquote() << "m_usersMap contains  userId:" << userId;
        m_tiles->update(SeatArea::Row, userId, TileUpdate::OnStage, 1);
    } else {
        qInfo() << "m_usersMap size:" << m_model.members(SeatArea::Row).size();
    }
}

// Takes the stage mark off in both rows, whichever is in use, so the row need not be known here.
void UserVideoManager::onDragToSeatSuccess(const QString &userId)
{
    qInfo().noquote() << "onDragToSeatSuccess  userId:" << userId;
    for (SeatArea area : { SeatArea::Row, SeatArea::FlexRow })
        m_tiles->update(area, userId, TileUpdate::OnStage, 0);
}
