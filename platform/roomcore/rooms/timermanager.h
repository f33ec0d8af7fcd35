#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/timerprotocol.h"

#include <QPoint>

// The class timer shown on the board.  The teacher's timer goes to every member ("timer",
// kept for whoever joins later until the teacher removes it), and so does its place on the
// board in page units ("place", the teacher's latest word); "remove" ends it for everyone.
// Only the teacher sends them.  State changes when a message comes back, for the sender
// too: every member hears its own timer through timerRestored like the others.
class ROOMCORE_EXPORT TimerManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static TimerManager *instance();

    void stopSync();
    // Announces a running timer (timerRestored) and its place (timerSlideRestored) from the
    // event loop, as on entering.
    void syncInfo();

    // The teacher's operations: a timer of durationMs starting now (server time), its
    // place on the board, and its end.
    void addTimer(int durationMs, TimerProtocol::Type type);
    void moveTimer(int x, int y);
    void removeTimer();

    // Whether the room holds a timer (the board asks its layer whether one shows).
    bool hasTimer() const { return m_hasTimer; }
    // The last place heard, in page units; negative coordinates: none yet.
    QPoint currentTimerPos() const { return m_place; }

    void resetState() override;

signals:
    void timerRemove();
    void timerRestored(TimerProtocol::Type type, qint64 start, qint64 duration);
    void timerSlideMove(int x, int y);
    void timerSlideRestored(int x, int y);

protected:
    void onSyncMessage(const SyncMessage &message) override;

private:
    explicit TimerManager();
    void onTimer(const SyncMessage &message);
    void onPlace(const SyncMessage &message);
    void onRemove();

    bool m_hasTimer = false;
    TimerProtocol::Timer m_timer;
    QPoint m_place { -1, -1 };
};
