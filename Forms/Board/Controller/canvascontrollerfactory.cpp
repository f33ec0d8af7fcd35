#include "Forms/Board/Controller/canvascontrollerfactory.h"

#include "Forms/Board/Controller/canvascontroller.h"

#include "roomcore/boardmanagerbase.h"
#include "roomcore/coursewaremanagerbase.h"
#include "roomcore/pptmanagerbase.h"
#include "roomcore/roommanagerbase.h"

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

} // namespace

CanvasController *CanvasControllerFactory::boardController()
{
    static CanvasController controller(BoardManagerBase::current(), localSide());
    return &controller;
}

CanvasController *CanvasControllerFactory::coursewareController()
{
    static CanvasController controller(CoursewareManagerBase::current(), localSide());
    return &controller;
}

CanvasController *CanvasControllerFactory::pptController()
{
    static CanvasController controller(PPTManagerBase::current(), localSide());
    return &controller;
}
