// The PDF module's entry: the table ClassroomUi's PdfRenderModule reads.
#include "Forms/Board/Module/Pdf/mupdf/mupdfdocument.h"
#include "Forms/Board/Module/Pdf/pdfrendermoduleapi.h"

#include <QtGlobal>

namespace {

PdfBackend *makeDocument()
{
    return new MuPdfDocument();
}

} // namespace

extern "C" Q_DECL_EXPORT const PdfRenderModuleApi *tarvinPdfModule()
{
    static const PdfRenderModuleApi api { kPdfRenderModuleVersion, &makeDocument };
    return &api;
}
