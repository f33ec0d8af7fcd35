// A class for the seat manager's tests: the local user, a board and a seat row, and the
// other members speaking through the room.
#pragma once

#include "Forms/Seat/seatingwidget.h"
#include "Forms/Seat/userwidget.h"
#include "Forms/Seat/seattilebuilder.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/usermanager.h"

#include <QJsonObject>
#include <QRect>
#include <QTest>
#include <QWidget>

#include <memory>

namespace seattest {

// Puts a seat manager into a room for a test and plays the members around it. enter() resets the
// shared room, sets who the local user is and ties the UserVideoManager singleton to a new board
// and seat row. The sending helpers then feed in room messages and video signals, and the lookup
// helpers read the outcome back from the widgets. The managers are singletons, so enter() has to
// come before anything is sent.
inline const char kTeacher[] = "t-1001";
inline const char kStudent[] = "s-2001";

// The manager is given the addresses of both widgets. They live in one heap object, so handing the
// unique_ptr to the test does not move them.
struct Room
{
    QWidget board;
    SeatingWidget seats;
};

// Role 1 makes the local user the teacher by giving both ids the same value; with another role the
// user is the student and the teacher is someone else. The default width of 1240 is zoom 1 in the
// seat model, so page units equal board pixels.
inline std::unique_ptr<Room> enter(int role, int boardWidth = 1240, int boardHeight = 800)
{
    RoomcoreTesting::resetRoom();
    UserManager::instance()->setRole(role);
    UserManager::instance()->setTeacherId(QString::fromLatin1(kTeacher));
    UserManager::instance()->setUserId(QString::fromLatin1(role == 1 ? kTeacher : kStudent));
    MemberManagerBase::current();
    RtcEngineManager::instance()->initEngine(0);
    auto room = std::make_unique<Room>();
    room->board.resize(boardWidth, boardHeight);
    room->seats.initUi();
    UserVideoManager::instance()->setTileBuilder(new SeatTileBuilder);
    UserVideoManager::instance()->setSeating(&room->seats);
    UserVideoManager::instance()->setBoard(&room->board);
    // Connected last, once the tile builder, the seat row and the board are all set.
    UserVideoManager::instance()->initConnections();
    return room;
}

// The member is both the sender and the subject of the message, and the id serves as nickname too.
inline void memberSays(const QString &userId, const QString &type, int role)
{
    RoomcoreTesting::receiveFromMember(
        userId, QStringLiteral("member"), type,
        { { "userId", userId }, { "nickname", userId }, { "role", role } });
}

// The teacher seats (or unseats) a student; the word comes back from the room.
inline void teacherSeats(const QString &userId, bool goOn)
{
    RoomcoreTesting::receiveFromMember(QString::fromLatin1(kTeacher), QStringLiteral("goon"),
                                       QStringLiteral("seat"),
                                       { { "userId", userId }, { "goOn", goOn } });
}

// The rectangle is in page units, not board pixels. The teacher is the sender and the staged
// member is named in the payload.
inline void teacherStagesUp(const QString &userId, const QRect &page, int quality = 0)
{
    RoomcoreTesting::receiveFromMember(QString::fromLatin1(kTeacher), QStringLiteral("stage"),
                                       QStringLiteral("up"),
                                       { { "userId", userId },
                                         { "x", page.x() },
                                         { "y", page.y() },
                                         { "w", page.width() },
                                         { "h", page.height() },
                                         { "quality", quality } });
}

// Emits the engine listener's signal directly, so no real video stream is needed.
inline void videoArrives(const QString &userId)
{
    emit RtcEngineManager::instance()->listener()->sigRealVideoAdd(userId);
}

// The member's tile in the seat row; null when the row shows none.
inline UserWidget *seatTile(const Room &room, const QString &userId)
{
    for (UserWidget *tile : room.seats.tiles()) {
        if (tile->userId() == userId)
            return tile;
    }
    return nullptr;
}

// The member's tile on the board; null when the board shows none.
inline UserWidget *stageTile(const Room &room, const QString &userId)
{
    // Only direct children of the board are searched, and a tile must also report itself on stage;
    // a tile nested deeper is not found.
    for (UserWidget *tile :
         room.board.findChildren<UserWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (tile->userId() == userId && tile->isOnStage())
            return tile;
    }
    return nullptr;
}

// Keeps the order of the row's tiles, so a test can compare seat order as well as membership.
inline QStringList rowIds(const SeatingWidget &seats)
{
    QStringList ids;
    for (UserWidget *tile : seats.tiles())
        ids << tile->userId();
    return ids;
}

} // namespace seattest
