// The property record through which effects are read and set.  It crosses the engine
// interface, so its natural 64-bit layout is pinned below.
#pragma once

#include <cstddef>
#include <cstdint>

namespace AE_TL {

// Type codes; one numbering shared with the key frames.
enum AePropType : int32_t {
    AePropInt = 2, // int32 (also texture names and switches)
    AePropFloat = 3,
    AePropText = 5, // std::string; set from bytes and a length
    AePropColor = 6, // four floats: red, green, blue, alpha
    AePropPoint2 = 8, // two floats
    AePropBytes = 9, // std::vector<uint8_t>; set from bytes and a length
    AePropInt64 = 10, // a time in milliseconds where effects use one
    AePropFaceInfo = 14, // AeFaceDetectInfo
    AePropPoint3 = 19, // three floats
    AePropMatrix = 20, // AeMatrix4
};

struct AePropData
{
    bool owned; // the record owns the buffer `value` points to
    int32_t type;
    // Registered records: the byte size of the member.  Values handed to SetProperty:
    // the byte size of the value, the payload length for text and byte vectors.
    int32_t size;
    void *value;
};

static_assert(sizeof(AePropData) == 24, "property record size");
static_assert(offsetof(AePropData, type) == 4, "property record type offset");
static_assert(offsetof(AePropData, size) == 8, "property record size offset");
static_assert(offsetof(AePropData, value) == 16, "property record value offset");

} // namespace AE_TL
