#pragma once

#include "managers/UserVideoManager/seatarea.h"

#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// What the seats hold, without a widget: which members have a tile in which area, the
// stage rectangles in page units with the board zoom that turns them into board pixels,
// the members' video states, the rotation's place, and the rules that decide whom the
// engine hears and sees, where a stage tile goes and whom the rotation seats next.
class SeatModel
{
public:
    // Stage qualities of a stage-up request.
    static constexpr int kNormalQuality = 0;
    static constexpr int kHighQuality = 1;

    // Areas in the order they were registered: a member's change reaches the tiles in that
    // order.  Taking an area back forgets the members it held.
    void registerArea(SeatArea area);
    void unregisterArea(SeatArea area);
    bool isRegistered(SeatArea area) const;
    QList<SeatArea> areas() const { return m_areas; }

    bool has(SeatArea area, const QString &userId) const;
    void add(SeatArea area, const QString &userId);
    void remove(SeatArea area, const QString &userId);
    void clear(SeatArea area);
    // The members with a tile in the area, in id order.
    QStringList members(SeatArea area) const;
    // The registered areas that hold a tile of the member, in their order.
    QList<SeatArea> areasOf(const QString &userId) const;

    // The stage: members in the order they went up, newest first, each with the rectangle
    // the room last gave it, in page units.
    void putOnStage(const QString &userId, const QRect &pageRect);
    void moveOnStage(const QString &userId, const QRect &pageRect);
    QRect pageRect(const QString &userId) const { return m_pageRects.value(userId); }
    QStringList stageOrder() const { return m_stageOrder; }

    // Board pixels per page unit; 1 until a board with a width is known.  A board without
    // width keeps the zoom (page units are divided by it).  True when the zoom changed.
    float zoom() const { return m_zoom; }
    bool setBoardWidth(int widthPx);
    // A page rectangle on the board: the teacher's board keeps its top band above it.
    QRect toBoard(const QRect &pageRect, bool teacherSide) const;
    // A stage tile's smallest and largest size at the zoom.
    QSize stageMinimum() const;
    QSize stageMaximum() const;
    QSize stageSize(int quality) const;
    // The page rectangle asked for a member put on stage at a board point of the teacher's
    // board: the tile is kept on the board and below the top band.
    QRect stageUpRect(QPoint at, int quality, QSize board) const;
    // A stage tile dropped or resized at a board point: kept on the board, the band taken
    // off; the result is in board pixels without the band.
    static QPoint clampToBoard(QPoint at, QSize tile, QSize board);
    // Board pixels (band already taken off) to page units.
    QRect toPage(QPoint at, QSize size) const;
    // Where the n-th normal stage tile goes when no point is given: three to a line.
    QPoint gridPoint(int n) const;
    // Where a high-quality stage tile goes.
    QPoint highQualityPoint() const;

    // The member's last video state: 0 normal, -1 any other; a member without one reads -1
    // (remembered reads 0 from then on).
    void setVideoNormal(const QString &userId, bool normal);
    int videoState(const QString &userId) const { return m_videoStates.value(userId, -1); }
    int rememberVideoState(const QString &userId);

    QString teacherId() const { return m_teacherId; }
    void setTeacherId(const QString &userId) { m_teacherId = userId; }

    // The rotation's place among the sorted online students; -1 before the first turn.
    int pollingIndex() const { return m_pollingIndex; }
    // The rotation interval of the roster's choice 0..4; -1 for another index.
    static int pollingIntervalMs(int index);
    // The first turn starts after the last seated student (at 0 with nobody seated).
    void startPolling(const QStringList &students, const QStringList &seated);
    // The students the rotation seats next: from after its place to the end, then from
    // the start, skipping those the skip test names, until the seats are full (the count
    // of seated members is asked again at each step, after each one is seated); the place
    // follows the last one.
    QStringList seatNext(const QStringList &students, int seats,
                         const std::function<bool(const QString &)> &skip,
                         const std::function<int()> &seatedCount,
                         const std::function<void(const QString &)> &seat);

    // What the engine is told about a remote member.
    struct SubscriptionFacts
    {
        bool foreground = true;
        // A student's client in focus mode hides the other students off stage.
        bool hiddenByFocus = false;
        int microphone = 0;
        int camera = 0;
        bool checkingDevice = false;
        // The engine carries everyone's audio, or the member sends audio.
        bool audioUser = false;
        bool present = false;
        bool monitorShown = false;
    };
    struct Subscription
    {
        bool audio = false;
        bool video = false;
    };
    static Subscription decide(const SubscriptionFacts &facts);

private:
    QList<SeatArea> m_areas;
    QMap<SeatArea, QStringList> m_members;
    QStringList m_stageOrder;
    QMap<QString, QRect> m_pageRects;
    QMap<QString, int> m_videoStates;
    QString m_teacherId;
    int m_pollingIndex = -1;
    float m_zoom = 1.0f;
};
