#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

#include <QMutex>

// The class server's clock: the local clock plus an offset learned by getServerTime().
// The embedded local room is its own server, so its offset is 0.
class ROOMCORE_EXPORT ServerTime : public RoomManagerBase
{
    Q_OBJECT
public:
    static ServerTime *instance();

    // Starts a synchronisation; onGetServerTime reports it from the event loop.
    void getServerTime();
    // Server time in milliseconds since the epoch.  Thread-safe.
    qint64 getNowTime() const;
    bool isSynced() const;

    // A fixed clock that only moves when told to, until cleared; and the offset to the
    // local clock.  The program never fixes its clock: tests set it to check the class clock,
    // the timers and the grace period at chosen moments.
    void setFixedTime(qint64 nowMs);
    void advance(qint64 ms);
    void clearFixedTime();
    void setOffset(qint64 offsetMs);

    void resetState() override;

signals:
    void onGetServerTime(bool success, qint64 serverTimeMs);

private:
    ServerTime();

    mutable QMutex m_mutex;
    qint64 m_offsetMs = 0;
    bool m_fixed = false;
    qint64 m_fixedNowMs = 0;
    bool m_synced = false;
};
