/*
 * Turns makeup JSON text into a list of item settings; each item starts from the struct's
 * defaults, which are also the fallbacks passed to the number lookups.
 */
#include "effects/AeMakeupConfig.h"

#include "engine/AeJson.h"
#include "timeline/AeJsonText.h"

namespace AE_TL {

bool parseMakeupConfig(const char *text, std::vector<AeMakeupItemConfig> &out)
{
    out.clear();
    if (text == nullptr) {
        return false;
    }
    const AeJsonText json = AeJsonText::FromText(text);
    const cJSON *document = json.Document();
    if (!cJSON_IsObject(document)) {
        return false;
    }
    const cJSON *makeups = cJSON_GetObjectItem(document, "makeups");
    if (!cJSON_IsArray(makeups)) {
        // A document without a "makeups" array still counts as read: the list is empty and the
        // result is true.
        return true;
    }
    for (const cJSON *entry = makeups->child; entry != nullptr; entry = entry->next) {
        if (!cJSON_IsObject(entry)) {
            continue;
        }
        AeMakeupItemConfig item;
        item.blend = jsonGetInt(entry, "blend", item.blend);
        const char *image = jsonGetString(entry, "img");
        // A null must not reach std::string, so a missing name becomes empty; the item itself is
        // kept.
        item.image = image != nullptr ? image : "";
        item.absolute = jsonGetInt(entry, "absolute", 0) == 1;
        item.type = jsonGetInt(entry, "type", item.type);
        item.status = jsonGetInt(entry, "status", item.status);
        item.alpha = static_cast<float>(jsonGetDouble(entry, "alpha", item.alpha));
        out.push_back(item);
    }
    return true;
}

} // namespace AE_TL
