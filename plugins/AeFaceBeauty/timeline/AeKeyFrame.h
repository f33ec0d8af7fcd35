// Animated property values: a fixed base value or a list of timed keys that are mixed
// linearly.  Effects and the camera own their key frames; template files store them as
// key-frame objects ("ty", "ap", "v").
#pragma once

#include "engine/AePropData.h"

#include <cJSON.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace AE_TL {

// Two floats and nothing else: AeKeyTraits reads and hands out a point as 8 raw bytes, so a new
// field or another order breaks those copies.
struct AeFPointProp
{
    float x = 0.0f;
    float y = 0.0f;
};

struct Ae3DFPointProp
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct AeColorProp
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

struct AeStringProp
{
    std::string text;
};

// Selects what a time property hands on: 0 the frame time in milliseconds, 1 zero.
struct AeTimeProp
{
    int32_t value = 0;
};

// Carries no data: the beat value comes from the template's beat file.
struct AeBeatProp
{
    int32_t value = 0;
};

// Value type codes beyond those of AePropData's numbering that only key frames use.
enum AeKeyValueType : int32_t {
    AeKeyTime = 12,
    AeKeyBeat = 15,
    AeKeyAssetTexture = 11, // text property: an asset id whose texture is handed over
    AeKeyAssetBuffer = 13, // text property: an asset id whose buffer is handed over
    AeKeyPictureSize = 18, // point property: replaced by the layer picture's size
};

// Type-free face of a key frame, so that key frames of different value types can sit in one list.
// Copying is off, and the virtual destructor lets an owner delete through this type.
class KeyFrame
{
public:
    explicit KeyFrame(int32_t valueType)
        : m_valueType(valueType)
        , m_propType(valueType)
    { }
    virtual ~KeyFrame() = default;
    KeyFrame(const KeyFrame &) = delete;
    KeyFrame &operator=(const KeyFrame &) = delete;

    virtual bool IsStaticProp() const { return false; }
    virtual void SetStaticFromProp(const AePropData &) { }
    virtual void GetStaticProp(AePropData &) { }
    virtual int32_t GetValueType() const { return m_valueType; }
    virtual int32_t GetPropType() const { return m_propType; }
    virtual bool IsAnimated() const { return m_animated; }
    virtual int32_t GetAp() const { return m_ap; }
    virtual void SetPropType(int32_t type) { m_propType = type; }
    virtual void ShiftKeyTimes(float delta, float from) = 0;
    virtual void ToJson(cJSON *array) const = 0;
    virtual void FromJson(const cJSON *object) = 0;

protected:
    int32_t m_valueType;
    int32_t m_propType;
    bool m_animated = false;
    int32_t m_ap = 0;
};

// How each value type is read, mixed, compared and written; one specialisation each.
template<typename T>
struct AeKeyTraits;

// One template serves each value type; what differs comes from AeKeyTraits<T>. A key frame is
// either static, with m_base as its value, or animated, with its keys spread over five lists that
// share one index.
template<typename T>
class BaseKeyFrame : public KeyFrame
{
public:
    BaseKeyFrame()
        : KeyFrame(AeKeyTraits<T>::kTypeCode)
    { }

    bool IsStaticProp() const override
    {
        return !m_animated
            && (m_valueType == AePropInt || m_valueType == AePropFloat || m_valueType == AePropColor
                || m_valueType == AePropPoint2);
    }

    void SetStaticFromProp(const AePropData &prop) override
    {
        // The types must match because CopyFromRecord gets just the pointer and never sees
        // prop.size.
        if (!IsStaticProp() || prop.type != m_valueType || prop.value == nullptr) {
            return;
        }
        AeKeyTraits<T>::CopyFromRecord(m_base, prop.value);
    }

    void GetStaticProp(AePropData &prop) override
    {
        if (m_animated) {
            return;
        }
        // The record points into m_base rather than holding a copy, so it must not outlive this
        // key frame, and for text not the next SetValue either.
        AeKeyTraits<T>::FillRecord(m_base, prop);
    }

