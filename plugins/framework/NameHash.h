// Hashing of the export registry's name keys.  Every plug-in library computes bucket
// indices on the same shared tables, so these must never change.
#pragma once

#include <cstdint>

namespace QvOMX {

// Table-driven CRC-32C (reflected polynomial 0x82F63B78), starting at 0, no final
// inversion.
uint32_t crc32c(const char *key, uint32_t length);

// Home slot of a key in a table of capacity slots (a power of two).
uint32_t bucketIndex(const char *key, uint32_t length, uint32_t capacity);

} // namespace QvOMX
