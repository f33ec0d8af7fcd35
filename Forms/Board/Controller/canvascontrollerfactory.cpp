#include "Forms/Board/Controller/canvascontrollerfactory.h"

#include "Forms/Board/Controller/canvascontroller.h"

#include "roomcore/boardmanagerbase.h"
#include "roomcore/coursewaremanagerbase.h"
#include "roomcore/pptmanagerbase.h"

CanvasControllerFactory *CanvasControllerFactory::instance()
{
    static CanvasControllerFactory factory;
    return &factory;
}

CanvasController *CanvasControllerFactory::boardController()
{
    static CanvasController controller(BoardManagerBase::current());
    return &controller;
}

CanvasController *CanvasControllerFactory::coursewareController()
{
    static CanvasController controller(CoursewareManagerBase::current());
    return &controller;
}

CanvasController *CanvasControllerFactory::pptController()
{
    static CanvasController controller(PPTManagerBase::current());
    return &controller;
}
