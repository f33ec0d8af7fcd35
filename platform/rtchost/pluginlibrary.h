// A media plug-in library loaded into the process, as the RTC SDK loads it: by file
// name, with its two component functions found directly or through the shared export
// registry that every plug-in publishes into.
#pragma once

#include "QvOMXTypes.h"

#include <string>

namespace rtchost {

enum class ExportLookup {
    Direct, // the library's own dynamic symbols
    Registry, // the process-wide export registry, under the library's module name
};

struct PluginFunctions
{
    CreateOMXComponentFn create = nullptr;
    DestroyOMXComponentFn destroy = nullptr;

    bool isComplete() const { return create && destroy; }
};

class PluginLibrary
{
public:
    explicit PluginLibrary(const std::string &filePath);
    ~PluginLibrary(); // unloads the library

    PluginLibrary(const PluginLibrary &) = delete;
    PluginLibrary &operator=(const PluginLibrary &) = delete;

    bool isLoaded() const { return m_handle != nullptr; }
    const std::string &errorString() const { return m_error; }
    const std::string &filePath() const { return m_filePath; }
    // The file name without directory and extension: the name it registers under.
    const std::string &moduleName() const { return m_moduleName; }
    void *nativeHandle() const { return m_handle; }

    // Both null when the library is not loaded or does not offer them.
    PluginFunctions functions(ExportLookup lookup) const;

    static std::string moduleNameOf(const std::string &filePath);

private:
    std::string m_filePath;
    std::string m_moduleName;
    std::string m_error;
    void *m_handle = nullptr;
};

// The functions registered under module in this process's export registry; both null
// when nothing is registered there.
PluginFunctions findRegisteredFunctions(const std::string &module);

} // namespace rtchost
