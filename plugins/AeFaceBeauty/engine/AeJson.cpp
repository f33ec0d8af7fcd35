/*
 * Turns cJSON nodes into ints, doubles, strings and floats without failing on bad input. The named
 * reads find their node through member, so a null object, a non-object or an absent name silently
 * gives the default, or null for a string. A number or string that is present but unusable for
 * jsonGetInt or jsonGetDouble gives the default too, but leaves a log line. The float readers take
 * the array node itself and share readFloats, which writes straight into the caller's variables.
 */
#include "engine/AeJson.h"

#include "engine/AeLog.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace AE_TL {

namespace {

const cJSON *member(const cJSON *object, const char *name)
{
    if (object == nullptr || name == nullptr || !cJSON_IsObject(object)) {
        return nullptr;
    }
    return cJSON_GetObjectItem(object, name);
}

// Lets a numeric string end in blanks but in nothing else: "12 " passes and "12px" does not.
bool onlySpaceFrom(const char *end)
{
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') {
        ++end;
    }
    return *end == '\0';
}

// The index moves on for elements that are not numbers as well, so values keep their positions:
// [1, "x", 3] sets the first and third outputs and leaves the second alone.
void readFloats(const cJSON *array, float *outputs[], int count)
{
    if (array == nullptr || !cJSON_IsArray(array)) {
        return;
    }
    int index = 0;
    for (const cJSON *element = array->child; element != nullptr && index < count;
         element = element->next, ++index) {
        if (cJSON_IsNumber(element)) {
            *outputs[index] = static_cast<float>(element->valuedouble);
        }
    }
}

} // namespace

int jsonGetInt(const cJSON *object, const char *name, int defaultValue)
{
    const cJSON *item = member(object, name);
    if (item == nullptr) {
        return defaultValue;
    }
    if (cJSON_IsNumber(item)) {
        const double value = item->valuedouble;
        // Checked before the cast, because converting an out-of-range double to int is undefined.
        // The negated form also rejects NaN, which fails both comparisons.
        if (!(value >= static_cast<double>(INT_MIN) && value <= static_cast<double>(INT_MAX))) {
            outputLog("json: \"%s\" is out of the integer range\n", name);
            return defaultValue;
        }
        // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<int>(value);
    }
    if (cJSON_IsString(item) && item->valuestring != nullptr) {
        const char *text = item->valuestring;
        char *end = nullptr;
        // strtol sets errno only on failure, so an old ERANGE would otherwise reject a good value.
        errno = 0;
        const long value = std::strtol(text, &end, 10);
        // end == text catches strings without digits, including the empty one. The INT_MIN and
        // INT_MAX tests matter where long is wider than int; ERANGE covers overflow of long
        // itself.
        if (end == text || !onlySpaceFrom(end) || errno == ERANGE || value < INT_MIN
            || value > INT_MAX) {
            outputLog("json: \"%s\" holds \"%s\", not a decimal integer\n", name, text);
            return defaultValue;
        }
        return static_cast<int>(value);
    }
    outputLog("json: \"%s\" is neither a number nor a string\n", name);
    return defaultValue;
}

double jsonGetDouble(const cJSON *object, const char *name, double defaultValue)
{
    const cJSON *item = member(object, name);
    if (item == nullptr) {
        return defaultValue;
    }
    if (cJSON_IsNumber(item)) {
        return item->valuedouble;
    }
    if (cJSON_IsString(item) && item->valuestring != nullptr) {
        const char *text = item->valuestring;
        char *end = nullptr;
        errno = 0;
        const double value = std::strtod(text, &end);
        // strtod accepts "inf" and "nan" as numbers, so isfinite is needed to turn them into the
        // default.
        if (end == text || !onlySpaceFrom(end) || errno == ERANGE || !std::isfinite(value)) {
            outputLog("json: \"%s\" holds \"%s\", not a number\n", name, text);
            return defaultValue;
        }
        return value;
    }
    outputLog("json: \"%s\" is neither a number nor a string\n", name);
    return defaultValue;
}

const char *jsonGetString(const cJSON *object, const char *name)
{
    const cJSON *item = member(object, name);
    if (item == nullptr || !cJSON_IsString(item)) {
        return nullptr;
    }
    return item->valuestring;
}

void jsonGetFloat2(const cJSON *array, float &a, float &b)
{
    float *outputs[] = { &a, &b };
    readFloats(array, outputs, 2);
}

void jsonGetFloat3(const cJSON *array, float &a, float &b, float &c)
{
    float *outputs[] = { &a, &b, &c };
    readFloats(array, outputs, 3);
}

void jsonGetFloat4(const cJSON *array, float &a, float &b, float &c, float &d)
{
    float *outputs[] = { &a, &b, &c, &d };
    readFloats(array, outputs, 4);
}

} // namespace AE_TL
