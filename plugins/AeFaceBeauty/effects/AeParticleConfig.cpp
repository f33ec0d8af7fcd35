/*
 * Turns particle JSON text into sheet and emitter records. parseParticleConfig walks the two
 * arrays and hands each object to readSheet or readEmitter, which read members by name through the
 * small helpers above them. Everything is copied into plain values and strings, so the result does
 * not depend on the cJSON tree once that is deleted.
 */
#include "effects/AeParticleConfig.h"

#include "engine/AeJson.h"

#include <algorithm>

namespace AE_TL {

namespace {

float floatOf(const cJSON *object, const char *name, float defaultValue)
{
    return static_cast<float>(jsonGetDouble(object, name, defaultValue));
}

void float3Of(const cJSON *object, const char *name, float *v)
{
    // v comes in holding the defaults and is passed on by element; a missing member reaches the
    // helper as a null item.
    jsonGetFloat3(cJSON_GetObjectItem(object, name), v[0], v[1], v[2]);
}

void float4Of(const cJSON *object, const char *name, float *v)
{
    jsonGetFloat4(cJSON_GetObjectItem(object, name), v[0], v[1], v[2], v[3]);
}

std::string textOf(const cJSON *object, const char *name)
{
    const char *text = jsonGetString(object, name);
    // Building a std::string from a null pointer is undefined, so a null text becomes an empty
    // one.
    return text != nullptr ? std::string(text) : std::string();
}

AeParticleSheetConfig readSheet(const cJSON *item)
{
    AeParticleSheetConfig sheet;
    sheet.name = textOf(item, "texid");
    sheet.path = textOf(item, "path");
    sheet.columns = std::max(1, jsonGetInt(item, "sizex", 1));
    sheet.rows = std::max(1, jsonGetInt(item, "sizey", 1));
    sheet.pictures = std::max(1, jsonGetInt(item, "num", 1));
    sheet.pictureDuration = floatOf(item, "duration", 40.0f);
    sheet.sequenceMode = jsonGetInt(item, "seqmode", 0);
    return sheet;
}

AeParticleEmitterConfig readEmitter(const cJSON *item)
{
    AeParticleEmitterConfig e;
    e.rate = floatOf(item, "generate", 0.0f);
    e.lifetime = floatOf(item, "lifetime", 0.0f);
    float4Of(item, "mincolor", e.minColour);
    float4Of(item, "maxcolor", e.maxColour);
    // Here "path" is a shape number, unlike the text of the same name in a sheet.
    e.shape = jsonGetInt(item, "path", 0);
    e.radius = floatOf(item, "radius", 0.5f);
    float3Of(item, "center", e.centre);
    float3Of(item, "minpos", e.minPosition);
    float3Of(item, "maxpos", e.maxPosition);
    float3Of(item, "minspeed", e.minSpeed);
    float3Of(item, "maxspeed", e.maxSpeed);
    float3Of(item, "minacc", e.minAcceleration);
    float3Of(item, "maxacc", e.maxAcceleration);
    float4Of(item, "incolor", e.fadeInColour);
    float4Of(item, "outcolor", e.fadeOutColour);
    e.fadeInShare = floatOf(item, "inpercent", 0.0f);
    e.fadeOutShare = floatOf(item, "outpercent", 0.0f);
    e.minStartSize = floatOf(item, "minstartsize", 1.0f);
    e.maxStartSize = floatOf(item, "maxstartsize", 1.0f);
    e.minEndSize = floatOf(item, "minendsize", 1.0f);
    e.maxEndSize = floatOf(item, "maxendsize", 1.0f);
    e.minRotate = floatOf(item, "minrotate", 0.0f);
    e.maxRotate = floatOf(item, "maxrotate", 0.0f);
    e.sheetName = textOf(item, "texid");
    e.blend = jsonGetInt(item, "bm", 0);
    // Only the number 1 switches this on; 2 or any other number counts as off.
    e.billboard = jsonGetInt(item, "billboard", 0) == 1;
    e.touchDriven = jsonGetInt(item, "active", 0) == 1;
    return e;
}

} // namespace

bool parseParticleConfig(const char *text, AeParticleConfig &config)
{
    if (text == nullptr) {
        return false;
    }
    cJSON *root = cJSON_Parse(text);
    if (root == nullptr) {
        return false;
    }
    AeParticleConfig parsed;
    const cJSON *sheets = cJSON_GetObjectItem(root, "textures");
    // cJSON_IsArray is false for null, so a missing or differently typed member just leaves the
    // list empty and parsing still succeeds.
    if (cJSON_IsArray(sheets)) {
        for (const cJSON *item = sheets->child; item != nullptr; item = item->next) {
            // Entries that are not objects are skipped, not treated as an error.
            if (cJSON_IsObject(item)) {
                parsed.sheets.push_back(readSheet(item));
            }
        }
    }
    const cJSON *emitters = cJSON_GetObjectItem(root, "elements");
    if (cJSON_IsArray(emitters)) {
        for (const cJSON *item = emitters->child; item != nullptr; item = item->next) {
            if (cJSON_IsObject(item)) {
                parsed.emitters.push_back(readEmitter(item));
            }
        }
    }
    cJSON_Delete(root);
    config = std::move(parsed);
    return true;
}

} // namespace AE_TL
