/*
 * Journals the operations that the teacher's and the student's web managers share, and has
 * rolePair choose which of the two current() returns.
 */
#include "pushwebmanagerbase.h"

#include "rolepair.h"
#include "studentpushwebmanager.h"
#include "teacherpushwebmanager.h"

PushWebManagerBase::PushWebManagerBase()
    : RoomManagerBase(QStringLiteral("pushweb"))
{ }

void PushWebManagerBase::syncInfo()
{
    journal("syncInfo");
}

void PushWebManagerBase::stopSync()
{
    journal("stopSync");
}

PushWebManagerBase *PushWebManagerBase::current()
{
    return rolePair<PushWebManagerBase, TeacherPushWebManager, StudentPushWebManager>();
}
