#pragma once

#include "roomcore/icanvasmanager.h"
#include "roomcore/roomcore_global.h"

// Web courseware on the board.  Base of the teacher/student pair.
class ROOMCORE_EXPORT CoursewareManagerBase : public ICanvasManager
{
    Q_OBJECT
public:
    // TeacherCoursewareManager for the teacher, StudentCoursewareManager for a student.
    static CoursewareManagerBase *current();

    void syncInfo();

protected:
    explicit CoursewareManagerBase();
};
