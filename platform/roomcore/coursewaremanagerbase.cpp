#include "coursewaremanagerbase.h"

#include "rolepair.h"
#include "studentcoursewaremanager.h"
#include "teachercoursewaremanager.h"

CoursewareManagerBase::CoursewareManagerBase()
    : ICanvasManager(QStringLiteral("courseware"))
{ }

void CoursewareManagerBase::syncInfo()
{
    journal("syncInfo");
}

CoursewareManagerBase *CoursewareManagerBase::current()
{
    return rolePair<CoursewareManagerBase, TeacherCoursewareManager, StudentCoursewareManager>();
}
