#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

// The class timer shown on the board.
class ROOMCORE_EXPORT TimerManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static TimerManager *instance();

    void stopSync();
    void syncInfo();
    void removeTimer();

signals:
    void timerRemove();

private:
    explicit TimerManager();
};
