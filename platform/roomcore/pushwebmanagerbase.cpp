#include "pushwebmanagerbase.h"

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
