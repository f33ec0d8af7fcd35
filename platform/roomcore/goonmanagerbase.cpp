#include "goonmanagerbase.h"

#include "goonmanager.h"
#include "rolepair.h"
#include "studentgoonmanager.h"

GoOnManagerBase::GoOnManagerBase()
    : RoomManagerBase(QStringLiteral("goon"))
{ }

void GoOnManagerBase::syncInfo()
{
    journal("syncInfo");
}

void GoOnManagerBase::stopSync()
{
    journal("stopSync");
}

bool GoOnManagerBase::isInvisible(const QString &userId) const
{
    return m_invisible.contains(userId);
}

GoOnManagerBase *GoOnManagerBase::current()
{
    return rolePair<GoOnManagerBase, GoOnManager, StudentGoOnManager>();
}
