#include "localvideomanagerbase.h"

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
