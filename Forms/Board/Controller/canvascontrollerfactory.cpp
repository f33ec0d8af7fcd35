#include "canvascontrollerfactory.h"

#include "canvascontroller.h"

#include "roomcore/studentboardmanager.h"
#include "roomcore/studentcoursewaremanager.h"
#include "roomcore/studentpptmanager.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/teachercoursewaremanager.h"
#include "roomcore/teacherpptmanager.h"
#include "roomcore/usermanager.h"

namespace {

bool isTeacher()
{
    return UserManager::instance()->role() == 1;
}

} // namespace

CanvasControllerFactory *CanvasControllerFactory::instance()
{
    static CanvasControllerFactory factory;
    return &factory;
}

CanvasController *CanvasControllerFactory::boardController()
{
    static CanvasController controller(
        isTeacher() ? static_cast<ICanvasManager *>(TeacherBoardManager::instance())
                    : StudentBoardManager::instance());
    return &controller;
}

CanvasController *CanvasControllerFactory::coursewareController()
{
    static CanvasController controller(
        isTeacher() ? static_cast<ICanvasManager *>(TeacherCoursewareManager::instance())
                    : StudentCoursewareManager::instance());
    return &controller;
}

CanvasController *CanvasControllerFactory::pptController()
{
    static CanvasController controller(
        isTeacher() ? static_cast<ICanvasManager *>(TeacherPPTManager::instance())
                    : StudentPPTManager::instance());
    return &controller;
}
