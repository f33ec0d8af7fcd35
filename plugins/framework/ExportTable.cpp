/*
 * Implements both levels of the registry with one struct: the tag set at creation tells which map
 * type the untyped pointer holds. The lookups and slot calls go through modules() or symbols(), so
 * a table of the wrong kind answers null. No locking happens here; ExportRegistry.cpp holds the
 * registry's lock around its lookups and insertions.
 */
#include "ExportTable.h"

#include <cstdlib>
#include <cstring>

namespace QvOMX {

namespace {

uint32_t keyLength(const char *name)
{
    return static_cast<uint32_t>(std::strlen(name));
}

} // namespace

ExportTable *ExportTable::create(ExportTableTag tag)
{
    auto *table = static_cast<ExportTable *>(std::calloc(1, sizeof(ExportTable)));
    if (!table)
        return nullptr;
    table->tag = tag;
    table->map = tag == ExportTableModules
        ? static_cast<void *>(ModuleMap::create(kInitialCapacity))
        : static_cast<void *>(SymbolMap::create(kInitialCapacity));
    if (!table->map) {
        std::free(table);
        return nullptr;
    }
    return table;
}

// Accepts null, which buildStatics relies on when only some of its tables could be made.
void ExportTable::destroy(ExportTable *table)
{
    if (!table)
        return;
    if (table->tag == ExportTableModules)
        ModuleMap::destroy(table->modules());
    else
        SymbolMap::destroy(table->symbols());
    std::free(table);
}

ModuleMap *ExportTable::modules() const
{
    return tag == ExportTableModules ? static_cast<ModuleMap *>(map) : nullptr;
}

SymbolMap *ExportTable::symbols() const
{
    return tag == ExportTableSymbols ? static_cast<SymbolMap *>(map) : nullptr;
}

ExportTable *ExportTable::lookupModule(const char *module) const
{
    ModuleMap *table = modules();
    if (!table || !module)
        return nullptr;
    const NameHashSlot<ExportTable *> *slot = table->find(module, keyLength(module));
    return slot ? slot->value : nullptr;
}

const ExportEntry *ExportTable::lookupSymbol(const char *symbol) const
{
    SymbolMap *table = symbols();
    if (!table || !symbol)
        return nullptr;
    const NameHashSlot<ExportEntry> *slot = table->find(symbol, keyLength(symbol));
    return slot ? &slot->value : nullptr;
}

// A new module's slot holds null, which tells addModule that the name is free; a slot already
// filled keeps its first table.
ExportTable **ExportTable::moduleSlotFor(const char *module)
{
    ModuleMap *table = modules();
    if (!table || !module)
        return nullptr;
    const uint32_t length = keyLength(module);
    if (NameHashSlot<ExportTable *> *slot = table->find(module, length))
        return &slot->value;
    return table->put(module, length, nullptr);
}

// Setting a symbol twice reaches the same slot, so the later entry replaces the earlier one. A new
// symbol stays all zero until the caller writes through the pointer.
ExportEntry *ExportTable::symbolSlotFor(const char *symbol)
{
    SymbolMap *table = symbols();
    if (!table || !symbol)
        return nullptr;
    const uint32_t length = keyLength(symbol);
    if (NameHashSlot<ExportEntry> *slot = table->find(symbol, length))
        return &slot->value;
    return table->put(symbol, length, ExportEntry {});
}

} // namespace QvOMX
