#pragma once

class PdfBackend;

// The entry of the PDF module (libClassroomPdf.so, beside ClassroomUi's own library): the
// function named kPdfRenderModuleEntry returns this table, the same for the module's life.
struct PdfRenderModuleApi
{
    // The module was built against this table (kPdfRenderModuleVersion).
    int version = 0;
    // A new document with nothing open; the caller owns it.
    PdfBackend *(*makeDocument)() = nullptr;
};

// Changes with every change of PdfRenderModuleApi or PdfBackend: a module of another build
// is refused, never called.
constexpr int kPdfRenderModuleVersion = 1;
constexpr char kPdfRenderModuleEntry[] = "tarvinPdfModule";
constexpr char kPdfRenderModuleFile[] = "libClassroomPdf.so";

extern "C" {
using PdfRenderModuleEntry = const PdfRenderModuleApi *(*)();
}
