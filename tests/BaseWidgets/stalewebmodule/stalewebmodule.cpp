// A web module of another build: its entry is there and its table would serve, but it is
// of a version this BaseWidgets does not take.
#include "BaseWidgets/dwebmoduleapi.h"

#include <QtGlobal>

namespace {

DWebViewBackend *makeView(bool, DWebViewBackendHost *, QWidget *)
{
    return nullptr;
}

} // namespace

extern "C" Q_DECL_EXPORT const DWebModuleApi *tarvinWebModule()
{
    static const DWebModuleApi api { kDWebModuleVersion + 1, &makeView };
    return &api;
}
