// Publishes one export registry per process through POSIX shared memory, so that every
// plug-in library loaded into the process and the host find the same registry.
//
// The mapping holds a pointer that only means something inside this process, and the
// name outlives a crashed process (whose id may be reused), so the record carries a
// magic word, the process id and the process start time; a record that does not match
// this process is never followed.  Every reader and writer holds an flock on the mapping
// while it looks at the record, which makes publishing atomic across libraries.
//
// /dev/shm is open to every user and the name is easy to guess, so nothing here trusts
// the file behind the name or waits on it without a limit: the file must be a regular
// file of this user that nobody else may write, of the record's size (or still empty),
// and that is checked before the lock is even tried.  The lock is then tried without
// blocking, with short pauses, for a fraction of a second in all.  Whenever the mapping
// is refused or stays locked the functions below answer as if nothing were published
// (null, all zero) and print why; they never take over or write a file they refused.
#pragma once

#include "ExportTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace QvOMX {

struct ExportRegistry;

struct SharedRegistryRecord
{
    uint32_t magic;
    uint32_t processId;
    uint64_t processStartTime;
    ExportRegistry *registry;
};

static_assert(sizeof(SharedRegistryRecord) == 24 && offsetof(SharedRegistryRecord, registry) == 16,
              "shared registry record layout");

constexpr uint32_t kSharedRegistryMagic = 0x584F5651u; // "QVOX"

// 41 characters, the same in every plug-in library.
extern const char kShareMemoryPrefix[];

std::string makeShareMemoryName(uint32_t processId);
std::string makeShareMemoryName(); // for the current process

// Start time of the current process in clock ticks since boot (0 when unknown).
uint64_t currentProcessStartTime();

// The registry published under name for this process, or null when there is none or
// the record there belongs to another process.  The pointer stays valid only while a
// library registered in it is loaded: the last one to leave frees it.
ExportRegistry *openSharedRegistry(const std::string &name);

// Reads (module, symbol) from the registry published under name, holding the mapping's
// lock throughout, so that the registry cannot be freed meanwhile.  All zero when missing.
ExportEntry readSharedExport(const std::string &name, const char *module, const char *symbol);

// Publishes candidate under name unless a registry of this process is published there
// already; then join runs on that one, still under the mapping's lock, and it is
// returned.  Null when the mapping can be neither opened nor created, is refused, or
// stays locked.
ExportRegistry *publishSharedRegistry(const std::string &name, ExportRegistry *candidate,
                                      const std::function<void(ExportRegistry *)> &join);

// Removes the mapping when it still points to registry and isUnused() says so; true
// then, and the caller may free the registry.
bool unpublishSharedRegistry(const std::string &name, ExportRegistry *registry,
                             const std::function<bool()> &isUnused);

} // namespace QvOMX
