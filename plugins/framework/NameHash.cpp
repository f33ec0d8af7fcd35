/*
 * Turns the bytes of a key into a table slot: a checksum from a table built on first use, multiply
 * and xor-shift mixing, then a mask.
 */
#include "NameHash.h"

#include <array>

namespace QvOMX {

namespace {

std::array<uint32_t, 256> makeCrcTable()
{
    std::array<uint32_t, 256> table {};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) ? (crc >> 1) ^ 0x82F63B78u : crc >> 1;
        table[i] = crc;
    }
    return table;
}

} // namespace

uint32_t crc32c(const char *key, uint32_t length)
{
    static const std::array<uint32_t, 256> table = makeCrcTable();
    uint32_t h = 0;
    for (uint32_t i = 0; i < length; ++i)
        h = (h >> 8) ^ table[(h ^ static_cast<uint8_t>(key[i])) & 0xFFu];
    return h;
}

uint32_t bucketIndex(const char *key, uint32_t length, uint32_t capacity)
{
    uint32_t h = crc32c(key, length);
    h *= 4097u;
    h ^= h >> 22;
    h *= 17u;
    h ^= h >> 9;
    h *= 1025u;
    h ^= h >> 2;
    h *= 129u;
    h = (h ^ (h >> 12)) >> 3;
    // The mask needs a power of two: capacity 8 gives mask 7, slots 0 to 7. An empty key lands in
    // slot 0.
    return (h * 0x9E3779B1u) & (capacity - 1u);
}

} // namespace QvOMX
