/*
 * Translates the interface's property indices into timeline property numbers with defaults, and
 * judges whether a caller's record can hold the type it claims. The table is constant and reached
 * through apiPropertyAt, whose bounds check also covers apiPropertyDefault. The record check is
 * separate: it takes the size the type needs from bytesFor, then compares it with the record's
 * size and pointer.
 */
#include "interface/AePropertyIndex.h"

#include "AeFaceDetectInfo.h"
#include "engine/AeMatrix.h"

namespace AE_TL {

namespace {

// The position is the API index, so row order is part of the interface: index 4 gives property 9,
// index 22 gives property 4. Each number from 0 to 27 appears once.
const AeApiProperty kApiProperties[kAeApiPropertyCount] = {
    { 0, 0.0f },  { 1, 0.0f },  { 2, 0.0f },  { 3, 0.0f },  { 9, 0.0f },  { 10, 0.5f },
    { 11, 0.5f }, { 12, 0.5f }, { 24, 0.0f }, { 25, 0.0f }, { 26, 0.0f }, { 27, 0.0f },
    { 5, 0.0f },  { 13, 0.5f }, { 14, 0.5f }, { 15, 0.5f }, { 16, 0.5f }, { 17, 0.0f },
    { 18, 0.0f }, { 19, 0.0f }, { 20, 0.0f }, { 21, 0.0f }, { 4, 0.0f },  { 22, 0.5f },
    { 6, 0.0f },  { 7, 0.0f },  { 8, 0.0f },  { 23, 0.0f },
};

// Bytes a value of the type needs; -1 for a type no record may carry.
int32_t bytesFor(int32_t type)
{
    switch (type) {
    case AePropInt:
    case AePropFloat:
        return 4;
    case AePropText:
    case AePropBytes:
        return 0;
    case AePropColor:
        return 16;
    case AePropPoint2:
    case AePropInt64:
        return 8;
    case AePropPoint3:
        return 12;
    case AePropMatrix:
        return static_cast<int32_t>(sizeof(AeMatrix4));
    case AePropFaceInfo:
        return static_cast<int32_t>(sizeof(AeFaceDetectInfo));
    case kAePropLayerTimes:
        return 24;
    case kAePropLayerTransform:
        return 32;
    default:
        return -1;
    }
}

} // namespace

bool apiPropertyAt(int apiIndex, AeApiProperty &row)
{
    if (apiIndex < 0 || apiIndex >= kAeApiPropertyCount) {
        return false;
    }
    row = kApiProperties[apiIndex];
    return true;
}

float apiPropertyDefault(int apiIndex)
{
    AeApiProperty row { 0, 0.0f };
    return apiPropertyAt(apiIndex, row) ? row.defaultValue : 0.0f;
}

bool propDataHoldsItsType(const AePropData &record)
{
    const int32_t needed = bytesFor(record.type);
    if (needed < 0 || record.size < needed) {
        return false;
    }
    // A null buffer passes only for an empty text or byte payload; negative sizes have already
    // failed above, since the smallest need is 0.
    return record.value != nullptr || (needed == 0 && record.size == 0);
}

} // namespace AE_TL
