/*
 * Provides the single instance, registered as "pdf" with the base class; stopSync and syncStatus
 * just write to the journal.
 */
#include "studentpdfmanager.h"

StudentPdfManager *StudentPdfManager::instance()
{
    static StudentPdfManager manager;
    return &manager;
}

StudentPdfManager::StudentPdfManager()
    : RoomManagerBase(QStringLiteral("pdf"))
{ }

void StudentPdfManager::stopSync()
{
    journal("stopSync");
}

void StudentPdfManager::syncStatus()
{
    journal("syncStatus");
}
