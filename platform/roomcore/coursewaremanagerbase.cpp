#include "coursewaremanagerbase.h"

CoursewareManagerBase::CoursewareManagerBase()
    : ICanvasManager(QStringLiteral("courseware"))
{ }

void CoursewareManagerBase::syncInfo()
{
    journal("syncInfo");
}
