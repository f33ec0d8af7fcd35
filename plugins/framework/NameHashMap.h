// Open-addressing map from byte-string keys to values, shared in memory by every
// plug-in library of a process and by the host.  The layout is part of that contract:
// keep it a plain record, and allocate with calloc/free so that any library may grow a
// table another one created.
#pragma once

#include "NameHash.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace QvOMX {

template<typename Value>
struct NameHashSlot
{
    const char *key; // not owned, not NUL-terminated in the map's view
    uint32_t keyLength;
    uint32_t inUse;
    Value value;
};

template<typename Value>
struct NameHashMap
{
    static constexpr uint32_t kMaxProbes = 8;
    static constexpr uint32_t kMaxCapacity = 1u << 24;

    uint32_t capacity;
    uint32_t size;
    NameHashSlot<Value> *entries;

    // Null for a capacity that is 0 or not a power of two, or when memory runs out.
    static NameHashMap *create(uint32_t initialCapacity)
    {
        if (initialCapacity == 0 || (initialCapacity & (initialCapacity - 1)) != 0
            || initialCapacity > kMaxCapacity)
            return nullptr;
        auto *map = static_cast<NameHashMap *>(std::calloc(1, sizeof(NameHashMap)));
        if (!map)
            return nullptr;
        map->entries = static_cast<NameHashSlot<Value> *>(
            std::calloc(initialCapacity, sizeof(NameHashSlot<Value>)));
        if (!map->entries) {
            std::free(map);
            return nullptr;
        }
        map->capacity = initialCapacity;
        map->size = 0;
        return map;
    }

    static void destroy(NameHashMap *map)
    {
        if (!map)
            return;
        std::free(map->entries);
        std::free(map);
    }

    NameHashSlot<Value> *find(const char *key, uint32_t keyLength) const
    {
        const uint32_t probes = capacity < kMaxProbes ? capacity : kMaxProbes;
        uint32_t i = bucketIndex(key, keyLength, capacity);
        for (uint32_t n = 0; n < probes; ++n, i = (i + 1) & (capacity - 1)) {
            NameHashSlot<Value> &slot = entries[i];
            if (slot.inUse && keyEquals(slot, key, keyLength))
                return &slot;
        }
        return nullptr;
    }

    // The slot that holds key, else the first free one among its probes; null when the
    // table is full or all probes hold other keys.
    NameHashSlot<Value> *findSlot(const char *key, uint32_t keyLength) const
    {
        return findSlotIn(entries, capacity, size, key, keyLength);
    }

    // Stores value under key (overwriting in place); grows the table as needed.  Null
    // when growing failed, and then nothing is stored.
    Value *put(const char *key, uint32_t keyLength, const Value &value)
    {
        NameHashSlot<Value> *slot = findSlot(key, keyLength);
        while (!slot) {
            if (!rehash())
                return nullptr;
            slot = findSlot(key, keyLength);
        }
        if (!slot->inUse) {
            slot->key = key;
            slot->keyLength = keyLength;
            slot->inUse = 1;
            ++size;
        }
        slot->value = value;
        return &slot->value;
    }

    bool remove(const char *key, uint32_t keyLength)
    {
        NameHashSlot<Value> *slot = find(key, keyLength);
        if (!slot)
            return false;
        std::memset(static_cast<void *>(slot), 0, sizeof(*slot));
        --size;
        return true;
    }

    // Doubles the capacity (more than once when keys still collide); the old table
    // stays untouched when memory runs out.
    bool rehash()
    {
        for (uint32_t newCapacity = capacity * 2; newCapacity && newCapacity <= kMaxCapacity;
             newCapacity *= 2) {
            auto *newEntries = static_cast<NameHashSlot<Value> *>(
                std::calloc(newCapacity, sizeof(NameHashSlot<Value>)));
            if (!newEntries)
                return false;
            uint32_t newSize = 0;
            bool placedAll = true;
            for (uint32_t i = 0; i < capacity && placedAll; ++i) {
                const NameHashSlot<Value> &old = entries[i];
                if (!old.inUse)
                    continue;
                NameHashSlot<Value> *target
                    = findSlotIn(newEntries, newCapacity, newSize, old.key, old.keyLength);
                if (target) {
                    *target = old;
                    ++newSize;
                } else {
                    placedAll = false;
                }
            }
            if (placedAll) {
                std::free(entries);
                entries = newEntries;
                capacity = newCapacity;
                size = newSize;
                return true;
            }
            std::free(newEntries);
        }
        return false;
    }

private:
    static bool keyEquals(const NameHashSlot<Value> &slot, const char *key, uint32_t keyLength)
    {
        return slot.keyLength == keyLength && std::memcmp(slot.key, key, keyLength) == 0;
    }

    static NameHashSlot<Value> *findSlotIn(NameHashSlot<Value> *table, uint32_t tableCapacity,
                                           uint32_t tableSize, const char *key, uint32_t keyLength)
    {
        if (tableSize >= tableCapacity)
            return nullptr;
        const uint32_t probes = tableCapacity < kMaxProbes ? tableCapacity : kMaxProbes;
        NameHashSlot<Value> *firstFree = nullptr;
        uint32_t i = bucketIndex(key, keyLength, tableCapacity);
        for (uint32_t n = 0; n < probes; ++n, i = (i + 1) & (tableCapacity - 1)) {
            NameHashSlot<Value> &slot = table[i];
            if (slot.inUse) {
                if (keyEquals(slot, key, keyLength))
                    return &slot;
            } else if (!firstFree) {
                firstFree = &slot;
            }
        }
        return firstFree;
    }
};

} // namespace QvOMX
