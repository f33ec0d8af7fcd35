#pragma once

#include <QImage>
#include <QString>

struct fz_context;
struct fz_document;

// One PDF document opened with MuPDF: its context and document live exactly as long as
// this object (or until a failure drops them), and pages are rendered into images of our
// own.  Every MuPDF error is caught here and written to the log with MuPDF's message.
class PdfDocument
{
public:
    PdfDocument() = default;
    ~PdfDocument();
    PdfDocument(const PdfDocument &) = delete;
    PdfDocument &operator=(const PdfDocument &) = delete;

    // Opens the file (closing what was open); false when it cannot be read as a document
    // (error() says why), and then nothing stays open.
    bool open(const QString &path);
    void close();
    bool isOpen() const { return m_document != nullptr; }
    // 0 while nothing is open.
    int pageCount() const { return m_pageCount; }
    // The page as an opaque RGB image widthPx pixels wide (the height keeps the page's
    // proportions); a null image for a page out of range or a width below 1.  A MuPDF
    // error while rendering closes the document.
    QImage renderPage(int pageIndex, int widthPx);
    QString error() const { return m_error; }

private:
    void fail(const char *what);

    fz_context *m_context = nullptr;
    fz_document *m_document = nullptr;
    int m_pageCount = 0;
    QString m_error;
};
