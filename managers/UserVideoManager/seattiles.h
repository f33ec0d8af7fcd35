#pragma once

#include "managers/UserVideoManager/seatarea.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;
class SeatingWidget;
class UserWidget;

// A change the seat manager hands to a member's tile; the value is the state it carries
// (unused where the change has none).
enum class TileUpdate {
    UserId,
    Camera,
    Microphone,
    Foreground,
    CameraMirror,
    VideoStatus,
    Pencil,
    Cups,
    CupsRestored,
    GoldCoins,
    Handup,
    UserAuth,
    PenAuth,
    AudioLevel,
    ShowAuthStatus,
    ShowPenAuth,
    StartVideo,
    StopVideo,
    // The seat shows its on-stage placeholder (value 1) or the member again (0).
    OnStage,
};

// The widgets of the seats as the seat manager sees them: it names a tile by its area and
// member, and the builder (Forms/Seat) makes, places, changes and removes the widget.
class SeatTiles : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The board holds the stage tiles; the rows hold the row tiles.  A row set to null,
    // or another row, forgets the tiles of the earlier one (they belong to it).
    virtual void setBoard(QWidget *board) = 0;
    virtual void setRow(SeatArea area, SeatingWidget *row) = 0;

    // Makes the member's tile: in a row the teacher's goes first, a student's after the
    // others; on the board it goes on top of the board's own layers.
    virtual void create(SeatArea area, const QString &userId, bool teacher) = 0;
    virtual bool has(SeatArea area, const QString &userId) const = 0;
    virtual void update(SeatArea area, const QString &userId, TileUpdate what, int value) = 0;
    // The tile leaves its place at once and is deleted 100 ms later.
    virtual void remove(SeatArea area, const QString &userId) = 0;
    // A stage tile's place on the board in pixels and the sizes it may take.
    virtual void placeOnStage(const QString &userId, const QRect &rect, QSize minimum,
                              QSize maximum)
        = 0;
    virtual QSize tileSize(SeatArea area, const QString &userId) const = 0;
    virtual UserWidget *tile(SeatArea area, const QString &userId) const = 0;

    // The rotation asks the row for its next student; the row's rotation button follows
    // the rotation switch.
    virtual QString firstPollableUserId(SeatArea area) const = 0;
    virtual void refreshPollingButton(SeatArea area) = 0;

signals:
    // The teacher double-clicked a tile of the main row.
    void autoUpStageAsked(const QString &userId);
    // The teacher took a stage tile off the stage.
    void downStageAsked(const QString &userId);
    // The teacher resized a stage tile to this rectangle of the board.
    void stageTileResized(const QString &userId, const QRect &rect);
    // A tile went with its row (the row was destroyed).
    void tileGone(SeatArea area, const QString &userId);
    // A row was destroyed.
    void rowGone(SeatArea area);
};
