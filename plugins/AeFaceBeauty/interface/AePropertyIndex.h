// The engine interface's property-index table (API index 0..27 -> property number of the
// timeline's exposed property space, and the default value), and the check every export
// makes before it reads or writes through a caller's property record.
#pragma once

#include "engine/AePropData.h"

namespace AE_TL {

constexpr int kAeApiPropertyCount = 28;

struct AeApiProperty
{
    int number;
    float defaultValue;
};

// False, with row untouched, for an index outside 0..27.
bool apiPropertyAt(int apiIndex, AeApiProperty &row);
// The row's default; 0.0 for an index outside the table.
float apiPropertyDefault(int apiIndex);

// Type codes only the layer records use: three signed 64-bit times in ms, and the layer's
// transform record.
constexpr int32_t kAePropLayerTimes = 16;
constexpr int32_t kAePropLayerTransform = 17;

// Whether the record has a known type, a buffer, and a size that holds a value of that
// type (text and byte payloads: any length from 0).
bool propDataHoldsItsType(const AePropData &record);

} // namespace AE_TL