    void ShiftKeyTimes(float delta, float from) override
    {
        for (float &time : m_times) {
            // With from 100 and delta 50, keys at 0, 100 and 200 move to 0, 150 and 250. ValueAt
            // needs ascending times, so a shift must not carry a key past an earlier one.
            if (time >= from) {
                time += delta;
            }
        }
    }

    void FromJson(const cJSON *object) override
    {
        if (object == nullptr) {
            return;
        }
        const cJSON *ap = cJSON_GetObjectItem(object, "ap");
        if (ap != nullptr) {
            m_ap = ap->valueint;
        }
        const cJSON *v = cJSON_GetObjectItem(object, "v");
        if (v == nullptr) {
            return;
        }
        // An array of plain numbers such as [1, 2] is a base value; an array whose first item is
        // an object with "ft" is a key list.
        if (!HoldsKeys(v)) {
            m_base = ParseValue(v);
            return;
        }
        // Set before any key is read: if all keys are skipped, the lists stay empty and ValueAt
        // falls back to m_base.
        m_animated = true;
        for (const cJSON *key = v->child; key != nullptr; key = key->next) {
            ReadKey(key);
        }
    }

    void ToJson(cJSON *array) const override
    {
        cJSON *object = cJSON_CreateObject();
        if (object == nullptr) {
            return;
        }
        cJSON_AddNumberToObject(object, "ty", WrittenType());
        if (!m_animated) {
            if (AeKeyTraits<T>::kWritesValue) {
                AddValue(object, m_base);
            }
        } else {
            WriteKeys(object);
        }
        cJSON_AddItemToArray(array, object);
    }

    virtual T ParseValue(const cJSON *item) const { return AeKeyTraits<T>::Parse(item, m_base); }

    // Times outside the keys hold the nearest end value. In between, the first key at or after
    // time is mixed with the one before it, linearly for bezier keys too.
    virtual T ValueAt(float time) const
    {
        if (!m_animated || m_times.empty()) {
            return m_base;
        }
        if (time <= m_times.front()) {
            return m_values.front();
        }
        for (size_t i = 1; i < m_times.size(); ++i) {
            // The key before i lies before time here, so the divisor is above zero even with two
            // keys at one time. Keys at 0 and 10 and time 4 give s = 0.4; float values 0 and 100
            // then give 40.
            if (m_times[i] >= time) {
                const float s = (time - m_times[i - 1]) / (m_times[i] - m_times[i - 1]);
                return Lerp(m_values[i - 1], m_values[i], s);
            }
        }
        return m_values.back();
    }

    virtual void SetValue(const T &value) { m_base = value; }

    // Keeps the lists sorted by time. A key closer than 0.1 gets the new value but keeps its own
    // time and curve: with keys at 0 and 10, adding 10.05 changes the second key, while adding 5
    // inserts at index 1.
    virtual void AddKey(float time, const T &value)
    {
        m_animated = true;
        size_t at = 0;
        for (; at < m_times.size(); ++at) {
            if (std::fabs(m_times[at] - time) < 0.1f) {
                m_values[at] = value;
                return;
            }
            if (m_times[at] > time) {
                break;
            }
        }
        m_times.insert(m_times.begin() + static_cast<std::ptrdiff_t>(at), time);
        m_values.insert(m_values.begin() + static_cast<std::ptrdiff_t>(at), value);
        m_bezier.insert(m_bezier.begin() + static_cast<std::ptrdiff_t>(at), false);
        m_control1.insert(m_control1.begin() + static_cast<std::ptrdiff_t>(at), AeFPointProp {});
        m_control2.insert(m_control2.begin() + static_cast<std::ptrdiff_t>(at), AeFPointProp {});
    }

    virtual bool EqualsStatic(const T &value) const
    {
        return !m_animated && AeKeyTraits<T>::Equal(m_base, value);
    }

