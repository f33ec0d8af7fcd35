/*
 * Creates, finds, updates and removes user tiles, listed by area and user id. create chooses the
 * parent, puts the tile on the stage or into its row, connects its signals and lists it; update
 * and the other calls look it up and do nothing for a user without one. A tile can also be
 * destroyed from outside, for instance along with its parent widget. The destroyed handler set up
 * by watch then drops it from the list and emits tileGone, while a serial number keeps a replaced
 * tile from removing its successor.
 */
#include "Forms/Seat/seattilebuilder.h"

#include "Forms/Board/board.h"
#include "Forms/Seat/seatingwidget.h"
#include "Forms/Seat/teacheruserwidget.h"
#include "Forms/Seat/userwidget.h"

#include <QTimer>

namespace {

// A removed tile stays this long before it is deleted, so that a signal it is sending
// finishes first.
constexpr int kDeleteDelayMs = 100;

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

SeatTileBuilder::SeatTileBuilder(QObject *parent)
    : SeatTiles(parent)
{ }

void SeatTileBuilder::setBoard(QWidget *board)
{
    // The stage tiles are forgotten, not deleted. When one of them ends later, its handler finds
    // no entry and reports nothing.
    if (board != m_board)
        m_tiles.remove(SeatArea::Stage);
    m_board = board;
}

void SeatTileBuilder::setRow(SeatArea area, SeatingWidget *seats)
{
    // Setting the same row again must not lose its tiles, so it ends here.
    if (seats == m_rows.value(area))
        return;
    m_tiles.remove(area);
    // The former row's end must no longer be reported for this area. If there was no connection,
    // take gives an empty handle and disconnect does nothing.
    disconnect(m_rowEnds.take(area));
    m_rows.insert(area, seats);
    // The row is half destroyed when it says so (no longer a SeatingWidget): the connection
    // stands only while the row is the area's, so nothing of the row is read.
    if (seats)
        m_rowEnds.insert(
            area, connect(seats, &QObject::destroyed, this, [this, area] { emit rowGone(area); }));
}

SeatingWidget *SeatTileBuilder::row(SeatArea area) const
{
    return m_rows.value(area);
}

void SeatTileBuilder::create(SeatArea area, const QString &userId, bool teacher)
{
    UserWidget *tile = nullptr;
    if (area == SeatArea::Stage) {
        tile = teacher ? new TeacherUserWidget(m_board) : new UserWidget(m_board);
        attachToBoard(m_board, tile);
        tile->setUserId(userId);
        tile->setStage(true);
        connect(tile, &UserWidget::sigDownStage, this, &SeatTiles::downStageAsked);
        connect(tile, &UserWidget::sigVideoZoom, this, &SeatTiles::stageTileResized);
        tile->show();
    } else {
        SeatingWidget *seats = row(area);
        // An area without a row gives a tile with no parent; it is still listed and updated, but
        // not shown here.
        QWidget *parent = seats ? seats->tileParent() : nullptr;
        tile = teacher ? new TeacherUserWidget(parent) : new UserWidget(parent);
        // A plain child of the row, as the row's layout makes a tile it takes in.
        if (parent)
            tile->setWindowFlags(tile->windowFlags() & ~Qt::WindowType_Mask);
        tile->setUserId(userId);
        if (seats) {
            // The teacher's tile goes to the front; addUser finds the place for the others.
            if (teacher)
                seats->insertUser(tile);
            else
                seats->addUser(tile);
        }
        // Tiles in an area other than Row do not pass on this request.
        if (area == SeatArea::Row)
            connect(tile, &UserWidget::sigAutoUpStage, this, &SeatTiles::autoUpStageAsked);
    }
    // Comes after setUserId, because watch reads the id back from the tile. The entry below
    // replaces an older tile of the same user without deleting it.
    watch(area, tile);
    m_tiles[area].insert(userId, tile);
}

void SeatTileBuilder::watch(SeatArea area, UserWidget *tile)
{
    const QString userId = tile->userId();
    // Numbers grow with each tile. If a user's tile 4 is replaced by tile 5 and 4 is destroyed
    // afterwards, the stored 5 differs from 4, so the new entry stays.
    const quint64 serial = ++m_lastSerial;
    m_serials[area].insert(userId, serial);
    // Captures the id and the number, not the tile: when destroyed is sent, the object is no
    // longer a UserWidget and cannot be asked.
    connect(tile, &QObject::destroyed, this, [this, area, userId, serial] {
        // It is this tile only when it is still listed and no other took its place.
        auto &tiles = m_tiles[area];
        if (!tiles.contains(userId) || m_serials[area].value(userId) != serial)
            return;
        tiles.remove(userId);
        m_serials[area].remove(userId);
        emit tileGone(area, userId);
    });
}

bool SeatTileBuilder::has(SeatArea area, const QString &userId) const
{
    return tile(area, userId) != nullptr;
}

UserWidget *SeatTileBuilder::tile(SeatArea area, const QString &userId) const
{
    // Gives null for an unknown area as well as an unknown user, and value() adds no empty entries
    // to the maps.
    return m_tiles.value(area).value(userId);
}

void SeatTileBuilder::update(SeatArea area, const QString &userId, TileUpdate what, int value)
{
    UserWidget *t = tile(area, userId);
    if (!t)
        return;
    switch (what) {
    case TileUpdate::UserId:
        // Applies the id the tile is listed under once more; the value is not used.
        t->setUserId(userId);
        break;
    case TileUpdate::Camera:
        t->onCameraChanged(value);
        break;
    case TileUpdate::Microphone:
        t->onMicrophoneChanged(value);
        break;
    case TileUpdate::Foreground:
        t->onForegroundChanged(value);
        break;
    case TileUpdate::CameraMirror:
        t->onCameraMirrorChanged(value);
        break;
    case TileUpdate::VideoStatus:
        t->onVideoStatusChanged(value);
        break;
    case TileUpdate::Pencil:
        t->onPencileChanged(value);
        break;
    case TileUpdate::Cups:
        t->onCupChanged(value);
        break;
    case TileUpdate::CupsRestored:
        t->onCupRestored(value);
        break;
    case TileUpdate::GoldCoins:
        t->onGoldCoinChanged(value);
        break;
    // From here on some kinds carry a flag, where any value other than 0 means true; others pass
    // the number on unchanged.
    case TileUpdate::Handup:
        t->onHandupChanged(value != 0);
        break;
    case TileUpdate::UserAuth:
        t->onUserAuthChanged(value != 0);
        break;
    case TileUpdate::PenAuth:
        t->onPenAuthChanged(value);
        break;
    case TileUpdate::AudioLevel:
        t->onAudioLevelChanged(value);
        break;
    case TileUpdate::ShowAuthStatus:
        t->showAuthStatus(value != 0);
        break;
    case TileUpdate::ShowPenAuth:
        t->showPenAuth(value != 0);
        break;
    case TileUpdate::StartVideo:
        t->startVideo();
        break;
    case TileUpdate::StopVideo:
        t->stopVideo();
        break;
    case TileUpdate::OnStage:
        // Hides or shows the tile's picture before its stage mark changes, in both directions.
        if (value) {
            t->hideVideo();
            t->setStage(true);
        } else {
            t->showVideo();
            t->setStage(false);
        }
        break;
    }
}

void SeatTileBuilder::remove(SeatArea area, const QString &userId)
{
    // Taken off the list first, so has() is already false during removeUser and the later
    // destroyed signal emits no tileGone. A new tile for the same user may be created within the
    // delay without being mixed up with this one.
    const QPointer<UserWidget> t = m_tiles[area].take(userId);
    if (!t)
        return;
    t->removeUser();
    // The parent may delete the tile during the wait; the QPointer is then null and the delete
    // does nothing.
    QTimer::singleShot(kDeleteDelayMs, this, [t] { delete t.data(); });
}

void SeatTileBuilder::placeOnStage(const QString &userId, const QRect &rect, QSize minimum,
                                   QSize maximum)
{
    UserWidget *t = tile(SeatArea::Stage, userId);
    if (!t)
        return;
    // The limits go before the geometry, since setGeometry keeps the size within them and the old
    // ones could cut the new rectangle.
    t->setMinimumSize(minimum);
    t->setMaximumSize(maximum);
    t->setGeometry(rect);
    setRoundedMask(t);
}

QSize SeatTileBuilder::tileSize(SeatArea area, const QString &userId) const
{
    UserWidget *t = tile(area, userId);
    // Without a tile the size is invalid, with width and height of -1, which isValid() tells from
    // a real one.
    return t ? t->size() : QSize();
}

QString SeatTileBuilder::firstPollableUserId(SeatArea area) const
{
    SeatingWidget *seats = row(area);
    // An area without a row gives the same empty answer as a row with no suitable student.
    return seats ? seats->firstPollableUserId() : QString();
}

void SeatTileBuilder::refreshPollingButton(SeatArea area)
{
    if (SeatingWidget *seats = row(area))
        seats->refreshPollingButton();
}
