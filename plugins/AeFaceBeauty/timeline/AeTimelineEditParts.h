// Small pieces shared by the timeline's editing operations.
#pragma once

#include "effects/AeEffectGuids.h"
#include "engine/AePropData.h"
#include "timeline/AeLayer.h"

#include <string>

namespace AE_TL {

constexpr const char *kGuidLookupTable = "287FCB82-F678-4869-9568-8A6016F8EAF5";
// Shared by the watermark's layer and its asset; RemoveWaterMark finds both through it.
constexpr const char *kWatermarkId = "wm_00";

// The size counts the closing zero, so "eff_00" is passed as 7 bytes. The record only points at
// the caller's text, which must stay alive during the call; the const_cast is there because the
// record's pointer is not const.
inline void setTextKeyFrame(AeLayer &layer, const char *guid, int position, const std::string &text)
{
    const AePropData record { false, AePropText, static_cast<int32_t>(text.size() + 1),
                              const_cast<char *>(text.c_str()) };
    layer.SetEffectKeyValue(guid, position, record);
}

// The size of 8 is two 4-byte floats, x first and then y.
inline void setPointKeyFrame(AeLayer &layer, const char *guid, int position, float x, float y)
{
    float point[2] = { x, y };
    const AePropData record { false, AePropPoint2, 8, point };
    layer.SetEffectKeyValue(guid, position, record);
}

inline void setIntKeyFrame(AeLayer &layer, const char *guid, int position, int value)
{
    int32_t v = value;
    const AePropData record { false, AePropInt, 4, &v };
    layer.SetEffectKeyValue(guid, position, record);
}

inline void setFloatKeyFrame(AeLayer &layer, const char *guid, int position, float value)
{
    float v = value;
    const AePropData record { false, AePropFloat, 4, &v };
    layer.SetEffectKeyValue(guid, position, record);
}

} // namespace AE_TL
