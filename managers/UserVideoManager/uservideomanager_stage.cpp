// The stage (members shown on the board), its geometry, and who sits in the seats.
#include "managers/UserVideoManager/uservideomanager.h"

#include "Forms/Board/board.h"

#include "Forms/Seat/seatingwidget.h"
#include "Forms/Seat/teacheruserwidget.h"
#include "Forms/Seat/userwidget.h"
#include "app/Controls/toastplacement.h"
#include "managers/UserVideoManager/seatids.h"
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

bool isPseudo(const QString &userId)
{
    return userId == room::secondCameraUserId;
}

int seatCount()
{
    return UserManager::instance()->getMaxGoonCount();
}

// The board host stacks stage tiles under its own top layers and takes their drags; on
// any other host the tile just goes on top.
void attachToBoard(QWidget *host, UserWidget *tile)
{
    if (auto *board = qobject_cast<Board *>(host))
        board->attachUserWidget(tile);
    else
        tile->raise();
}

} // namespace

float UserVideoManager::boardZoom()
{
    if (m_board && m_board->width() > 0 && float(m_board->width() / room::pageWidth) != m_boardZoom)
        resizeStageUsers();
    return m_boardZoom;
}

void UserVideoManager::resizeStageUsers()
{
    // A board without width (not laid out yet) keeps the zoom: page units are divided by it.
    if (!m_board || m_board->width() <= 0)
        return;
    const float last = m_boardZoom;
    m_boardZoom = float(m_board->width() / room::pageWidth);
    const double ratio = double(m_boardZoom) / double(last);
    for (const QPointer<UserWidget> &tile : qAsConst(m_stageUsersMap)) {
        if (!tile)
            continue;
        // Scaled from the geometry as it was, then held to the new limits.
        const QRect g = tile->geometry();
        applyStageLimits(tile);
        tile->setGeometry(int(g.x() * ratio), int(g.y() * ratio), int(g.width() * ratio),
                          int(g.height() * ratio));
        setRoundedMask(tile);
    }
    qInfo() << "resizeStageUsers lastZoom:" << last << " m_boardZoom:" << m_boardZoom;
}

QRect UserVideoManager::stageLimits() const
{
    const float z = m_boardZoom;
    return QRect(QPoint(int(260 * z), int(195 * z)), QPoint(int(900 * z), int(675 * z)));
}

void UserVideoManager::applyStageLimits(UserWidget *tile) const
{
    const QRect limits = stageLimits();
    tile->setMinimumSize(limits.left(), limits.top());
    tile->setMaximumSize(limits.right(), limits.bottom());
}

QRect UserVideoManager::toBoard(const QRect &r) const
{
    const float z = m_boardZoom;
    QRect rect(int(r.x() * z), int(r.y() * z), int(r.width() * z), int(r.height() * z));
    if (RoomManagerBase::isTeacherRole())
        rect.translate(0, seats::kTopBand);
    return rect;
}

void UserVideoManager::addStageUser(const QString &userId, QPoint at, int quality)
{
    EventTracting::sendEvent(QStringLiteral("LiveOpUserOnStage"), 2, userId, 2, 2, QString());
    if (!MemberManagerBase::current()->hasUser(userId)) {
        qInfo() << "onReciveNewUser user is not online, return";
        showToast(tr("cannot stage up offline people"), m_board);
        return;
    }
    const float z = boardZoom();
    const int w = int((quality == 1 ? 900 : 400) * z);
    const int h = int((quality == 1 ? 675 : 300) * z);
    int x = at.x();
    int y = at.y();
    qInfo() << "addStageUser in width:" << w << " height:" << h << " x:" << x << " y : " << y;
    const int boardWidth = m_board ? m_board->width() : int(room::pageWidth);
    const int boardHeight = m_board ? m_board->height() : 0;
    if (x > boardWidth - w)
        x = boardWidth - w;
    // A drop left of or above the board still lands on it.
    if (x < 0)
        x = 0;
    if (y > boardHeight - h)
        y = boardHeight - h;
    else if (y <= seats::kTopBand)
        y = seats::kTopBand;
    qInfo() << "addStageUser out width:" << w << " height:" << h << " x:" << x << " y : " << y;
    const QRect page(int(x / z), int((y - seats::kTopBand) / z), int(w / z), int(h / z));
    StageManager::instance()->userStageUp(userId, page, quality);
}

void UserVideoManager::clampToBoard(UserWidget *tile, QPoint &at) const
{
    const int boardWidth = m_board ? m_board->width() : 0;
    const int boardHeight = m_board ? m_board->height() : 0;
    if (at.x() > boardWidth - tile->width())
        at.setX(boardWidth - tile->width());
    if (at.x() < 0)
        at.setX(0);
    if (at.y() > boardHeight - tile->height())
        at.setY(boardHeight - tile->height());
    at.setY(at.y() > seats::kTopBand ? at.y() - seats::kTopBand : 0);
}

