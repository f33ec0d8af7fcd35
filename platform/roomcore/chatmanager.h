#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

// Chat messages and questions of the class.
class ROOMCORE_EXPORT ChatManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static ChatManager *instance();

    void stopSync();
    void syncChat();

private:
    explicit ChatManager();
};
