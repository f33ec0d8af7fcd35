// The web module's entry: the table BaseWidgets' DWebModule reads.
#include "BaseWidgets/dwebmoduleapi.h"
#include "BaseWidgets/web/dwebenginecontent.h"

namespace {

DWebViewBackend *makeView(bool teacher, DWebViewBackendHost *host, QWidget *parent)
{
    return new DWebEngineContent(teacher, host, parent);
}

} // namespace

extern "C" Q_DECL_EXPORT const DWebModuleApi *tarvinWebModule()
{
    static const DWebModuleApi api { kDWebModuleVersion, &makeView };
    return &api;
}
