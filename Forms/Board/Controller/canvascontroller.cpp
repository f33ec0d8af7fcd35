#include "Forms/Board/Controller/canvascontroller.h"

#include "roomcore/icanvasmanager.h"

CanvasController::CanvasController(ICanvasManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
{ }

void CanvasController::startSync()
{
    if (m_manager && isSurfaceReady())
        m_manager->syncBoard();
}

void CanvasController::stopSync()
{
    if (m_manager)
        m_manager->stopBoard();
}
