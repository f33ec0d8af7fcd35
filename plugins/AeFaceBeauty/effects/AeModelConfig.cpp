/*
 * Parses the text of model.json into an AeModelConfig, turning the names in it into paths under
 * the folder. The result is built in a local object and moved out at the end, so a failed parse
 * leaves the caller's configuration as it was.
 */
#include "effects/AeModelConfig.h"

#include "engine/AeJson.h"
#include "engine/AeLog.h"
#include "timeline/AeAssetKind.h"

#include <cJSON.h>

namespace AE_TL {

namespace {

// The folder joined with the name, or "" when the name leaves the folder (logged there).
std::string inFolder(const std::string &folder, const char *name)
{
    return name != nullptr ? resolveTemplatePath(folder, name) : std::string();
}

} // namespace

bool parseModelConfig(const char *text, const std::string &folder, AeModelConfig &config)
{
    cJSON *root = text != nullptr ? cJSON_Parse(text) : nullptr;
    if (root == nullptr || !cJSON_IsObject(root)) {
        // cJSON_Delete accepts null, so this covers both text that does not parse and a root of
        // another type.
        cJSON_Delete(root);
        return false;
    }
    AeModelConfig parsed;
    const cJSON *models = cJSON_GetObjectItem(root, "models");
    int position = 0;
    // Position counts the entries in the file, while index below counts the models kept. If entry
    // 0 is skipped, entry 1 becomes model 0 and, when external, takes slot 0. A "models" that is
    // not an array gives an empty list.
    for (const cJSON *entry = cJSON_IsArray(models) ? models->child : nullptr; entry != nullptr;
         entry = entry->next, ++position) {
        const char *mesh = cJSON_IsObject(entry) ? jsonGetString(entry, "model") : nullptr;
        if (mesh == nullptr) {
            outputLog("model.json: model %d has no \"model\", skipped\n", position);
            continue;
        }
        AeModelEntry model;
        model.mesh = inFolder(folder, mesh);
        model.picture = inFolder(folder, jsonGetString(entry, "diffusetex"));
        model.external = jsonGetInt(entry, "istex", 0) == 1;
        model.depthTest = jsonGetInt(entry, "depth", 1) == 1;
        const int index = static_cast<int>(parsed.models.size());
        if (model.external) {
            if (index < kAeModelSlots) {
                // Slots follow the model index rather than the number of external models: with
                // models 0 and 2 external, slots 0 and 2 are used.
                model.slot = index;
            } else {
                outputLog("model.json: model %d takes an external texture but only the first "
                          "%d models have slots; it is not drawn\n",
                          index, kAeModelSlots);
            }
        }
        parsed.models.push_back(std::move(model));
    }
    parsed.oneFace = jsonGetInt(root, "oneface", 0) == 1;
    parsed.showInput = jsonGetInt(root, "showtex", 1);
    if (const char *occluder = jsonGetString(root, "occluder")) {
        // Set even when the name is refused, in which case the path is empty.
        parsed.hasOccluder = true;
        parsed.occluder = inFolder(folder, occluder);
    }
    // The names have been copied into strings by now, so the tree can go.
    cJSON_Delete(root);
    config = std::move(parsed);
    return true;
}

} // namespace AE_TL
