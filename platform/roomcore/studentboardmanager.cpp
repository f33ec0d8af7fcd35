/*
 * Holds the single instance and remembers the pen permission by listening to its own
 * onChangePenAuth signal; resetState withdraws it without a signal.
 */
#include "studentboardmanager.h"

StudentBoardManager *StudentBoardManager::instance()
{
    static StudentBoardManager manager;
    return &manager;
}

StudentBoardManager::StudentBoardManager()
{
    connect(this, &StudentBoardManager::onChangePenAuth, this,
            [this](bool authorised, int) { m_penAuthorised = authorised; });
}

void StudentBoardManager::resetState()
{
    BoardManagerBase::resetState();
    m_penAuthorised = false;
}