void UserVideoManager::onMoveUser(const QString &userId, QPoint at)
{
    qInfo().noquote() << "onMoveUser userId:" << userId << " x:" << at.x() << " y : " << at.y();
    UserWidget *tile = m_stageUsersMap.value(userId);
    if (!tile)
        return;
    clampToBoard(tile, at);
    const float z = boardZoom();
    QRect rect;
    if (StageManager::instance()->getUserRect(userId, rect))
        rect.moveTo(int(at.x() / z), int(at.y() / z));
    else
        rect = QRect(int(at.x() / z), int(at.y() / z), int(tile->width() / z),
                     int(tile->height() / z));
    StageManager::instance()->userStageUp(
        userId, rect, StageManager::instance()->isUserHighQualityStageUp(userId));
}

void UserVideoManager::onSendMoveUser(const QString &userId, const QRect &r)
{
    UserWidget *tile = m_stageUsersMap.value(userId);
    if (!tile)
        return;
    QPoint at = r.topLeft();
    clampToBoard(tile, at);
    const float z = boardZoom();
    const QRect rect(int(at.x() / z), int(at.y() / z), int(r.width() / z), int(r.height() / z));
    qInfo().noquote() << "onSendMoveUser userId:" << userId << " width:" << r.width()
                      << " height:" << r.height() << " x:" << r.x() << " y : " << r.y();
    StageManager::instance()->userStageUp(
        userId, rect, StageManager::instance()->isUserHighQualityStageUp(userId));
}

void UserVideoManager::onStageUpHighQuality(const QString &userId)
{
    const QStringList onStage = m_stageUsersMap.keys();
    for (const QString &id : onStage) {
        if (!isPseudo(id))
            StageManager::instance()->userStageDown(id);
    }
    const float z = boardZoom();
    addStageUser(userId, QPoint(int(10 * z), int(10 * z)), 1);
}

void UserVideoManager::onStageUpNormalQuality(const QString &userId, QPoint p)
{
    int down = 0;
    const QStringList onStage = m_stageUsersMap.keys();
    for (const QString &id : onStage) {
        if (!isPseudo(id) && StageManager::instance()->isUserHighQualityStageUp(id)) {
            StageManager::instance()->userStageDown(id);
            down = 1;
            break;
        }
    }
    if (p.isNull()) {
        const float z = boardZoom();
        const int n = stageTiles().size() - down;
        p = QPoint(int((n % 3) * 410 * z), int((n / 3) * 310 * z));
    }
    addStageUser(userId, p, 0);
}

void UserVideoManager::onAutoUpStage(const QString &userId)
{
    onStageUpNormalQuality(userId, QPoint(0, 0));
}

