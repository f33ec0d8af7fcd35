#pragma once

#include "roomcore/membermanagerbase.h"
#include "roomcore/roomcore_global.h"

// A student's member manager: it changes only the student's own devices.
class ROOMCORE_EXPORT StudentMemberManager : public MemberManagerBase
{
    Q_OBJECT
public:
    static StudentMemberManager *instance();

    void updateCamera(int state);
    void updateMicrophone(int state);
    // Asks the teacher for a seat unless the student has one (see GoOnManagerBase).
    void tryToGoOnStage();

signals:
    void sigCreateSelfVideo(const QString &userId);
    void sigMicControl(bool allowed);

private:
    StudentMemberManager();
};
