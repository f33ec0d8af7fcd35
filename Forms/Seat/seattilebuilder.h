#pragma once

#include "managers/UserVideoManager/seattiles.h"

#include <QMap>
#include <QPointer>

// Makes the seat manager's tiles as widgets: seat tiles in the rows, stage tiles on the
// board, and carries each change the manager names to the tile.
class SeatTileBuilder : public SeatTiles
{
    Q_OBJECT
public:
    explicit SeatTileBuilder(QObject *parent = nullptr);

    void setBoard(QWidget *board) override;
    void setRow(SeatArea area, SeatingWidget *row) override;
    SeatingWidget *row(SeatArea area) const;

    void create(SeatArea area, const QString &userId, bool teacher) override;
    bool has(SeatArea area, const QString &userId) const override;
    void update(SeatArea area, const QString &userId, TileUpdate what, int value) override;
    void remove(SeatArea area, const QString &userId) override;
    void placeOnStage(const QString &userId, const QRect &rect, QSize minimum,
                      QSize maximum) override;
    QSize tileSize(SeatArea area, const QString &userId) const override;
    UserWidget *tile(SeatArea area, const QString &userId) const override;

    QString firstPollableUserId(SeatArea area) const override;
    void refreshPollingButton(SeatArea area) override;

private:
    void watch(SeatArea area, UserWidget *tile);

    QPointer<QWidget> m_board;
    QMap<SeatArea, QPointer<SeatingWidget>> m_rows;
    // Each registered row's end, told as rowGone of its area.
    QMap<SeatArea, QMetaObject::Connection> m_rowEnds;
    QMap<SeatArea, QMap<QString, QPointer<UserWidget>>> m_tiles;
    // Which tile an entry of m_tiles is, by the number it was made with: a tile is half
    // destroyed when it says it goes (no longer a UserWidget), so it is known by its number,
    // never by reading its pointer.
    QMap<SeatArea, QMap<QString, quint64>> m_serials;
    quint64 m_lastSerial = 0;
};
