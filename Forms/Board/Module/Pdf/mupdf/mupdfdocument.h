#pragma once

#include "Forms/Board/Module/Pdf/pdfbackend.h"

struct fz_context;
struct fz_document;

// One PDF document opened with MuPDF: its context and document live exactly as long as
// this object (or until a failure drops them), and pages are rendered into images of our
// own.  Every MuPDF error is caught here and written to the log with MuPDF's message.
class MuPdfDocument : public PdfBackend
{
public:
    MuPdfDocument() = default;
    ~MuPdfDocument() override;
    MuPdfDocument(const MuPdfDocument &) = delete;
    MuPdfDocument &operator=(const MuPdfDocument &) = delete;

    bool open(const QString &path) override;
    void close() override;
    bool isOpen() const override { return m_document != nullptr; }
    int pageCount() const override { return m_pageCount; }
    QImage renderPage(int pageIndex, int widthPx) override;
    QString error() const override { return m_error; }

private:
    void fail(const char *what);

    fz_context *m_context = nullptr;
    fz_document *m_document = nullptr;
    int m_pageCount = 0;
    QString m_error;
};