void UserVideoManager::onForceUpStage(const QString &userId)
{
    StageManager *stage = StageManager::instance();
    if (stage->isUserStageUp(userId)) {
        qInfo().noquote() << "user is stage up, userId:" << userId;
        return;
    }
    const int seats = seatCount();
    const QList<UserWidget *> tiles = stageTiles();
    if (tiles.size() >= seats) {
        int students = 0;
        for (UserWidget *tile : tiles) {
            if (tile->seatKind() == 1 && !isPseudo(tile->userId()))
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
    if (!members->isUserGoOn(userId)) {
        if (members->getGoOnStudentCount() < seats) {
            goOn->setUserGoOn(userId, true, false);
        } else {
            QStringList seated = members->getGoOnStudents().values();
            seated.erase(
                std::remove_if(seated.begin(), seated.end(),
                               [stage](const QString &id) { return stage->isUserStageUp(id); }),
                seated.end());
            if (seated.isEmpty()) {
                qInfo() << "no visible student can be force kick";
                return;
            }
            const QString kicked
                = seated.at(int(QRandomGenerator::global()->bounded(seated.size())));
            qInfo().noquote() << "more than 8 users, kick someone: " << kicked;
            goOn->setUserGoOn(kicked, false, false);
            goOn->setUserGoOn(userId, true, false);
        }
    }
    onStageUpNormalQuality(userId, QPoint(0, 0));
}

void UserVideoManager::onReciveStageUp(const QString &userId, const QRect &r, int)
{
    if (m_stageUsersMap.value(userId)) {
        onReciveMoveUser(userId, r);
        return;
    }
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    if (isPseudo(userId) && !RoomStatusManager::instance()->isCheckingDevice()
        && UserManager::isTeacherRole()) {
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
    if (isPseudo(userId) && !engineKindOne && !MemberManagerBase::current()->hasVideoUser(userId))
        return;
    onReciveNewUser(userId, r);
}

void UserVideoManager::onReciveMoveUser(const QString &userId, const QRect &r)
{
    qInfo().noquote() << "onReciveMoveUser userId:" << userId << " width:" << r.width()
                      << " height:" << r.height() << " x:" << r.x() << " y : " << r.y();
    UserWidget *tile = m_stageUsersMap.value(userId);
    if (!tile)
        return;
    boardZoom();
    tile->setGeometry(toBoard(r));
    setRoundedMask(tile);
}

void UserVideoManager::onReciveNewUser(const QString &userId, const QRect &r)
{
    if (m_stageUsersMap.value(userId)) {
        qInfo().noquote() << "onReciveNewUser canceled, cause of userId:" << userId
                          << " is on stage";
        return;
    }
    if (RoomManagerBase::isTeacherRole() && userId != m_teacherId && !isPseudo(userId))
        ActionTracting::instance()->sendTeacherAction(kActionStageUp, userId, QString());
    qInfo().noquote() << "onReciveNewUser userId:" << userId << " width:" << r.width()
                      << " height:" << r.height() << " x:" << r.x() << " y : " << r.y();
    boardZoom();
    const QRect rect = toBoard(r);
    UserWidget *tile
        = userId == m_teacherId ? new TeacherUserWidget(m_board) : new UserWidget(m_board);
    attachToBoard(m_board, tile);
    tile->setUserId(userId);
    tile->setStage(true);
    applyStageLimits(tile);
    const bool teacherSide = RoomManagerBase::isTeacherRole();
    Device device;
    bool mirror = false;
    if (teacherSide && !isPseudo(userId)) {
        device = MemberManager::instance()->getDevice(userId);
        if (userId != m_teacherId) {
            MemberManager::instance()->updateMicrophone(userId, 1);
            device = MemberManager::instance()->getDevice(userId);
        }
        mirror = userId == UserManager::instance()->userId()
            && LocalSetting::instance()->isMainCameraMirror();
        const User member = MemberManager::instance()->getUser(userId);
        tile->onPenAuthChanged(penState(member));
        RoomStatusManager *status = RoomStatusManager::instance();
        tile->showPenAuth(status->isPPTMode() || status->isCloudMode());
    } else if (teacherSide) {
        device.camera = 1;
        device.microphone = 1;
        mirror = LocalSetting::instance()->isMinorCameraMirror();
    } else {
        device = MemberManagerBase::current()->getDevice(userId);
        mirror = userId == UserManager::instance()->userId();
    }
    tile->setGeometry(rect);
    tile->onCameraChanged(device.camera);
    tile->onCameraMirrorChanged(mirror ? 1 : 0);
    tile->onForegroundChanged(device.foreground);
    tile->onMicrophoneChanged(device.microphone);
    tile->onCupRestored(AwardManager::instance()->getUserCup(userId));
    m_stageUsersMap.insert(userId, tile);
    m_stageUserList.prepend(tile);
    tile->show();
    tile->startVideo();
    tile->onVideoStatusChanged(m_videoStatusMap.value(userId, 0));
    setRoundedMask(tile);
    onDragToBoardSuccess(userId);
    updateUserSubscription(userId, 0);
    connect(tile, &UserWidget::sigDownStage, this, &UserVideoManager::downStageFromTile);
    connect(tile, &UserWidget::sigVideoZoom, this, &UserVideoManager::onSendMoveUser);
}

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
        onUserDownStage(userId);
        if (!isPseudo(userId) || RoomStatusManager::instance()->isCheckingDevice())
            continue;
        if (RoomManagerBase::isTeacherRole()) {
            RoomStatusManager::instance()->setMinorCameraOn(false);
            if (RtcEngineBase *engine = RtcEngineManager::instance()->engine())
                engine->enableMinorVideo(false);
        }
        MemberManagerBase::current()->removeVideoUser(userId);
    }
}

void UserVideoManager::onUserDownStage(const QString &userId)
{
    qInfo().noquote() << "onUserDownStage userId:" << userId;
    if (userId.isEmpty())
        return;
    if (RoomManagerBase::isTeacherRole() && userId != m_teacherId && !isPseudo(userId)) {
        MemberManager::instance()->updateMicrophone(userId, 0);
        TeacherCoursewareManager::instance()->setUserAuth(userId, false);
        ActionTracting::instance()->sendTeacherAction(kActionStageDown, userId, QString());
    }
    onDragToSeatSuccess(userId);
    UserWidget *tile = m_stageUsersMap.value(userId);
    if (tile) {
        if (isPseudo(userId))
            tile->stopVideo();
        m_stageUserList.removeAll(tile);
        tile->removeUser();
        deleteTileLater(tile);
    }
    m_stageUsersMap.remove(userId);
}

void UserVideoManager::onDragToBoardSuccess(const QString &userId)
{
    qInfo().noquote() << "onDragToBoardSuccess  userId:" << userId;
    if (UserWidget *tile = m_usersMap.value(userId)) {
        qInfo().noquote() << "m_usersMap contains  userId:" << userId;
        tile->hideVideo();
        tile->setStage(true);
    } else {
        qInfo() << "m_usersMap size:" << m_usersMap.size();
    }
}

void UserVideoManager::onDragToSeatSuccess(const QString &userId)
{
    qInfo().noquote() << "onDragToSeatSuccess  userId:" << userId;
    for (UserWidget *tile :
         { m_usersMap.value(userId).data(), m_flexUsersMap.value(userId).data() }) {
        if (tile) {
            tile->showVideo();
            tile->setStage(false);
        }
    }
}