    virtual T Lerp(const T &a, const T &b, float s) const
    {
        return AeKeyTraits<T>::Mix(a, b, s, m_base);
    }

    const T &BaseValue() const { return m_base; }
    size_t KeyCount() const { return m_times.size(); }
    const std::vector<float> &KeyTimes() const { return m_times; }
    bool IsBezier(size_t key) const { return key < m_bezier.size() && m_bezier[key]; }

protected:
    static bool HoldsKeys(const cJSON *v)
    {
        return v->child != nullptr && cJSON_IsObject(v->child)
            && cJSON_GetObjectItem(v->child, "ft") != nullptr;
    }

    // A key without its time or its value is skipped whole, so the lists stay in step.
    void ReadKey(const cJSON *key)
    {
        const cJSON *ft = cJSON_GetObjectItem(key, "ft");
        const cJSON *value = cJSON_GetObjectItem(key, "v");
        // Beat keys carry no value, so for them a missing "v" is no reason to skip.
        if (!cJSON_IsNumber(ft) || (value == nullptr && AeKeyTraits<T>::kWritesValue)) {
            return;
        }
        const cJSON *p1 = cJSON_GetObjectItem(key, "p1");
        const cJSON *p2 = cJSON_GetObjectItem(key, "p2");
        AeFPointProp c1;
        AeFPointProp c2;
        // The curve is recognised by both control points, not by "bz"; with one of them missing
        // the key counts as linear.
        const bool bezier = p1 != nullptr && p2 != nullptr;
        if (bezier) {
            readPoint(p1, c1);
            readPoint(p2, c2);
        }
        m_bezier.push_back(bezier);
        m_control1.push_back(c1);
        m_control2.push_back(c2);
        m_times.push_back(static_cast<float>(ft->valuedouble));
        m_values.push_back(ParseValue(value));
    }

    void WriteKeys(cJSON *object) const
    {
        cJSON *keys = cJSON_CreateArray();
        if (keys == nullptr) {
            return;
        }
        for (size_t i = 0; i < m_times.size(); ++i) {
            cJSON *key = cJSON_CreateObject();
            if (key == nullptr) {
                continue;
            }
            cJSON_AddNumberToObject(key, "ft", m_times[i]);
            if (AeKeyTraits<T>::kWritesValue) {
                AddValue(key, m_values[i]);
            }
            cJSON_AddNumberToObject(key, "bz", m_bezier[i] ? 1 : 0);
            // The points shape the stretch to the next key, so the last key goes out without them
            // and reads back as linear.
            if (m_bezier[i] && i + 1 < m_times.size()) {
                cJSON_AddItemToObject(key, "p1", pointArray(m_control1[i]));
                cJSON_AddItemToObject(key, "p2", pointArray(m_control2[i]));
            }
            cJSON_AddItemToArray(keys, key);
        }
        cJSON_AddItemToObject(object, "v", keys);
    }

    static void AddValue(cJSON *object, const T &value)
    {
        cJSON *item = AeKeyTraits<T>::Write(value);
        if (item != nullptr) {
            cJSON_AddItemToObject(object, "v", item);
        }
    }

    // Text writes the code it was read with, so the asset codes 11 and 13 survive saving and
    // loading.
    int32_t WrittenType() const { return m_valueType == AePropText ? m_propType : m_valueType; }

    static void readPoint(const cJSON *array, AeFPointProp &point);
    static cJSON *pointArray(const AeFPointProp &point);

    T m_base {};
    // Index i in each of these five lists is the same key. ReadKey appends in file order without
    // sorting, so a file must list its keys by rising time.
    std::vector<T> m_values;
    std::vector<bool> m_bezier;
    std::vector<AeFPointProp> m_control1;
    std::vector<AeFPointProp> m_control2;
    std::vector<float> m_times;
};

} // namespace AE_TL

#include "timeline/AeKeyTraits.h"
