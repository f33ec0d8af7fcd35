// The export registry's hash, tables, lock and shared mapping: the parts that separately
// built plug-in libraries must agree on byte for byte.
#include "ExportRegistry.h"
#include "ExportTable.h"
#include "NameHash.h"
#include "NameHashMap.h"
#include "RwLock.h"
#include "SharedRegistryMapping.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace QvOMX;

namespace {

// Checks the export registry from the bottom up: the checksum and home slot of a key, the hash map
// built on them, the module and symbol tables built on the map, the lock, the shared memory record
// that lets libraries in one process find the same registry, and finally accessExport, which uses
// them together. Hash values and names are compared with fixed numbers, since a library built with
// other ones would look in the wrong slot or mapping. Mapping tests add a suffix to the process's
// own name to stay clear of the real registry.
uint32_t length(const char *key)
{
    return static_cast<uint32_t>(std::strlen(key));
}

// Keys stay alive for the map, which keeps only pointers.
std::vector<std::string> keysWithHomes(uint32_t capacity, bool sameHome, size_t count)
{
    std::vector<std::string> keys;
    std::vector<bool> used(capacity, false);
    uint32_t wantedHome = 0;
    // The search stops after 100000 candidates, so fewer keys than asked for may come back;
    // callers assert the size before relying on it.
    for (int n = 0; keys.size() < count && n < 100000; ++n) {
        std::string key = "key" + std::to_string(n);
        // A home depends on the capacity, so this must be the capacity of the map under test. Once
        // that map grows, the chosen pattern no longer holds.
        const uint32_t home = bucketIndex(key.data(), length(key.c_str()), capacity);
        if (sameHome) {
            // The first candidate, "key0", sets the home that the later keys have to share.
            if (keys.empty())
                wantedHome = home;
            if (home != wantedHome)
                continue;
        } else {
            if (used[home])
                continue;
            used[home] = true;
        }
        keys.push_back(key);
    }
    return keys;
}

// The process id in the name keeps parallel test runs apart, and the suffix keeps the tests of one
// process apart.
std::string testMappingName(const char *suffix)
{
    return makeShareMemoryName() + "_" + suffix;
}

// Writes a record without going through publishSharedRegistry, so that a test can plant contents
// and modes which publishing would not produce. A leftover of the same name is removed first,
// because O_EXCL fails on an existing one.
void writeRawMapping(const std::string &name, const SharedRegistryRecord &record, mode_t mode)
{
    const std::string path = "/" + name;
    shm_unlink(path.c_str());
    const int fd = shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
    ASSERT_GE(fd, 0);
    // The umask trims the mode given to shm_open: with 022, 0666 would become 0644 and the row for
    // a mapping writable by others would test something else.
    ASSERT_EQ(fchmod(fd, mode), 0);
    ASSERT_EQ(pwrite(fd, &record, sizeof(record), 0), static_cast<ssize_t>(sizeof(record)));
    close(fd);
}

} // namespace

// The home is not simply the low bits of the checksum: 0xdfaa5557 ends in 7, yet its home among 16
// slots is 12. The two homes do agree with each other, as 700 modulo 16 is 12.
struct HashCase
{
    const char *key;
    uint32_t crc;
    uint32_t home16;
    uint32_t home1024;
};

class NameHashValues : public testing::TestWithParam<HashCase>
{
};

// Reference values from an independent bitwise CRC-32C with start 0 and no inversion.
TEST_P(NameHashValues, MatchTheSharedDefinition)
{
    const HashCase &row = GetParam();
    EXPECT_EQ(crc32c(row.key, length(row.key)), row.crc);
    EXPECT_EQ(bucketIndex(row.key, length(row.key), 16), row.home16);
    EXPECT_EQ(bucketIndex(row.key, length(row.key), 1024), row.home1024);
}

INSTANTIATE_TEST_SUITE_P(Keys, NameHashValues,
                         testing::Values(HashCase { "createOMXComponent", 0xdfaa5557u, 12, 700 },
                                         HashCase { "destroyOMXComponent", 0x82af42d2u, 4, 916 },
                                         HashCase { "QVRtcVideoDenoise", 0xfd4dc752u, 5, 341 },
                                         HashCase { "QVRtcBeauty", 0xa804e431u, 8, 120 }));

TEST(NameHash, CheckStringDiffersFromTheUsualCrc32c)
{
    // The usual CRC-32C, with its inverted start and end, gives 0xe3069283 for this string. A
    // library routine of that kind therefore cannot replace crc32c as it stands.
    EXPECT_EQ(crc32c("123456789", 9), 0x58e3fa20u);
    EXPECT_EQ(crc32c("", 0), 0u);
}

