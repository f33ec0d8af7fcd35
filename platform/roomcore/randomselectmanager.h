/*
 * Declares a manager reached through instance(), since its constructor is private, with a signal
 * carrying an integer state.
 */
#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

// The random student picker.
class ROOMCORE_EXPORT RandomSelectManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static RandomSelectManager *instance();

    void syncInfo();

signals:
    void selectSig(int state);

private:
    explicit RandomSelectManager();
};
