#pragma once

#include "roomcore/membermanagerbase.h"
#include "roomcore/roomcore_global.h"

// The teacher's member manager: it may change any member's devices.
class ROOMCORE_EXPORT MemberManager : public MemberManagerBase
{
    Q_OBJECT
public:
    static MemberManager *instance();

    void updateCamera(const QString &userId, int state);
    void updateMicrophone(const QString &userId, int state);
    void updatePrivateMicrophone(const QString &userId, int state);
    void updateAllMicrophone(bool on);
    // Tells the student's client that the teacher switched its microphone to state, so
    // that it shows its user a toast (a plain message, heard by those present).
    void notifyStuShowMicToast(const QString &userId, int state);

private:
    MemberManager();
};
