#include "ExportRegistry.h"

#include "SharedRegistryMapping.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace QvOMX {

namespace {

struct LibraryExports
{
    std::mutex mutex;
    ExportTable *ownSymbols = nullptr;
    ExportRegistry ownRegistry {}; // this library's module table and lock
    ExportRegistry *published = nullptr; // heap copy of ownRegistry once shared
    ExportRegistry *inUse = nullptr;
    bool built = false;
};

LibraryExports &libraryExports()
{
    static LibraryExports state;
    return state;
}

bool buildStatics(LibraryExports &state)
{
    if (state.built)
        return true;
    state.ownSymbols = ExportTable::create(ExportTableSymbols);
    state.ownRegistry.modules = ExportTable::create(ExportTableModules);
    state.ownRegistry.lock = RwLock::create();
    if (!state.ownSymbols || !state.ownRegistry.modules || !state.ownRegistry.lock) {
        ExportTable::destroy(state.ownSymbols);
        ExportTable::destroy(state.ownRegistry.modules);
        RwLock::destroy(state.ownRegistry.lock);
        state.ownSymbols = nullptr;
        state.ownRegistry = ExportRegistry {};
        return false;
    }
    state.built = true;
    return true;
}

bool addModule(ExportRegistry *registry, const char *module, ExportTable *symbols)
{
    RwLockExclusiveGuard guard(registry->lock);
    ExportTable **slot = registry->modules->moduleSlotFor(module);
    if (!slot)
        return false;
    if (!*slot)
        *slot = symbols;
    return *slot == symbols;
}

// The shared registry when it can be joined or published; otherwise this library's own
// registry, unpublished.  Without the mapping (it cannot be made, another user planted a
// file under its name, or someone holds its lock for longer than a table operation, see
// SharedRegistryMapping.h) the library still loads and works: the host finds its two
// functions by symbol, and the library's own registry answers for its module as the
// shared one would.  Only the host's lookup through the mapping comes up empty.  Such a
// library never touches the mapping again, not even when it unloads.
ExportRegistry *resolveRegistry(LibraryExports &state, const char *module)
{
    // The registry that gets published must outlive this library: put the record
    // itself on the heap, where unloading leaves it alone.
    auto *candidate = static_cast<ExportRegistry *>(std::calloc(1, sizeof(ExportRegistry)));
    if (!candidate)
        return nullptr;
    *candidate = state.ownRegistry;
    addModule(candidate, module, state.ownSymbols);
    ExportRegistry *registry
        = publishSharedRegistry(makeShareMemoryName(), candidate, [&](ExportRegistry *existing) {
              if (!addModule(existing, module, state.ownSymbols))
                  std::printf("export registry: module %s is registered by another library\n",
                              module);
          });
    if (registry == candidate) {
        state.published = candidate;
        return candidate;
    }
    std::free(candidate);
    if (registry)
        return registry;
    std::printf("export registry: shared memory unavailable, %s keeps its exports private\n",
                module);
    return &state.ownRegistry;
}

} // namespace

ExportEntry readExport(ExportRegistry *registry, const char *module, const char *symbol)
{
    if (!registry || !module || !symbol)
        return ExportEntry {};
    RwLockSharedGuard guard(registry->lock);
    const ExportTable *symbols = registry->modules->lookupModule(module);
    const ExportEntry *entry = symbols ? symbols->lookupSymbol(symbol) : nullptr;
    return entry ? *entry : ExportEntry {};
}

ExportRegistry *getExportRegistry(const char *module)
{
    LibraryExports &state = libraryExports();
    std::lock_guard<std::mutex> locker(state.mutex);
    if (!module || !buildStatics(state))
        return nullptr;
    if (!state.inUse)
        state.inUse = resolveRegistry(state, module);
    return state.inUse;
}

void accessExport(const char *module, const char *symbol, ExportEntry *entry, const char *operation)
{
    if (!entry)
        return;
    const bool set = operation && std::strcmp(operation, "set") == 0;
    ExportRegistry *registry = module && symbol ? getExportRegistry(module) : nullptr;
    if (!registry) {
        if (!set)
            *entry = ExportEntry {};
        return;
    }
    if (!set) {
        *entry = readExport(registry, module, symbol);
        return;
    }
    LibraryExports &state = libraryExports();
    RwLockExclusiveGuard guard(registry->lock);
    // Only into our own table, under the module getExportRegistry entered: entries must
    // never point into code of another library, and a stray name must leave no trace.
    if (registry->modules->lookupModule(module) != state.ownSymbols) {
        std::printf("export registry: cannot set %s of module %s\n", symbol, module);
        return;
    }
    if (ExportEntry *slot = state.ownSymbols->symbolSlotFor(symbol))
        *slot = *entry;
    else
        std::printf("export registry: no room for %s of module %s\n", symbol, module);
}

void registerPluginExports(const char *module, CreateOMXComponentFn create,
                           DestroyOMXComponentFn destroy)
{
    ExportEntry createEntry { "createOMXComponent", ExportKindFunction,
                              reinterpret_cast<void *>(create) };
    accessExport(module, "createOMXComponent", &createEntry, "set");
    ExportEntry destroyEntry { "destroyOMXComponent", ExportKindFunction,
                               reinterpret_cast<void *>(destroy) };
    accessExport(module, "destroyOMXComponent", &destroyEntry, "set");
}

void unregisterPluginExports(const char *module)
{
    LibraryExports &state = libraryExports();
    std::lock_guard<std::mutex> locker(state.mutex);
    if (!state.built || !module)
        return;
    // A private registry is our own statics alone: nothing to take out of the mapping.
    ExportRegistry *registry = state.inUse;
    if (registry && registry != &state.ownRegistry) {
        {
            RwLockExclusiveGuard guard(registry->lock);
            ModuleMap *modules = registry->modules->modules();
            const auto length = static_cast<uint32_t>(std::strlen(module));
            NameHashSlot<ExportTable *> *slot = modules->find(module, length);
            if (slot && slot->value == state.ownSymbols)
                modules->remove(module, length);
        }
        // The last library to leave takes the mapping down and frees the registry; nobody
        // else can reach it any more (the host reads under the mapping's lock).  When the
        // mapping stays locked past its budget the registry is kept, not freed: the
        // mapping may still point at it.
        const bool unpublished
            = unpublishSharedRegistry(makeShareMemoryName(), registry, [registry] {
                  RwLockSharedGuard guard(registry->lock);
                  return registry->modules->modules()->size == 0;
              });
        if (unpublished) {
            ExportTable::destroy(registry->modules);
            RwLock::destroy(registry->lock);
            std::free(registry);
        }
    }
    ExportTable::destroy(state.ownSymbols);
    state.ownSymbols = nullptr;
    // Once published, our module table and lock belong to the shared registry, which its
    // last library frees (above, or later in another library).
    if (!state.published) {
        ExportTable::destroy(state.ownRegistry.modules);
        RwLock::destroy(state.ownRegistry.lock);
    }
    state.ownRegistry = ExportRegistry {};
    state.published = nullptr;
    state.inUse = nullptr;
    state.built = false;
}

} // namespace QvOMX
