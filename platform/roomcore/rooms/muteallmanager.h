/*
 * Declares a room manager that outside code gets through instance(), as its constructor is
 * private.
 */
#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

// The teacher's "mute everyone" switch.
class ROOMCORE_EXPORT MuteAllManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static MuteAllManager *instance();

    void stopSync();
    void syncInfo();

private:
    explicit MuteAllManager();
};
