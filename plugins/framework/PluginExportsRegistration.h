// Registers a plug-in library's two component functions in the export registry while
// the library is loaded.  One static instance per library (see QV_OMX_PLUGIN).
#pragma once

#include "QvOMXTypes.h"

namespace QvOMX {

class PluginExportsRegistration
{
public:
    // module: the library's file name without extension; a string constant of the
    // library, since the registry keeps the pointer.
    PluginExportsRegistration(const char *module, CreateOMXComponentFn create,
                              DestroyOMXComponentFn destroy);
    ~PluginExportsRegistration();

    PluginExportsRegistration(const PluginExportsRegistration &) = delete;
    PluginExportsRegistration &operator=(const PluginExportsRegistration &) = delete;

private:
    const char *m_module = nullptr;
};

} // namespace QvOMX
