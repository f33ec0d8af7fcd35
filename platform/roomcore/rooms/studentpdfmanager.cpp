/*
 * Creates the student's one PdfManagerBase and turns its announceStatus hook into initPdfStatus.
 */
#include "studentpdfmanager.h"

StudentPdfManager *StudentPdfManager::instance()
{
    static StudentPdfManager manager;
    return &manager;
}

StudentPdfManager::StudentPdfManager()
    : PdfManagerBase(true)
{ }

void StudentPdfManager::announceStatus()
{
    emit initPdfStatus();
}
