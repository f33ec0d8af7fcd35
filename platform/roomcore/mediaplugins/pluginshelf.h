// The media plug-in libraries of the program's plug-in folder, each loaded once per
// process on first need and kept to the end of the process: the RTC SDK loads a plug-in by file
// name and finds its two component functions through the export registry all plug-ins share.  A
// library that is missing or offers no functions is refused with the reason, logged once.
#pragma once

#include "pluginlibrary.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <string>

class PluginShelf
{
public:
    // The shelf of the folder given; one per folder and process.
    static PluginShelf &of(const QString &folder);

    // The component functions of module (e.g. "QVRtcBeauty"); incomplete with the reason
    // when the library cannot be used.
    rtchost::PluginFunctions functions(const std::string &module, std::string *reason);
    // A further function module exports (e.g. QVRtcBeauty's "AE_" interface); null when
    // the library is not loaded or has none of that name.
    void *exportedFunction(const std::string &module, const char *name);

private:
    explicit PluginShelf(const QString &folder);

    struct Entry
    {
        std::unique_ptr<rtchost::PluginLibrary> library;
        rtchost::PluginFunctions functions;
        std::string reason;
    };

    QString m_folder;
    std::mutex m_mutex;
    std::map<std::string, Entry> m_entries;
};
