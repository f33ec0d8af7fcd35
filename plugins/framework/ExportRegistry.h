// The process-wide export registry: module name, then symbol name, to an export entry.
// Each plug-in library publishes its createOMXComponent and destroyOMXComponent here at
// load, so that the host finds them without a symbol lookup.
#pragma once

#include "ExportTable.h"
#include "QvOMXTypes.h"
#include "RwLock.h"

#include <cstddef>

namespace QvOMX {

// What the shared mapping points to.  Once published it lives on the heap, outliving
// the publishing library, until the last registered library leaves.
struct ExportRegistry
{
    ExportTable *modules;
    RwLock *lock;
};

static_assert(sizeof(ExportRegistry) == 16 && offsetof(ExportRegistry, lock) == 8,
              "export registry layout");

// Reads the entry of (module, symbol) under the shared lock; all zero when missing.
ExportEntry readExport(ExportRegistry *registry, const char *module, const char *symbol);

// --- This library's side (state in the calling library's own static storage) ---

// The registry in use: joins the one published for this process or publishes this
// library's own; keeps its own unpublished when the mapping cannot be used.  Adds module
// to it.  Null only when memory runs out.
ExportRegistry *getExportRegistry(const char *module);

// operation "set" stores *entry under (module, symbol); any other operation reads the
// entry under (module, symbol) into *entry.  A library sets only its own module.
void accessExport(const char *module, const char *symbol, ExportEntry *entry,
                  const char *operation);

// Run when the library loads: publishes the two component functions under module.
void registerPluginExports(const char *module, CreateOMXComponentFn create,
                           DestroyOMXComponentFn destroy);

// Run when the library unloads: removes module from the registry, so no entry points
// into unloaded code, and removes the mapping once no module is left.
void unregisterPluginExports(const char *module);

} // namespace QvOMX
