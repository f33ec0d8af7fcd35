/*
 * Builds each controller as a function-local static from a manager and a side, so both are read
 * only when its function first runs; a later change of role or of current() leaves an existing
 * controller as it was. The manager and the role therefore have to be settled before the first
 * call. Later calls return the same pointer, which belongs to its static, so callers must not
 * delete it.
 */
#include "Forms/Board/Controller/canvascontrollerfactory.h"

#include "Forms/Board/Controller/canvascontroller.h"
#include "Forms/Board/Controller/pptcanvascontroller.h"

#include "roomcore/boardmanagerbase.h"
#include "roomcore/coursewaremanagerbase.h"
#include "roomcore/pptmanagerbase.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/studentcloudpptmanager.h"
#include "roomcore/teachercloudpptmanager.h"

CanvasControllerFactory *CanvasControllerFactory::instance()
{
    static CanvasControllerFactory factory;
    return &factory;
}

namespace {

CanvasController::Side localSide()
{
    return RoomManagerBase::isTeacherRole() ? CanvasController::Side::Teacher
                                            : CanvasController::Side::Student;
}

PPTManagerBase *cloudManager()
{
    // Both cloud managers are returned as PPTManagerBase, which lets one controller type serve
    // either side.
    if (RoomManagerBase::isTeacherRole())
        return TeacherCloudPPTManager::instance();
    return StudentCloudPPTManager::instance();
}

} // namespace

CanvasController *CanvasControllerFactory::boardController()
{
    static CanvasController controller(BoardManagerBase::current(), localSide());
    return &controller;
}

PPTCanvasController *CanvasControllerFactory::cloudPPTController()
{
    static PPTCanvasController controller(cloudManager(), localSide());
    return &controller;
}

PPTCanvasController *CanvasControllerFactory::pptController()
{
    static PPTCanvasController controller(PPTManagerBase::current(), localSide());
    return &controller;
}

CanvasController *CanvasControllerFactory::coursewareController()
{
    static CanvasController controller(CoursewareManagerBase::current(), localSide());
    return &controller;
}
