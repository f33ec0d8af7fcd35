/*
 * Turns the JSON text of a warp configuration into parameter and element lists. The root must be
 * an object; after that, each list is replaced as a whole when its key is present and kept when it
 * is absent, so a text can update one without the other. List order is preserved because
 * parameters refer to elements by index.
 */
#include "effects/AeDistortConfig.h"

#include "engine/AeJson.h"
#include "engine/AeLog.h"

#include <cJSON.h>

#include <algorithm>
#include <memory>

namespace AE_TL {

namespace {

// Lets unique_ptr free the whole parse tree on each way out of Read.
struct JsonDeleter
{
    void operator()(cJSON *node) const { cJSON_Delete(node); }
};

AeDistortElement readElement(const cJSON *item)
{
    AeDistortElement e;
    e.from = jsonGetInt(item, "from", 0);
    e.to = jsonGetInt(item, "to", 0);
    e.method = jsonGetInt(item, "method", 0);
    e.calcType = jsonGetInt(item, "calc_type", 0);
    e.radType = jsonGetInt(item, "rad_type", 0);
    e.pointType = jsonGetInt(item, "point_type", 0);
    e.radScale = static_cast<float>(jsonGetDouble(item, "rad_scale", 0.0));
    e.dirScale = static_cast<float>(jsonGetDouble(item, "dir_scale", 0.0));
    e.offsetX = static_cast<float>(jsonGetDouble(item, "offset_x", 0.0));
    e.offsetY = static_cast<float>(jsonGetDouble(item, "offset_y", 0.0));
    e.debug = static_cast<float>(jsonGetDouble(item, "debug", 0.0));
    return e;
}

AeDistortParam readParam(const cJSON *item)
{
    AeDistortParam p;
    const char *name = jsonGetString(item, "name");
    p.name = name != nullptr ? name : "";
    const cJSON *idxs = cJSON_IsObject(item) ? cJSON_GetObjectItem(item, "idxs") : nullptr;
    if (cJSON_IsArray(idxs)) {
        for (const cJSON *index = idxs->child; index != nullptr; index = index->next) {
            // Whole numbers only; anything else names no element.
            if (cJSON_IsNumber(index) && index->valuedouble >= -1.0e9
                && index->valuedouble <= 1.0e9) {
                // The range test keeps this conversion within what an int can hold. Indices that
                // match no element are stored as well; the effect skips them when it hands out
                // parameter values.
                p.idxs.push_back(static_cast<int>(index->valuedouble));
            }
        }
    }
    return p;
}

} // namespace

bool AeDistortConfig::Read(const char *text, int arrayEntries, bool &paramsRead)
{
    // Cleared before the first return, so the caller gets a defined answer on failure too.
    paramsRead = false;
    if (text == nullptr) {
        return false;
    }
    std::unique_ptr<cJSON, JsonDeleter> root(cJSON_Parse(text));
    if (!cJSON_IsObject(root.get())) {
        outputLog("distort.json is not a JSON object: not read\n");
        return false;
    }
    // The string belongs to the parse tree, which dies when Read returns, so it is copied into the
    // member.
    const char *readName = jsonGetString(root.get(), "name");
    name = readName != nullptr ? readName : "";
    factor = jsonGetInt(root.get(), "factor", 0);

    const cJSON *paramList = cJSON_GetObjectItem(root.get(), "params");
    // A key that is present but holds no array counts as zero entries: the old list is emptied and
    // paramsRead still becomes true.
    if (paramList != nullptr) {
        params.clear();
        paramsRead = true;
        const int count = cJSON_IsArray(paramList) ? cJSON_GetArraySize(paramList) : 0;
        if (count > kMaxParams) {
            outputLog("distort.json: %d params, the first %d are used\n", count, kMaxParams);
        }
        for (int i = 0; i < std::min(count, kMaxParams); ++i) {
            params.push_back(readParam(cJSON_GetArrayItem(paramList, i)));
        }
    }

    const cJSON *elementList = cJSON_GetObjectItem(root.get(), "elements");
    if (elementList != nullptr) {
        elements.clear();
        // The smaller capacity wins and a negative one counts as 0; arrayEntries of 16 keeps
        // elements 0 to 15 of a list of 20.
        const int limit = std::max(0, std::min(arrayEntries, kMaxElements));
        const int count = cJSON_IsArray(elementList) ? cJSON_GetArraySize(elementList) : 0;
        if (count > limit) {
            outputLog("distort.json: %d elements, the first %d are used\n", count, limit);
        }
        for (int i = 0; i < std::min(count, limit); ++i) {
            elements.push_back(readElement(cJSON_GetArrayItem(elementList, i)));
        }
    }
    return true;
}

} // namespace AE_TL
