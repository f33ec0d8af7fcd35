#pragma once

#include <QString>

#include <memory>

class PdfBackend;
struct PdfRenderModuleApi;

// The PDF module (kPdfRenderModuleFile): MuPDF and the libraries it brings, opened when
// the first PDF document is opened, so that a program that shows no PDF page never loads
// them.  It is looked for in the folder of ClassroomUi's own library and nowhere else;
// once opened it stays.  A module that cannot be opened, has no entry or is of another
// build is refused with the reason (logged once, as it is refused).
class PdfRenderModule
{
public:
    // The module beside ClassroomUi, opened at the first call.
    static const PdfRenderModule &shared();
    // The folder ClassroomUi's own library was loaded from.
    static QString libraryFolder();

    // Opens the module file given (an absolute name).
    explicit PdfRenderModule(const QString &path);

    PdfRenderModule(const PdfRenderModule &) = delete;
    PdfRenderModule &operator=(const PdfRenderModule &) = delete;

    bool isLoaded() const { return m_api != nullptr; }
    // Why the module was refused; empty once loaded.
    QString error() const { return m_error; }
    // A new document with nothing open; null when the module is not loaded.
    std::unique_ptr<PdfBackend> makeDocument() const;

private:
    void refuse(const QString &reason);

    const PdfRenderModuleApi *m_api = nullptr;
    QString m_error;
};
