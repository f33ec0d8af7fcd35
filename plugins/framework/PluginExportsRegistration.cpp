/*
 * Ties a library's registration to an object's lifetime: the constructor registers both functions
 * under the module name, and the destructor unregisters that same name.
 */
#include "PluginExportsRegistration.h"

#include "ExportRegistry.h"

namespace QvOMX {

PluginExportsRegistration::PluginExportsRegistration(const char *module,
                                                     CreateOMXComponentFn create,
                                                     DestroyOMXComponentFn destroy)
    : m_module(module)
{
    registerPluginExports(module, create, destroy);
}

PluginExportsRegistration::~PluginExportsRegistration()
{
    unregisterPluginExports(m_module);
}

} // namespace QvOMX
