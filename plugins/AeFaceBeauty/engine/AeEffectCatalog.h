// The process-wide catalogue of effect kinds: GUID text -> NAME and factory.  Effects are
// created only through it.  Every operation holds effectCatalogMutex(), which the engine's
// start and stop hold too, so that two components starting and stopping never race.
#pragma once

#include "engine/AeEffectInterface.h"

#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace AE_TL {

// Builds a new effect for the GUID it is given, or answers null.
using AeEffectFactory = AeEffectInterface *(*)(const std::string &guid);

// The factory of a row whose effect is made from the GUID text alone: a new Effect, or
// null when it cannot be allocated.
template<typename Effect>
AeEffectInterface *createEffect(const std::string &guid)
{
    return new (std::nothrow) Effect(guid);
}

struct AeEffectCatalogEntry
{
    std::string guid; // 8-4-4-4-12 upper-case hexadecimal digits
    std::string name; // upper-case kind name; not unique
    AeEffectFactory factory = nullptr;
};

// Whether a lookup is made at all: template loads that only read a file pass Skip.
enum class AeEffectLookup { Perform, Skip };

// Recursive: a factory may create the effects it is made of.
std::recursive_mutex &effectCatalogMutex();

// Fills the built-in rows unless TRANSFORM is already present.
void registerEffectCatalog();
// Inserts one entry unless the GUID is present; false when it was.
bool addEffectCatalogEntry(const std::string &guid, const AeEffectCatalogEntry &entry);
void clearEffectCatalog();
// A new effect (or the cached shared one) for the GUID; null for Skip, an unknown GUID
// (lookups are exact and case-sensitive) or a kind whose effect is not built.
AeEffectInterface *createEffectById(const std::string &guid, AeEffectLookup lookup);
// The NAME of the GUID's entry; empty for Skip or an unknown GUID.
std::string getEffectNameById(const std::string &guid, AeEffectLookup lookup);
// Destroys every cached shared instance.
void releaseSharedEffects();
// (GUID, NAME) of every entry in key order.
std::vector<std::pair<std::string, std::string>> listEffectCatalog();

} // namespace AE_TL
