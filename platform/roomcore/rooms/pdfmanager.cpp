/*
 * Gives the teacher's calls their way out: each setter journals its arguments, then leaves storing
 * and publishing to PdfManagerBase.
 */
#include "pdfmanager.h"

PdfManager *PdfManager::instance()
{
    static PdfManager manager;
    return &manager;
}

PdfManager::PdfManager()
    : PdfManagerBase(false)
{ }

void PdfManager::setInfo(const QString &name, const QString &url)
{
    journal("setInfo", name, url);
    publishDocument(name, url);
}

void PdfManager::setPageIndex(int pageIndex)
{
    journal("setPageIndex", pageIndex);
    publishPage(pageIndex);
}

void PdfManager::setScrollOffset(double offset)
{
    journal("setScrollOffset", offset);
    publishOffset(offset);
}

void PdfManager::clearPdfStatus()
{
    journal("clearPdfStatus");
    // With an empty url publishDocument() sends the document state alone, with no page or offset
    // after it.
    publishDocument(QString(), QString());
}

void PdfManager::announceStatus()
{
    emit sigInitStatus();
}
