#include "classroommanagertesting.h"

#include "app/managers/classroommanager.h"
#include "app/managers/sessionprocess.h"
#include "app/managers/sessionstate.h"

void ClassroomManagerTesting::setProcess(std::unique_ptr<SessionProcess> process)
{
    ClassroomManager::instance()->setProcess(std::move(process));
}

void ClassroomManagerTesting::setTimerScale(double scale)
{
    ClassroomManager::instance()->setTimerScale(scale);
}

void ClassroomManagerTesting::setRoomInfoTimeoutMs(int ms)
{
    ClassroomManager::instance()->setRoomInfoTimeoutMs(ms);
}

void ClassroomManagerTesting::resetSession()
{
    ClassroomManager::instance()->resetSession();
}

QString ClassroomManagerTesting::state()
{
    return QString::fromLatin1(sessionStateName(ClassroomManager::instance()->state()));
}
