// Per value type parts of BaseKeyFrame: parsing a JSON item, mixing two keys, exact
// comparison, writing and the property record of a static value.
#pragma once

#include "engine/AeJson.h"
#include "timeline/AeKeyFrame.h"

#include <cstdlib>
#include <cstring>

namespace AE_TL {

namespace keyframe_detail {

// Lets a number stand alone or in an array: 5 and [5] both read as 5. The item must not be null.
inline const cJSON *firstOrSelf(const cJSON *item)
{
    return (item->child != nullptr) ? item->child : item;
}

// A missing item reads as 0, and valueint drops the fraction, so 2.9 reads as 2.
inline int parseInt(const cJSON *item)
{
    return item == nullptr ? 0 : firstOrSelf(item)->valueint;
}

inline float parseFloat(const cJSON *item)
{
    return item == nullptr ? 0.0f : static_cast<float>(firstOrSelf(item)->valuedouble);
}

// Stores the address, not the data, so the value must live as long as the record is used. The
// const_cast just fits the field's type; readers should not write through it.
inline void fill(AePropData &prop, int32_t type, int32_t size, const void *value)
{
    prop.type = type;
    prop.size = size;
    prop.value = const_cast<void *>(value);
}

} // namespace keyframe_detail

template<>
struct AeKeyTraits<int>
{
    static constexpr int32_t kTypeCode = AePropInt;
    static constexpr bool kWritesValue = true;
    static int Parse(const cJSON *item, const int &) { return keyframe_detail::parseInt(item); }
    static int Mix(int a, int b, float s, int)
    {
        // The cast cuts toward zero, so the result leans to a: 0 to 5 at s 0.5 gives 2, and 5 to 0
        // gives 3.
        return a + static_cast<int>(static_cast<float>(b - a) * s);
    }
    static bool Equal(int a, int b) { return a == b; }
    static cJSON *Write(int v) { return cJSON_CreateNumber(v); }
    static void CopyFromRecord(int &base, const void *value) { std::memcpy(&base, value, 4); }
    static void FillRecord(const int &base, AePropData &prop)
    {
        keyframe_detail::fill(prop, kTypeCode, 4, &base);
    }
};

template<>
struct AeKeyTraits<float>
{
    static constexpr int32_t kTypeCode = AePropFloat;
    static constexpr bool kWritesValue = true;
    static float Parse(const cJSON *item, const float &)
    {
        return keyframe_detail::parseFloat(item);
    }
    static float Mix(float a, float b, float s, float) { return a + (b - a) * s; }
    static bool Equal(float a, float b) { return a == b; }
    static cJSON *Write(float v) { return cJSON_CreateNumber(v); }
    static void CopyFromRecord(float &base, const void *value) { std::memcpy(&base, value, 4); }
    static void FillRecord(const float &base, AePropData &prop)
    {
        keyframe_detail::fill(prop, kTypeCode, 4, &base);
    }
};

template<>
struct AeKeyTraits<AeFPointProp>
{
    static constexpr int32_t kTypeCode = AePropPoint2;
    static constexpr bool kWritesValue = true;
    static AeFPointProp Parse(const cJSON *item, const AeFPointProp &)
    {
        // The point starts at 0, 0, so a coordinate that jsonGetFloat2 does not set stays 0.
        AeFPointProp p;
        jsonGetFloat2(item, p.x, p.y);
        return p;
    }
    static AeFPointProp Mix(const AeFPointProp &a, const AeFPointProp &b, float s,
                            const AeFPointProp &)
    {
        // Each axis is mixed on its own: (0, 10) to (10, 20) at s 0.25 gives (2.5, 12.5).
        return { a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s };
    }
    static bool Equal(const AeFPointProp &a, const AeFPointProp &b)
    {
        return a.x == b.x && a.y == b.y;
    }
    static cJSON *Write(const AeFPointProp &v)
    {
        // Written as [x, y]; its first item is a number, so HoldsKeys takes it as a base value
        // when it is read back.
        const float values[2] = { v.x, v.y };
        return cJSON_CreateFloatArray(values, 2);
    }
    static void CopyFromRecord(AeFPointProp &base, const void *value)
    {
        std::memcpy(&base, value, 8);
    }
    static void FillRecord(const AeFPointProp &base, AePropData &prop)
    {
        keyframe_detail::fill(prop, kTypeCode, 8, &base);
    }
};

template<>
struct AeKeyTraits<Ae3DFPointProp>
{
    static constexpr int32_t kTypeCode = AePropPoint3;
    static constexpr bool kWritesValue = true;
    static Ae3DFPointProp Parse(const cJSON *item, const Ae3DFPointProp &)
    {
        Ae3DFPointProp p;
        jsonGetFloat3(item, p.x, p.y, p.z);
        return p;
    }
    static Ae3DFPointProp Mix(const Ae3DFPointProp &a, const Ae3DFPointProp &b, float s,
                              const Ae3DFPointProp &)
    {
        return { a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s };
    }
    static bool Equal(const Ae3DFPointProp &a, const Ae3DFPointProp &b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    static cJSON *Write(const Ae3DFPointProp &v)
    {
        const float values[3] = { v.x, v.y, v.z };
        return cJSON_CreateFloatArray(values, 3);
    }
    // 3D points have no record form: nothing is copied in, and FillRecord leaves the caller's
    // record as it was, so callers must preset it.
    static void CopyFromRecord(Ae3DFPointProp &, const void *) { }
    static void FillRecord(const Ae3DFPointProp &, AePropData &) { }
};

template<>
struct AeKeyTraits<AeColorProp>
{
    static constexpr int32_t kTypeCode = AePropColor;
    static constexpr bool kWritesValue = true;
    static AeColorProp Parse(const cJSON *item, const AeColorProp &)
    {
        AeColorProp c;
        jsonGetFloat4(item, c.r, c.g, c.b, c.a);
        return c;
    }
    static AeColorProp Mix(const AeColorProp &a, const AeColorProp &b, float s, const AeColorProp &)
    {
        // Alpha is mixed like the colour channels, without premultiplying: alpha 0 to 1 at s 0.25
        // gives 0.25.
        return { a.r + (b.r - a.r) * s, a.g + (b.g - a.g) * s, a.b + (b.b - a.b) * s,
                 a.a + (b.a - a.a) * s };
    }
    static bool Equal(const AeColorProp &a, const AeColorProp &b)
    {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }
    static cJSON *Write(const AeColorProp &v)
    {
        const float values[4] = { v.r, v.g, v.b, v.a };
        return cJSON_CreateFloatArray(values, 4);
    }
    static void CopyFromRecord(AeColorProp &base, const void *value)
    {
        // Takes 16 bytes, so the record must hold four floats in the field order of AeColorProp.
        std::memcpy(&base, value, 16);
    }
    static void FillRecord(const AeColorProp &base, AePropData &prop)
    {
        keyframe_detail::fill(prop, kTypeCode, 16, &base);
    }
};

template<>
struct AeKeyTraits<AeStringProp>
{
    static constexpr int32_t kTypeCode = AePropText;
    static constexpr bool kWritesValue = true;
    static AeStringProp Parse(const cJSON *item, const AeStringProp &)
    {
        AeStringProp s;
        if (item == nullptr) {
            return s;
        }
        // A non-empty string is taken as it is. Other items, such as an object, are turned into
        // their JSON text, so a structured value is kept as a string that can be parsed later.
        if (cJSON_IsString(item) && item->valuestring != nullptr && item->valuestring[0] != '\0') {
            s.text = item->valuestring;
            return s;
        }
        char *printed = cJSON_Print(item);
        if (printed != nullptr) {
            s.text = printed;
            // cJSON_Print hands over a new buffer; std::free matches it as long as cJSON uses its
            // default allocator.
            std::free(printed);
        }
        return s;
    }
    static AeStringProp Mix(const AeStringProp &, const AeStringProp &, float,
                            const AeStringProp &base)
    {
        // Two texts have no middle, so s and both keys are ignored and the base text comes back.
        return base;
    }
    static bool Equal(const AeStringProp &a, const AeStringProp &b) { return a.text == b.text; }
    static cJSON *Write(const AeStringProp &v) { return cJSON_CreateString(v.text.c_str()); }
    // SetStaticFromProp does not get this far for text, as IsStaticProp is false for it;
    // setKeyFrameFromProp sets text through SetValue instead.
    static void CopyFromRecord(AeStringProp &, const void *) { }
    static void FillRecord(const AeStringProp &base, AePropData &prop)
    {
        // The size counts the characters without the closing zero, and the pointer leads into
        // base.text, so changing the text makes the record stale.
        keyframe_detail::fill(prop, kTypeCode, static_cast<int32_t>(base.text.size()),
                              base.text.c_str());
    }
};

template<>
struct AeKeyTraits<AeTimeProp>
{
    static constexpr int32_t kTypeCode = AeKeyTime;
    static constexpr bool kWritesValue = true;
    static AeTimeProp Parse(const cJSON *item, const AeTimeProp &)
    {
        return { keyframe_detail::parseInt(item) };
    }
    static AeTimeProp Mix(const AeTimeProp &, const AeTimeProp &, float, const AeTimeProp &base)
    {
        // The value is a mode, not an amount, so it is not blended.
        return base;
    }
    static bool Equal(const AeTimeProp &a, const AeTimeProp &b) { return a.value == b.value; }
    static cJSON *Write(const AeTimeProp &v) { return cJSON_CreateNumber(v.value); }
    static void CopyFromRecord(AeTimeProp &, const void *) { }
    static void FillRecord(const AeTimeProp &, AePropData &) { }
};

template<>
struct AeKeyTraits<AeBeatProp>
{
    static constexpr int32_t kTypeCode = AeKeyBeat;
    // Makes ReadKey accept keys without "v" and the writers leave "v" out.
    static constexpr bool kWritesValue = false;
    static AeBeatProp Parse(const cJSON *, const AeBeatProp &base) { return base; }
    static AeBeatProp Mix(const AeBeatProp &, const AeBeatProp &, float, const AeBeatProp &base)
    {
        return base;
    }
    static bool Equal(const AeBeatProp &a, const AeBeatProp &b) { return a.value == b.value; }
    static cJSON *Write(const AeBeatProp &) { return nullptr; }
    static void CopyFromRecord(AeBeatProp &, const void *) { }
    static void FillRecord(const AeBeatProp &, AePropData &) { }
};

// Defined here because it needs jsonGetFloat2 from AeJson.h; AeKeyFrame.h includes this header at
// its end, so users of the template see both.
template<typename T>
void BaseKeyFrame<T>::readPoint(const cJSON *array, AeFPointProp &point)
{
    jsonGetFloat2(array, point.x, point.y);
}

// Creates a new array that the caller must attach or delete; WriteKeys attaches it to the key.
template<typename T>
cJSON *BaseKeyFrame<T>::pointArray(const AeFPointProp &point)
{
    const float values[2] = { point.x, point.y };
    return cJSON_CreateFloatArray(values, 2);
}

} // namespace AE_TL
