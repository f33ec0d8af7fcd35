// A PDF module of another build: its table carries another version, and its documents
// must never be made.
#include "Forms/Board/Module/Pdf/pdfrendermoduleapi.h"

#include <QtGlobal>

#include <cstdlib>

namespace {

PdfBackend *makeDocument()
{
    std::abort();
}

} // namespace

extern "C" Q_DECL_EXPORT const PdfRenderModuleApi *tarvinPdfModule()
{
    static const PdfRenderModuleApi api { kPdfRenderModuleVersion + 1, &makeDocument };
    return &api;
}
