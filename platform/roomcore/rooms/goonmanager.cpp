/*
 * Creates the one GoOnManager on the first call of instance().
 */
#include "goonmanager.h"

GoOnManager *GoOnManager::instance()
{
    static GoOnManager manager;
    return &manager;
}

GoOnManager::GoOnManager() = default;
