/*
 * Sends the teacher's device changes and toasts as member messages through the publishing methods
 * of the base class. No device state is changed here: the base stores it when the message comes in
 * through onSyncMessage.
 */
#include "membermanager.h"

MemberManager *MemberManager::instance()
{
    static MemberManager manager;
    return &manager;
}

MemberManager::MemberManager() = default;

void MemberManager::updateCamera(const QString &userId, int state)
{
    journal("updateCamera", userId, state);
    publishDevice(userId, "camera", state);
}

void MemberManager::updateMicrophone(const QString &userId, int state)
{
    journal("updateMicrophone", userId, state);
    publishDevice(userId, "microphone", state);
}

void MemberManager::updatePrivateMicrophone(const QString &userId, int state)
{
    journal("updatePrivateMicrophone", userId, state);
    publishDevice(userId, "privateMicrophone", state);
}

void MemberManager::updateAllMicrophone(bool on)
{
    journal("updateAllMicrophone", on);
    // One message per student online now: with three online, three go out. Offline students and
    // private microphones are left as they are.
    for (const User &student : getSortedOnlineStudent())
        publishDevice(student.userId, "microphone", on ? 1 : 0);
}

void MemberManager::notifyStuShowMicToast(const QString &userId, int state)
{
    journal("notifyStuShowMicToast", userId, state);
    // A message without a user id would be dropped by its receivers.
    if (!userId.isEmpty())
        publishMicToast(userId, state);
}

void MemberManager::notifyStuShowCameraToast(const QString &userId, int state)
{
    journal("notifyStuShowCameraToast", userId, state);
    if (!userId.isEmpty())
        publishCameraToast(userId, state);
}
