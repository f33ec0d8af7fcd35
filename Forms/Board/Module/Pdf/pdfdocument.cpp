/*
 * Passes calls on to a PdfBackend, which open() gets from the shared PDF module once and then
 * reuses, also after close(). Until there is one, the queries answer as for a closed document.
 * m_error holds just the failure to get a backend; errors of the document itself stay in the
 * backend, and error() picks between the two.
 */
#include "Forms/Board/Module/Pdf/pdfdocument.h"

#include "Forms/Board/Module/Pdf/pdfbackend.h"
#include "Forms/Board/Module/Pdf/pdfrendermodule.h"

#include <glog/logging.h>

PdfDocument::PdfDocument() = default;

// Defined here, where PdfBackend is complete, as unique_ptr needs to delete it.
PdfDocument::~PdfDocument() = default;

bool PdfDocument::open(const QString &path)
{
    m_error.clear();
    if (!m_backend) {
        const PdfRenderModule &module = PdfRenderModule::shared();
        m_backend = module.makeDocument();
        if (!m_backend) {
            m_error = QStringLiteral("cannot open document: ")
                + (module.isLoaded() ? QStringLiteral("the PDF module made no document")
                                     : module.error());
            LOG(WARNING) << m_error.toStdString();
            return false;
        }
    }
    return m_backend->open(path);
}

void PdfDocument::close()
{
    if (m_backend)
        m_backend->close();
}

bool PdfDocument::isOpen() const
{
    return m_backend && m_backend->isOpen();
}

int PdfDocument::pageCount() const
{
    return m_backend ? m_backend->pageCount() : 0;
}

QImage PdfDocument::renderPage(int pageIndex, int widthPx)
{
    return m_backend ? m_backend->renderPage(pageIndex, widthPx) : QImage();
}

QString PdfDocument::error() const
{
    return m_backend && m_error.isEmpty() ? m_backend->error() : m_error;
}
