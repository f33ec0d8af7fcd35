#pragma once

#include <QImage>
#include <QString>

// The renderer's side of one PDF document (PdfDocument's), made by the PDF module
// (PdfRenderModule): what it opens, it keeps until close() or its end.
class PdfBackend
{
public:
    virtual ~PdfBackend() = default;
    // Opens the file (closing what was open); false when it cannot be read as a document
    // (error() says why), and then nothing stays open.
    virtual bool open(const QString &path) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // 0 while nothing is open.
    virtual int pageCount() const = 0;
    // The page as an opaque RGB image widthPx pixels wide; a null image for a page out of
    // range or a width below 1.  An error while rendering closes the document.
    virtual QImage renderPage(int pageIndex, int widthPx) = 0;
    virtual QString error() const = 0;
};
