/*
 * Loads a library and finds its pair of component functions, either among its own symbols or in
 * the shared registry under a module name derived from its path. A failed load leaves the handle
 * null and the loader's reason in m_error, and functions() then gives an empty pair.
 */
#include "pluginlibrary.h"

#include "SharedRegistryMapping.h"

#include <dlfcn.h>

namespace rtchost {

PluginLibrary::PluginLibrary(const std::string &filePath)
    : m_filePath(filePath)
    , m_moduleName(moduleNameOf(filePath))
{
    // Local binding: symbols of one plug-in never resolve another plug-in's references.
    m_handle = dlopen(filePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char *reason = dlerror();
        m_error = reason ? reason : "cannot load " + filePath;
    }
}

// Function pointers obtained from functions() lead into the library's code, so its components have
// to be ended before this runs.
PluginLibrary::~PluginLibrary()
{
    if (m_handle)
        dlclose(m_handle);
}

PluginFunctions PluginLibrary::functions(ExportLookup lookup) const
{
    if (!m_handle)
        return PluginFunctions {};
    if (lookup == ExportLookup::Registry)
        return findRegisteredFunctions(m_moduleName);
    PluginFunctions found;
    found.create = reinterpret_cast<CreateOMXComponentFn>(dlsym(m_handle, "createOMXComponent"));
    found.destroy = reinterpret_cast<DestroyOMXComponentFn>(dlsym(m_handle, "destroyOMXComponent"));
    return found;
}

// Only the last extension goes: plugins/libA.so gives libA, but libA.so.1 gives libA.so. A dot in
// first place is no extension, so .hidden stays whole.
std::string PluginLibrary::moduleNameOf(const std::string &filePath)
{
    const size_t slash = filePath.find_last_of('/');
    std::string name = slash == std::string::npos ? filePath : filePath.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

PluginFunctions findRegisteredFunctions(const std::string &module)
{
    const std::string mapping = QvOMX::makeShareMemoryName();
    const QvOMX::ExportEntry create
        = QvOMX::readSharedExport(mapping, module.c_str(), "createOMXComponent");
    const QvOMX::ExportEntry destroy
        = QvOMX::readSharedExport(mapping, module.c_str(), "destroyOMXComponent");
    PluginFunctions found;
    // An entry of another kind leaves its pointer null, so isComplete() answers false.
    if (create.kind == QvOMX::ExportKindFunction)
        found.create = reinterpret_cast<CreateOMXComponentFn>(create.address);
    if (destroy.kind == QvOMX::ExportKindFunction)
        found.destroy = reinterpret_cast<DestroyOMXComponentFn>(destroy.address);
    return found;
}

} // namespace rtchost
