#pragma once

#include <QImage>
#include <QString>

#include <memory>

class PdfBackend;

// One PDF document, rendered by the PDF module (PdfRenderModule, MuPDF), which is opened
// with the first document: what is open lives exactly as long as this object (or until a
// failure drops it), and pages are rendered into images of our own.  Every error of the
// renderer, and a module that cannot be opened, is written to the log with its reason.
class PdfDocument
{
public:
    PdfDocument();
    ~PdfDocument();
    PdfDocument(const PdfDocument &) = delete;
    PdfDocument &operator=(const PdfDocument &) = delete;

    // Opens the file (closing what was open); false when it cannot be read as a document
    // (error() says why), and then nothing stays open.
    bool open(const QString &path);
    void close();
    bool isOpen() const;
    // 0 while nothing is open.
    int pageCount() const;
    // The page as an opaque RGB image widthPx pixels wide (the height keeps the page's
    // proportions); a null image for a page out of range or a width below 1.  An error
    // while rendering closes the document.
    QImage renderPage(int pageIndex, int widthPx);
    QString error() const;

private:
    std::unique_ptr<PdfBackend> m_backend;
    QString m_error;
};
