// The two levels of the export registry: a module table whose values are symbol
// tables, and symbol tables whose values are export entries.
#pragma once

#include "NameHashMap.h"

#include <cstddef>
#include <cstdint>

namespace QvOMX {

enum ExportKind : int32_t {
    ExportKindNone = 0,
    ExportKindFunction = 4,
};

// An all-zero entry means that nothing is registered.
struct ExportEntry
{
    const char *symbol;
    int32_t kind;
    void *address;
};

enum ExportTableTag : int32_t {
    ExportTableModules = 0,
    ExportTableSymbols = 1,
};

struct ExportTable;
using ModuleMap = NameHashMap<ExportTable *>;
using SymbolMap = NameHashMap<ExportEntry>;

struct ExportTable
{
    static constexpr uint32_t kInitialCapacity = 16;

    void *map; // ModuleMap for ExportTableModules, SymbolMap for ExportTableSymbols
    int32_t tag;

    // Null when memory runs out.
    static ExportTable *create(ExportTableTag tag);
    static void destroy(ExportTable *table);

    ModuleMap *modules() const;
    SymbolMap *symbols() const;

    // Module table: the symbol table of module, or null.
    ExportTable *lookupModule(const char *module) const;
    // Symbol table: the entry of symbol, or null.
    const ExportEntry *lookupSymbol(const char *symbol) const;

    // Inserts an empty value when the name is new; null when the table could not grow.
    ExportTable **moduleSlotFor(const char *module);
    ExportEntry *symbolSlotFor(const char *symbol);
};

static_assert(sizeof(ExportEntry) == 24 && offsetof(ExportEntry, kind) == 8
                  && offsetof(ExportEntry, address) == 16,
              "export entry layout");
static_assert(sizeof(ExportTable) == 16 && offsetof(ExportTable, tag) == 8, "export table layout");
static_assert(sizeof(ModuleMap) == 16 && offsetof(ModuleMap, entries) == 8, "map layout");
static_assert(sizeof(NameHashSlot<ExportTable *>) == 24, "module slot layout");
static_assert(sizeof(NameHashSlot<ExportEntry>) == 40
                  && offsetof(NameHashSlot<ExportEntry>, value) == 16,
              "symbol slot layout");

} // namespace QvOMX
