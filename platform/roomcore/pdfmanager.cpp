/*
 * One shared manager on the "pdf" topic, created on first use, whose commands each just pass their
 * own name to journal().
 */
#include "pdfmanager.h"

PdfManager *PdfManager::instance()
{
    static PdfManager manager;
    return &manager;
}

PdfManager::PdfManager()
    : RoomManagerBase(QStringLiteral("pdf"))
{ }

void PdfManager::clearAllBoard()
{
    journal("clearAllBoard");
}

void PdfManager::clearPdfStatus()
{
    journal("clearPdfStatus");
}

void PdfManager::stopSync()
{
    journal("stopSync");
}

void PdfManager::syncStatus()
{
    journal("syncStatus");
}
