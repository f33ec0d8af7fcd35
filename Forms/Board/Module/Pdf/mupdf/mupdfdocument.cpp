/*
 * Opens a PDF through MuPDF's C interface and renders single pages to QImage. open() builds a
 * context, then the document, then the page count; renderPage() works on what open() left behind.
 * MuPDF reports errors by jumping out of fz_try, so each step notes the failure in a flag and
 * leaves through fail(), which records the message and closes everything.
 */
#include "Forms/Board/Module/Pdf/mupdf/mupdfdocument.h"

#include <glog/logging.h>

extern "C" {
#include <mupdf/fitz.h>
}

MuPdfDocument::~MuPdfDocument()
{
    close();
}

void MuPdfDocument::close()
{
    // The document goes first, because dropping it needs the context it was opened in.
    if (m_document)
        fz_drop_document(m_context, m_document);
    m_document = nullptr;
    if (m_context)
        fz_drop_context(m_context);
    m_context = nullptr;
    m_pageCount = 0;
}

void MuPdfDocument::fail(const char *what)
{
    // The message belongs to the context, so it is read before close() drops that; m_error
    // outlives the close.
    m_error = QString::fromLatin1(what);
    if (m_context)
        m_error += QString::fromUtf8(fz_caught_message(m_context));
    LOG(WARNING) << m_error.toStdString();
    close();
}

bool MuPdfDocument::open(const QString &path)
{
    close();
    m_error.clear();
    m_context = fz_new_context(nullptr, nullptr, FZ_STORE_UNLIMITED);
    if (!m_context) {
        m_error = QStringLiteral("cannot create mupdf context");
        LOG(WARNING) << m_error.toStdString();
        return false;
    }
    bool failed = false;
    fz_try(m_context)
    {
        fz_register_document_handlers(m_context);
    }
    fz_catch(m_context)
    {
        failed = true;
    }
    if (failed) {
        fail("cannot register document handlers:");
        return false;
    }
    const QByteArray utf8 = path.toUtf8();
    fz_document *document = nullptr;
    // fz_try is built on setjmp: without fz_var a local changed inside it could have a stale value
    // after a jump.
    fz_var(document);
    fz_try(m_context)
    {
        document = fz_open_document(m_context, utf8.constData());
    }
    fz_catch(m_context)
    {
        failed = true;
    }
    if (failed) {
        fail("cannot open document:");
        return false;
    }
    // Owned by the object from here, so fail() also drops the document when counting the pages
    // goes wrong.
    m_document = document;
    int count = 0;
    fz_var(count);
    fz_try(m_context)
    {
        count = fz_count_pages(m_context, m_document);
    }
    fz_catch(m_context)
    {
        failed = true;
    }
    if (failed) {
        fail("cannot count number of pages:");
        return false;
    }
    m_pageCount = count;
    // A document without pages still counts as opened; renderPage() then refuses every index.
    if (m_pageCount <= 0)
        LOG(WARNING) << "no page count";
    return true;
}

QImage MuPdfDocument::renderPage(int pageIndex, int widthPx)
{
    if (!m_document || pageIndex < 0 || pageIndex >= m_pageCount || widthPx < 1)
        return QImage();
    fz_page *page = nullptr;
    fz_pixmap *pixmap = nullptr;
    bool failed = false;
    fz_var(page);
    fz_var(pixmap);
    fz_try(m_context)
    {
        page = fz_load_page(m_context, m_document, pageIndex);
        const fz_rect bounds = fz_bound_page(m_context, page);
        const float pageWidth = bounds.x1 - bounds.x0;
        // A page 600 units wide asked for at 1200 pixels gets zoom 2 on both axes; a page without
        // width is drawn at zoom 1.
        const float zoom = pageWidth > 0.0f ? static_cast<float>(widthPx) / pageWidth : 1.0f;
        const fz_matrix matrix = fz_scale(zoom, zoom);
        // The last argument 0 leaves out alpha, so a pixel has the three bytes Format_RGB888
        // expects.
        pixmap = fz_new_pixmap_from_page(m_context, page, matrix, fz_device_rgb(m_context), 0);
    }
    fz_always(m_context)
    {
        if (page)
            fz_drop_page(m_context, page);
    }
    fz_catch(m_context)
    {
        failed = true;
    }
    if (failed) {
        if (pixmap)
            fz_drop_pixmap(m_context, pixmap);
        fail("cannot render page: ");
        return QImage();
    }
    const int width = fz_pixmap_width(m_context, pixmap);
    const int height = fz_pixmap_height(m_context, pixmap);
    const int stride = static_cast<int>(fz_pixmap_stride(m_context, pixmap));
    // The pixmap goes with the document's context: the image keeps a copy of its own.
    const QImage image
        = QImage(fz_pixmap_samples(m_context, pixmap), width, height, stride, QImage::Format_RGB888)
              .copy();
    fz_drop_pixmap(m_context, pixmap);
    return image;
}