TEST(NameHashMap, RefusesCapacitiesThatAreNotPowersOfTwo)
{
    for (uint32_t capacity : { 0u, 12u, 17u })
        EXPECT_EQ(NameHashMap<int>::create(capacity), nullptr) << capacity;
    NameHashMap<int> *map = NameHashMap<int>::create(16);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->capacity, 16u);
    EXPECT_EQ(map->size, 0u);
    NameHashMap<int>::destroy(map);
}

TEST(NameHashMap, OverwritesAKeyInPlaceAndComparesWholeKeys)
{
    NameHashMap<int> *map = NameHashMap<int>::create(16);
    const char storedKey[] = "alpha";
    int *first = map->put(storedKey, 5, 1);
    // An equal key at another address is the same key; it overwrites in place.
    const std::string sameKey = "alpha";
    int *second = map->put(sameKey.c_str(), 5, 2);
    // put returns the address of the stored value, so equal pointers prove that the second call
    // reused the slot and did not add another.
    EXPECT_EQ(first, second);
    EXPECT_EQ(map->size, 1u);
    EXPECT_EQ(map->find("alpha", 5)->value, 2);
    // The near misses are one character shorter, one longer, and different in case only. The size
    // check after them shows that a failed find adds nothing.
    EXPECT_EQ(map->find("alph", 4), nullptr);
    EXPECT_EQ(map->find("alphab", 6), nullptr);
    EXPECT_EQ(map->find("Alpha", 5), nullptr);
    EXPECT_EQ(map->size, 1u);
    NameHashMap<int>::destroy(map);
}

TEST(NameHashMap, AFullTableGrowsBeforeItTakesAnotherKey)
{
    // Sixteen keys with sixteen different home slots fill the table exactly.
    std::vector<std::string> keys = keysWithHomes(16, false, 16);
    ASSERT_EQ(keys.size(), 16u);
    // Added before the first put: growing the vector later could move the strings and leave the
    // map with dangling key pointers.
    keys.push_back("seventeenth");
    NameHashMap<int> *map = NameHashMap<int>::create(16);
    for (int i = 0; i < 16; ++i)
        ASSERT_NE(map->put(keys[i].c_str(), length(keys[i].c_str()), i), nullptr);
    EXPECT_EQ(map->capacity, 16u);
    EXPECT_EQ(map->size, 16u);

    ASSERT_NE(map->put(keys[16].c_str(), length(keys[16].c_str()), 16), nullptr);
    // Growth comes only when the seventeenth key finds no room, not at some lower fill level, and
    // it doubles the capacity. Each key is then looked up again because its home may have changed
    // with the capacity.
    EXPECT_EQ(map->capacity, 32u);
    EXPECT_EQ(map->size, 17u);
    for (int i = 0; i < 17; ++i) {
        const auto *slot = map->find(keys[i].c_str(), length(keys[i].c_str()));
        ASSERT_NE(slot, nullptr) << keys[i];
        EXPECT_EQ(slot->value, i);
    }
    NameHashMap<int>::destroy(map);
}

