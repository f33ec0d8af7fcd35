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
    // The student's client shows a toast that the teacher switched its microphone.
    void notifyStuShowMicToast(const QString &userId, int state);
    // And that the teacher switched its camera.
    void notifyStuShowCameraToast(const QString &userId, int state);

private:
    MemberManager();
};
