/*
 * Turns an effect folder's beauty.json into an AeBeautyConfig. The landmark numbers are copied
 * into a fixed array, and both picture names go through pictureName, which checks them against the
 * folder.
 */
#include "effects/AeBeautyConfig.h"

#include "engine/AeJson.h"
#include "engine/AeLog.h"
#include "timeline/AeAssetKind.h"
#include "timeline/AeJsonText.h"

namespace AE_TL {

namespace {

// A picture name from the file, kept only when folder + name stays inside the folder.
std::string pictureName(const cJSON *document, const char *key, const std::string &folder)
{
    const char *name = jsonGetString(document, key);
    // A missing name gives an empty string without a log line; only a refused one is logged.
    if (name == nullptr) {
        return std::string();
    }
    if (resolveTemplatePath(folder, name).empty()) {
        outputLog("beauty.json: \"%s\" refused, it must name a file inside the effect folder\n",
                  key);
        return std::string();
    }
    // Returns the name as written, not the resolved path, so a caller still has to join it to the
    // folder.
    return name;
}

} // namespace

bool readBeautyConfig(const std::string &folder, AeBeautyConfig &out)
{
    const AeJsonText file = AeJsonText::FromTemplateFile(folder, "beauty.json", false);
    const cJSON *document = file.Document();
    if (!cJSON_IsObject(document)) {
        return false;
    }
    // Starting from a fresh config means that nothing of an earlier read survives in out.
    AeBeautyConfig config;
    const cJSON *uv = cJSON_GetObjectItem(document, "uvpoints");
    if (cJSON_IsArray(uv)) {
        // Set for an empty array too, which leaves all 150 numbers at 0.
        config.hasUvPoints = true;
        int i = 0;
        for (const cJSON *element = uv->child; element != nullptr && i < AeBeautyConfig::UvNumbers;
             element = element->next, ++i) {
            config.uvPoints[i]
                = cJSON_IsNumber(element) ? static_cast<float>(element->valuedouble) : 0.0f;
        }
    }
    config.model = pictureName(document, "model", folder);
    config.mapTeeth = pictureName(document, "mapteeth", folder);
    out = config;
    return true;
}

} // namespace AE_TL
