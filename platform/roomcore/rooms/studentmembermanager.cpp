/*
 * Publishes the student's own camera and microphone states and asks for a seat. The methods take
 * the id from UserManager at the time of the call, so the user has to be known there first.
 */
#include "studentmembermanager.h"

#include "goonmanagerbase.h"
#include "usermanager.h"

StudentMemberManager *StudentMemberManager::instance()
{
    static StudentMemberManager manager;
    return &manager;
}

StudentMemberManager::StudentMemberManager() = default;

void StudentMemberManager::updateCamera(int state)
{
    journal("updateCamera", state);
    publishDevice(UserManager::instance()->userId(), "camera", state);
}

void StudentMemberManager::updateMicrophone(int state)
{
    journal("updateMicrophone", state);
    publishDevice(UserManager::instance()->userId(), "microphone", state);
}

// A student who has a seat sends nothing; until then each call asks again.
void StudentMemberManager::tryToGoOnStage()
{
    journal("tryToGoOnStage");
    // A seat, if the teacher's side of the room has one for us (GoOnManagerBase::askForSeat).
    if (!GoOnManagerBase::current()->isUserGoOn(UserManager::instance()->userId()))
        GoOnManagerBase::current()->askForSeat();
}
