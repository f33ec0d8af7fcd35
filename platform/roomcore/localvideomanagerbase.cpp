#include "localvideomanagerbase.h"

#include "rolepair.h"
#include "studentlocalvideomanager.h"
#include "teacherlocalvideomanager.h"

LocalVideoManagerBase::LocalVideoManagerBase()
    : RoomManagerBase(QStringLiteral("localvideo"))
{ }

void LocalVideoManagerBase::syncVideo()
{
    journal("syncVideo");
}

void LocalVideoManagerBase::stopSyncVideo()
{
    journal("stopSyncVideo");
}

LocalVideoManagerBase *LocalVideoManagerBase::current()
{
    return rolePair<LocalVideoManagerBase, TeacherLocalVideoManager, StudentLocalVideoManager>();
}
