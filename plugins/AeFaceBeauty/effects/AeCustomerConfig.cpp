/*
 * Turns the JSON text of a custom effect into an AeCustomerConfig. parseCustomerConfig copies the
 * shader texts, then walks the parameter list, where readValue lets each parameter's type decide
 * how its "v" is read. Missing keys are recorded through the has... flags, so the caller can tell
 * an absent entry from an empty one.
 */
#include "effects/AeCustomerConfig.h"

#include "engine/AeJson.h"
#include "engine/AeLog.h"

#include <cJSON.h>

#include <cmath>

namespace AE_TL {

namespace {

// A whole number of 64-bit range, or the default.
int64_t jsonGetInt64(const cJSON *object, const char *name, int64_t defaultValue)
{
    const cJSON *item = cJSON_GetObjectItem(object, name);
    // The limit lies just below 2^63, about 9.22e18, because casting a double outside the int64_t
    // range is undefined. Fractions are cut: 2.9 gives 2.
    if (item == nullptr || !cJSON_IsNumber(item) || !std::isfinite(item->valuedouble)
        || std::fabs(item->valuedouble) >= 9.2e18) {
        return defaultValue;
    }
    return static_cast<int64_t>(item->valuedouble);
}

std::string jsonGetText(const cJSON *object, const char *name, const char *defaultValue)
{
    const char *text = jsonGetString(object, name);
    return text != nullptr ? text : defaultValue;
}

void readValue(const cJSON *entry, AeShaderParamConfig &param)
{
    const cJSON *v = cJSON_GetObjectItem(entry, "v");
    float *n = param.numbers;
    switch (param.type) {
    case AeParamFloat:
        n[0] = static_cast<float>(jsonGetDouble(entry, "v", 0.0));
        break;
    case AeParamDecay:
        // The -1 default leaves smoothing off, since the effect smooths only for a decay above 0.
        n[0] = static_cast<float>(jsonGetDouble(entry, "v", -1.0));
        break;
    case AeParamVec2:
        jsonGetFloat2(v, n[0], n[1]);
        break;
    case AeParamVec3:
        jsonGetFloat3(v, n[0], n[1], n[2]);
        break;
    case AeParamVec4:
        jsonGetFloat4(v, n[0], n[1], n[2], n[3]);
        break;
    case AeParamInteger:
    case AeParamSpectrum:
    case AeParamSpectrogram:
        param.integer = jsonGetInt64(entry, "v", 0);
        break;
    case AeParamPicture:
        param.file = jsonGetText(entry, "v", "");
        break;
    case AeParamCubeMap:
        param.file = jsonGetText(entry, "v", "");
        param.extension = jsonGetText(entry, "ext", "jpg");
        break;
    default:
        break;
    }
}

} // namespace

bool parseCustomerConfig(const char *text, AeCustomerConfig &config)
{
    cJSON *root = text != nullptr ? cJSON_Parse(text) : nullptr;
    if (root == nullptr || !cJSON_IsObject(root)) {
        // cJSON_Delete accepts null, so this covers both a failed parse and a root of another
        // kind.
        cJSON_Delete(root);
        return false;
    }
    // Filled apart and moved out at the end, so a failed parse cannot leave the caller's config
    // half changed.
    AeCustomerConfig parsed;
    if (const char *vertex = jsonGetString(root, "vertex")) {
        parsed.hasVertex = true;
        parsed.vertex = vertex;
    }
    if (const char *fragment = jsonGetString(root, "fragment")) {
        parsed.hasFragment = true;
        parsed.fragment = fragment;
    }
    const cJSON *params = cJSON_GetObjectItem(root, "params");
    if (params != nullptr) {
        parsed.hasParams = true;
        int position = 0;
        // A "params" that is not an array still sets hasParams and yields an empty list. The loop
        // step counts skipped entries too, so logged positions match the file.
        for (const cJSON *entry = cJSON_IsArray(params) ? params->child : nullptr; entry != nullptr;
             entry = entry->next, ++position) {
            const char *name = cJSON_IsObject(entry) ? jsonGetString(entry, "nm") : nullptr;
            if (name == nullptr || *name == '\0') {
                outputLog("config.json: parameter %d has no \"nm\", skipped\n", position);
                continue;
            }
            AeShaderParamConfig param;
            param.name = name;
            param.type = jsonGetInt(entry, "ty", 0);
            readValue(entry, param);
            parsed.params.push_back(std::move(param));
        }
    }
    // All texts are std::string copies by now; the pointers from jsonGetString point into this
    // tree.
    cJSON_Delete(root);
    config = std::move(parsed);
    return true;
}

} // namespace AE_TL
