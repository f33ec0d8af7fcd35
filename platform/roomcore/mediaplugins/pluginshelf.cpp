/*
 * Loads plug-in libraries by name and remembers the outcome, good or bad, for each module of a
 * folder. One lock guards the table of shelves and each shelf has its own for its entries, so
 * threads asking for the same module cannot load it twice.
 */
#include "pluginshelf.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

PluginShelf &PluginShelf::of(const QString &folder)
{
    // Kept to the end of the process, never destroyed: the plug-ins stay loaded while the
    // camera road, ended as the engine manager goes at exit, still ends its components.
    static std::mutex *const mutex = new std::mutex;
    static auto *const shelves = new std::map<QString, std::unique_ptr<PluginShelf>>;
    std::lock_guard<std::mutex> guard(*mutex);
    std::unique_ptr<PluginShelf> &shelf = (*shelves)[folder];
    // The map holds pointers, so the shelf returned stays where it is when other folders are added
    // later.
    if (!shelf)
        shelf.reset(new PluginShelf(folder));
    return *shelf;
}

PluginShelf::PluginShelf(const QString &folder)
    : m_folder(folder)
{ }

// The lock is held through the loading itself. An empty reason in an entry means that the module
// is usable.
rtchost::PluginFunctions PluginShelf::functions(const std::string &module, std::string *reason)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    auto found = m_entries.find(module);
    if (found == m_entries.end()) {
        Entry entry;
        const QString path
            = QDir(m_folder).filePath(QString::fromStdString(module) + QStringLiteral(".so"));
        if (!QFile::exists(path)) {
            entry.reason = "no file " + path.toStdString();
        } else {
            entry.library = std::make_unique<rtchost::PluginLibrary>(path.toStdString());
            if (!entry.library->isLoaded())
                entry.reason = entry.library->errorString();
            else
                entry.functions = entry.library->functions(rtchost::ExportLookup::Registry);
            if (entry.library->isLoaded() && !entry.functions.isComplete())
                entry.reason = "it registered no component functions";
        }
        if (!entry.reason.empty())
            qWarning().noquote() << "plugins:" << QString::fromStdString(module)
                                 << "is not used:" << QString::fromStdString(entry.reason);
        // A refused module is stored too, so it is neither tried nor logged again; a file that
        // appears later is not noticed by this process.
        found = m_entries.emplace(module, std::move(entry)).first;
    }
    *reason = found->second.reason;
    return found->second.functions;
}

void *PluginShelf::exportedFunction(const std::string &module, const char *name)
{
    std::string reason;
    // Called for its loading. It takes m_mutex itself, which is not recursive, so the lock here
    // may only be taken afterwards.
    functions(module, &reason);
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto found = m_entries.find(module);
    // Only the library has to be loaded: one that registered no component functions can still be
    // searched for a name.
    if (found == m_entries.end() || !found->second.library || !found->second.library->isLoaded())
        return nullptr;
    return dlsym(found->second.library->nativeHandle(), name);
}