TEST(NameHashMap, KeysCollidingBeyondTheProbeWindowMakeItGrowEarlier)
{
    const std::vector<std::string> keys = keysWithHomes(16, true, 9);
    ASSERT_EQ(keys.size(), 9u);
    NameHashMap<int> *map = NameHashMap<int>::create(16);
    for (int i = 0; i < 8; ++i)
        map->put(keys[i].c_str(), length(keys[i].c_str()), i);
    // Eight keys of one home still fit into 16 slots. The ninth forces growth with seven slots
    // free, so a lookup never has to search the whole table.
    EXPECT_EQ(map->capacity, 16u);
    map->put(keys[8].c_str(), length(keys[8].c_str()), 8);
    // At least 32, not exactly: keys sharing a home among 16 slots may share one among 32 as well,
    // and then one doubling is not enough.
    EXPECT_GE(map->capacity, 32u);
    EXPECT_EQ(map->size, 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_NE(map->find(keys[i].c_str(), length(keys[i].c_str())), nullptr) << keys[i];
    NameHashMap<int>::destroy(map);
}

TEST(ExportTable, ReadingAMissingNameInsertsNothing)
{
    ExportTable *modules = ExportTable::create(ExportTableModules);
    ExportTable *symbols = ExportTable::create(ExportTableSymbols);
    // The registry lives on the stack, so its lock and both tables are freed by hand below. Its
    // own address also serves as a convenient non-null export address.
    ExportRegistry registry { modules, RwLock::create() };
    *modules->moduleSlotFor("Module") = symbols;
    *symbols->symbolSlotFor("known") = ExportEntry { "known", ExportKindFunction, &registry };

    const ExportEntry known = readExport(&registry, "Module", "known");
    EXPECT_EQ(known.kind, ExportKindFunction);
    EXPECT_EQ(known.address, &registry);
    // One pair misses at the symbol level, the other at the module level, where "known" exists but
    // under a different module.
    for (const auto &[module, symbol] :
         { std::pair { "Module", "unknown" }, std::pair { "Other", "known" } }) {
        const ExportEntry missing = readExport(&registry, module, symbol);
        EXPECT_EQ(missing.symbol, nullptr);
        EXPECT_EQ(missing.kind, ExportKindNone);
        EXPECT_EQ(missing.address, nullptr);
    }
    EXPECT_EQ(modules->modules()->size, 1u);
    EXPECT_EQ(symbols->symbols()->size, 1u);

    RwLock::destroy(registry.lock);
    ExportTable::destroy(symbols);
    ExportTable::destroy(modules);
}

TEST(RwLock, AWriterWaitsForReadersAndReadersWaitForAWriter)
{
    RwLock *lock = RwLock::create();
    std::atomic<bool> writerIn { false };
    lock->lockShared();
    lock->lockShared(); // shared holders do not exclude each other
    std::thread writer([&] {
        lock->lock();
        writerIn = true;
        lock->unlock();
    });
    // The pause gives the writer time to get in wrongly. On a slow machine the check may miss such
    // a fault, but it cannot fail a correct lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(writerIn);
    lock->unlockShared();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // One of the two shared holds is still open, so a single release must not let the writer in.
    EXPECT_FALSE(writerIn);
    lock->unlockShared();
    writer.join();
    EXPECT_TRUE(writerIn);

    std::atomic<bool> readerIn { false };
    lock->lock();
    std::thread reader([&] {
        lock->lockShared();
        readerIn = true;
        lock->unlockShared();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(readerIn);
    lock->unlock();
    reader.join();
    EXPECT_TRUE(readerIn);
    RwLock::destroy(lock);
}

TEST(SharedRegistryMapping, NameIsThePrefixFollowedByTheProcessId)
{
    const std::string prefix = kShareMemoryPrefix;
    EXPECT_EQ(prefix.size(), 41u);
    EXPECT_EQ(prefix.rfind("ShareMemory_", 0), 0u);
    EXPECT_EQ(makeShareMemoryName(4242), prefix + "4242");
    EXPECT_EQ(makeShareMemoryName(), prefix + std::to_string(getpid()));
}

TEST(SharedRegistryMapping, FirstPublisherWinsAndLaterOnesJoin)
{
    const std::string name = testMappingName("publish");
    ExportRegistry first {};
    ExportRegistry second {};
    EXPECT_EQ(openSharedRegistry(name), nullptr);

    EXPECT_EQ(publishSharedRegistry(name, &first, nullptr), &first);
    EXPECT_EQ(openSharedRegistry(name), &first);
    ExportRegistry *joined = nullptr;
    // The loser gets the registry already published, not its own, and the callback receives that
    // same registry. A caller has to go on with the returned pointer.
    EXPECT_EQ(publishSharedRegistry(name, &second, [&](ExportRegistry *r) { joined = r; }), &first);
    EXPECT_EQ(joined, &first);

    // Unpublishing needs both the published registry and a callback that agrees: &second is turned
    // away, and a callback returning false leaves the mapping in place.
    EXPECT_FALSE(unpublishSharedRegistry(name, &second, nullptr));
    EXPECT_FALSE(unpublishSharedRegistry(name, &first, [] { return false; }));
    EXPECT_EQ(openSharedRegistry(name), &first);
    EXPECT_TRUE(unpublishSharedRegistry(name, &first, [] { return true; }));
    EXPECT_EQ(openSharedRegistry(name), nullptr);
}

// The offsets are added to this process's real id and start time, so zero means a genuine value.
// Each row spoils one property; "earlierProcess" has the right id but a start time off by 7, as
// when an id is used again.
struct ForeignRecordCase
{
    const char *label;
    uint32_t magic;
    int pidOffset;
    uint64_t startTimeOffset;
    mode_t mode;
};

class SharedRegistryForeignRecords : public testing::TestWithParam<ForeignRecordCase>
{
};

// Records this process did not write are never followed; a writer takes the name over.
TEST_P(SharedRegistryForeignRecords, AreIgnoredAndTakenOver)
{
    const ForeignRecordCase &row = GetParam();
    const std::string name = testMappingName(row.label);
    SharedRegistryRecord foreign {};
    foreign.magic = row.magic;
    foreign.processId = static_cast<uint32_t>(getpid() + row.pidOffset);
    foreign.processStartTime = currentProcessStartTime() + row.startTimeOffset;
    // No registry lies at this address, so code that followed the record would most likely crash
    // rather than pass unnoticed.
    foreign.registry = reinterpret_cast<ExportRegistry *>(uintptr_t { 0x10 });
    writeRawMapping(name, foreign, row.mode);

    EXPECT_EQ(openSharedRegistry(name), nullptr);
    ExportRegistry own {};
    if (row.mode == 0600) {
        EXPECT_EQ(publishSharedRegistry(name, &own, nullptr), &own);
        EXPECT_EQ(openSharedRegistry(name), &own);
    } else {
        // A mapping others may write is not ours to use either.
        EXPECT_EQ(publishSharedRegistry(name, &own, nullptr), nullptr);
    }
    // The record now points at a local variable or is still the planted one, and nothing else here
    // removes it.
    shm_unlink(("/" + name).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Records, SharedRegistryForeignRecords,
    testing::Values(ForeignRecordCase { "earlierProcess", kSharedRegistryMagic, 0, 7, 0600 },
                    ForeignRecordCase { "otherProcess", kSharedRegistryMagic, 1, 0, 0600 },
                    ForeignRecordCase { "noMagic", 0, 0, 0, 0600 },
                    ForeignRecordCase { "writableByOthers", kSharedRegistryMagic, 0, 0, 0666 }),
    [](const testing::TestParamInfo<ForeignRecordCase> &info) { return info.param.label; });

TEST(ExportRegistry, SetEntriesAreReadBackUntilTheModuleLeaves)
{
    const std::string path = "/" + makeShareMemoryName();
    static const char kModule[] = "QVRtcFrameworkTest";
    int marker = 0;
    ExportEntry entry { "createOMXComponent", ExportKindFunction, &marker };
    accessExport(kModule, "createOMXComponent", &entry, "set");

    ExportEntry read {};
    accessExport(kModule, "createOMXComponent", &read, "get");
    EXPECT_EQ(read.address, &marker);
    EXPECT_EQ(read.kind, ExportKindFunction);
    EXPECT_STREQ(read.symbol, "createOMXComponent");
    // The shared registry holds it too.
    EXPECT_EQ(readExport(openSharedRegistry(makeShareMemoryName()), kModule, "createOMXComponent")
                  .address,
              &marker);

    // Only the exact operation "set" writes.
    int other = 0;
    ExportEntry notASet { "createOMXComponent", ExportKindFunction, &other };
    accessExport(kModule, "createOMXComponent", &notASet, "setx");
    // Any operation other than "set" ends up as a read: the entry passed in is overwritten with
    // the registered one, so &other is replaced by &marker.
    EXPECT_EQ(notASet.address, &marker);

    // Filled with non-empty values beforehand, so the checks show that a miss clears the entry
    // instead of leaving it alone.
    ExportEntry missing { "x", 1, &other };
    accessExport(kModule, "destroyOMXComponent", &missing, "get");
    EXPECT_EQ(missing.address, nullptr);
    EXPECT_EQ(missing.kind, 0);

    // A module name this library did not register under is refused.
    ExportEntry foreign { "createOMXComponent", ExportKindFunction, &other };
    accessExport("QVRtcSomeoneElse", "createOMXComponent", &foreign, "set");
    EXPECT_EQ(
        readExport(getExportRegistry(kModule), "QVRtcSomeoneElse", "createOMXComponent").address,
        nullptr);

    // With its only module gone, the registry is withdrawn from shared memory as well.
    unregisterPluginExports(kModule);
    EXPECT_EQ(openSharedRegistry(makeShareMemoryName()), nullptr);
    // openSharedRegistry also returns null for a record it refuses, so opening the name directly
    // is what proves that the mapping itself is gone.
    const int fd = shm_open(path.c_str(), O_RDONLY, 0);
    EXPECT_LT(fd, 0);
    if (fd >= 0)
        close(fd);
}
