#include "pptmanagerbase.h"

#include "rolepair.h"
#include "studentpptmanager.h"
#include "teacherpptmanager.h"

PPTManagerBase::PPTManagerBase(const QString &topic)
    : ICanvasManager(topic)
{ }

void PPTManagerBase::syncStatus()
{
    journal("syncStatus");
}

void PPTManagerBase::clearPPTStatus()
{
    journal("clearPPTStatus");
}

QString PPTManagerBase::getPPTSlideNote(int resourceId, int slide) const
{
    Q_UNUSED(resourceId)
    Q_UNUSED(slide)
    return QString();
}

PPTManagerBase *PPTManagerBase::current()
{
    return rolePair<PPTManagerBase, TeacherPPTManager, StudentPPTManager>();
}
