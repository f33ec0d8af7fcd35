#include "teachersender.h"

#include "roommanagerbase.h"
#include "syncchannel.h"
#include "usermanager.h"

bool isFromTeacher(const SyncMessage &message)
{
    const QString teacherId = UserManager::instance()->teacherId();
    if (!teacherId.isEmpty() && message.senderId == teacherId)
        return true;
    // The session alone is no proof: it is on every frame this member sends.
    return !message.session.isEmpty() && message.session == SyncChannel::instance()->session()
        && message.senderId == UserManager::instance()->userId()
        && RoomManagerBase::isTeacherRole();
}
