/*
 * Holds the ids of the running question, clears them on reset, and journals the sync calls without
 * doing more.
 */
#include "interactivemanagerbase.h"

InteractiveManagerBase::InteractiveManagerBase()
    : RoomManagerBase(QStringLiteral("interactive"))
{ }

void InteractiveManagerBase::syncInfo()
{
    journal("syncInfo");
}

void InteractiveManagerBase::stopSync()
{
    journal("stopSync");
}

void InteractiveManagerBase::resetState()
{
    m_interactId.clear();
    m_questionId.clear();
}
