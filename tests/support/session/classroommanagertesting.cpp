/*
 * Reaches into the one ClassroomManager instance to swap its process control, shorten its waits
 * and take a session apart between tests. The reset goes in order: first the timer and signal
 * connections that could call back into the manager, then the windows and helpers, and last the
 * plain state. It puts the room information timeout back itself, but does not assign the manager's
 * process or timer scale, so a test that changed those restores them through the setters.
 */
#include "classroommanagertesting.h"

#include "app/managers/classroommanager.h"
#include "app/managers/masterconnection.h"
#include "app/managers/recordschedule.h"
#include "app/managers/sessionprocess.h"
#include "app/managers/syncchannelwatch.h"

#include "Dialogs/SettingDialog/checkdevicestepdialog.h"
#include "Forms/ClassRoom/classroomwidget.h"
#include "app/Splash/splashwindow.h"

#include "roomcore/configmanager.h"
#include "roomcore/membermanager.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/studentmembermanager.h"

#include <initializer_list>
#include "app/managers/sessionstate.h"

void ClassroomManagerTesting::setProcess(std::unique_ptr<SessionProcess> process)
{
    ClassroomManager *manager = ClassroomManager::instance();
    // Null makes a fresh SessionProcess, so m_process is not left empty.
    manager->m_process = process ? std::move(process) : std::make_unique<SessionProcess>();
}

void ClassroomManagerTesting::setTimerScale(double scale)
{
    ClassroomManager *manager = ClassroomManager::instance();
    // A negative scale counts as 0. The schedule holds a copy of its own, so both are written
    // together.
    manager->m_timerScale = qMax(0.0, scale);
    manager->m_recordSchedule->m_timerScale = manager->m_timerScale;
}

void ClassroomManagerTesting::setRoomInfoTimeoutMs(int ms)
{
    ClassroomManager::instance()->m_roomInfoTimeoutMs = ms;
}

void ClassroomManagerTesting::resetSession()
{
    ClassroomManager *manager = ClassroomManager::instance();
    manager->m_roomInfoTimer.stop();
    QObject::disconnect(&manager->m_roomInfoTimer, nullptr, manager, nullptr);
    QObject::disconnect(manager, &ClassroomManager::sigShowErrorTip, manager,
                        &ClassroomManager::onShowErrorTip);
    // Cuts whatever these senders have connected to the manager; a connection left behind would
    // make its slot run twice once the same one is made again.
    for (QObject *sender : std::initializer_list<QObject *> {
             ConfigManager::instance(), RtcEngineManager::instance()->listener(),
             MemberManager::instance(), StudentMemberManager::instance(),
             RoomStatusManager::instance() })
        QObject::disconnect(sender, nullptr, manager, nullptr);
    // Deleting the holder also deletes its child objects, which ends timers parented to it; the
    // new holder is ready for the next session.
    delete manager->m_timers;
    manager->m_timers = new QObject(manager);
    if (manager->m_window) {
        // Disconnected first, so that signals sent during destruction, such as destroyed, don't
        // reach the manager.
        manager->m_window->disconnect(manager);
        delete manager->m_window;
    }
    delete manager->m_deviceDialog;
    delete manager->m_splash;
    manager->m_master->close();
    manager->m_syncWatch->stop();
    manager->m_recordSchedule->reset();
    manager->m_state = SessionState::Idle;
    manager->m_facts = SessionFacts();
    manager->m_devices = 0;
    manager->m_deviceCheckNeeded = false;
    manager->m_roomInfoTimeoutMs = ClassroomManager::kRoomInfoTimeoutMs;
}

QString ClassroomManagerTesting::state()
{
    return QString::fromLatin1(sessionStateName(ClassroomManager::instance()->m_state));
}
