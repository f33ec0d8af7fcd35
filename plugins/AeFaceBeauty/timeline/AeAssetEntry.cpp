/*
 * Translates between an asset's fields and its JSON entry. Read overlays an entry on an existing
 * asset: most missing keys keep the current value, so the asset's initial values serve as
 * defaults. It works out the kind from the path and the sequence count, and hands the audio wish
 * back to the caller instead of acting on it. Write builds a new object, adds the text keys for
 * text assets only, lets a nested timeline add its layers, and passes the object to the array.
 */
#include "timeline/AeAssetEntry.h"

#include "engine/AeJson.h"
#include "engine/AeUtils.h"
#include "timeline/AeAsset.h"
#include "timeline/AeTimeline.h"

#include <cstdio>
#include <cstdlib>

namespace AE_TL {

namespace {

// Only a missing value keeps the current text; an empty string in the entry replaces it.
std::string readText(const cJSON *entry, const char *name, const std::string &current)
{
    const char *value = jsonGetString(entry, name);
    return value != nullptr ? std::string(value) : current;
}

int readHex(const cJSON *entry, const char *name, int current)
{
    const char *value = jsonGetString(entry, name);
    if (value == nullptr) {
        return current;
    }
    // Parsing stops at the first character that is not a hex digit, so "ff00" gives 65280 but
    // "#ff00" gives 0. An optional "0x" is accepted.
    return static_cast<int>(std::strtoul(value, nullptr, 16));
}

std::string hexText(int value)
{
    char text[16];
    // The unsigned cast lets negative values through as their bit pattern: -1 becomes "ffffffff",
    // which readHex turns back into -1. Leading zeros are not written.
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    return text;
}

void readTextKeys(AeAsset &asset, const cJSON *entry)
{
    // The keys from here to "autosize" fall back to fixed values, not to the asset's current ones:
    // reading an entry without "text" clears the text. From "fontname" on, a missing key leaves
    // the field alone.
    asset.fontSize = jsonGetInt(entry, "fontsize", 24);
    asset.letterSpace = jsonGetInt(entry, "letterspace", 0);
    asset.lineSpace = static_cast<float>(jsonGetDouble(entry, "linespace", 1.0));
    asset.outlineSize = static_cast<float>(jsonGetDouble(entry, "outlinesize", 0.0));
    asset.text = readText(entry, "text", std::string());
    asset.prefixText = readText(entry, "prefix_text", std::string());
    asset.endText = readText(entry, "endfix_text", std::string());
    asset.autoSizes = readText(entry, "autosize", std::string());
    asset.fontName = readText(entry, "fontname", asset.fontName);
    asset.fontPath = readText(entry, "fontpath", asset.fontPath);
    asset.fontNameEx = readText(entry, "fontnameex", asset.fontNameEx);
    asset.fontPathEx = readText(entry, "fontpathex", asset.fontPathEx);
    asset.fontColor = readHex(entry, "fontcolor", asset.fontColor);
    asset.outlineColor = readHex(entry, "outlinecolor", asset.outlineColor);
    asset.bold = jsonGetInt(entry, "bold", asset.bold);
    asset.align = jsonGetInt(entry, "align", asset.align);
    asset.valign = jsonGetInt(entry, "valign", asset.valign);
    asset.vertical = jsonGetInt(entry, "vertical", asset.vertical);
    asset.underline = jsonGetInt(entry, "underline", asset.underline);
    asset.replacePairs.clear();
    const char *pairs = jsonGetString(entry, "replace_text");
    if (pairs != nullptr) {
        asset.replacePairs = splitString(pairs, ";");
        // The pieces belong together in twos, so an odd count leaves one without a partner and the
        // whole list is dropped: "a;b" is kept, "a;b;c" is not.
        if (asset.replacePairs.size() % 2 != 0) {
            asset.replacePairs.clear();
        }
    }
}

} // namespace

bool AeAssetEntry::Read(AeAsset &asset, const cJSON *entry)
{
    asset.id = readText(entry, "id", asset.id);
    asset.timeScale = static_cast<float>(jsonGetDouble(entry, "timescale", asset.timeScale));
    asset.width = jsonGetInt(entry, "w", asset.width);
    asset.height = jsonGetInt(entry, "h", asset.height);
    // The design size is the size as read; ApplyTargetScale later compares it with the target and
    // scales both pairs.
    asset.designWidth = asset.width;
    asset.designHeight = asset.height;
    asset.sequenceCount = jsonGetInt(entry, "s", asset.sequenceCount);
    asset.sequenceMode = jsonGetInt(entry, "sm", asset.sequenceMode);
    asset.extension = readText(entry, "ext", asset.extension);
    asset.prefix = readText(entry, "prefix", asset.prefix);
    // Only the number 1 switches a flag on; another non-zero number reads as off. The other flags
    // below follow the same rule.
    asset.absolute = jsonGetInt(entry, "absolute", asset.absolute ? 1 : 0) == 1;
    asset.allFrames = jsonGetInt(entry, "allseq", asset.allFrames);
    asset.randomPicture = jsonGetInt(entry, "rndpic", asset.randomPicture ? 1 : 0) == 1;
    asset.fitMode = jsonGetInt(entry, "fixsize", asset.fitMode);
    asset.byMicrophone = jsonGetInt(entry, "micdb", asset.byMicrophone ? 1 : 0) == 1;
    const bool wantsAudio = jsonGetInt(entry, "audio", asset.audio ? 1 : 0) == 1;
    readTextKeys(asset, entry);

    const cJSON *buf = cJSON_GetObjectItem(entry, "buf");
    if (cJSON_IsArray(buf)) {
        asset.buffer.clear();
        for (const cJSON *item = buf->child; item != nullptr; item = item->next) {
            asset.buffer.push_back(static_cast<float>(item->valuedouble));
        }
        // The width and height go in as the last two values, so "w" and "h" must be read before
        // this point: [1, 2] with size 640x480 becomes 1, 2, 640, 480. An empty array still yields
        // these two.
        asset.buffer.push_back(static_cast<float>(asset.width));
        asset.buffer.push_back(static_cast<float>(asset.height));
    }
    const char *p = jsonGetString(entry, "p");
    if (p != nullptr) {
        asset.path = p;
        asset.kind = assetKindFromPath(asset.path);
        // A path from an entry is the template's own, even if the host had set one before. Without
        // "p", the path, its kind and this mark all stay.
        asset.pathFromHost = false;
    }
    // Comes after the path, whose extension would otherwise decide the kind.
    if (asset.sequenceCount > 0) {
        asset.kind = AeAssetSequence;
    }
    return wantsAudio;
}

// The path and the absolute flag are parameters because Save may name a copied file in the entry
// while the asset keeps using the host's.
void AeAssetEntry::Write(const AeAsset &asset, cJSON *array, const std::string &path, bool absolute)
{
    cJSON *object = cJSON_CreateObject();
    if (object == nullptr) {
        return;
    }
    cJSON_AddStringToObject(object, "id", asset.id.c_str());
    cJSON_AddNumberToObject(object, "w", asset.width);
    cJSON_AddNumberToObject(object, "h", asset.height);
    cJSON_AddStringToObject(object, "p", path.c_str());
    cJSON_AddNumberToObject(object, "s", asset.sequenceCount);
    cJSON_AddNumberToObject(object, "sm", asset.sequenceMode);
    cJSON_AddStringToObject(object, "ext", asset.extension.c_str());
    cJSON_AddStringToObject(object, "prefix", asset.prefix.c_str());
    cJSON_AddNumberToObject(object, "absolute", absolute ? 1 : 0);
    cJSON_AddNumberToObject(object, "allseq", asset.allFrames);
    cJSON_AddNumberToObject(object, "rndpic", asset.randomPicture ? 1 : 0);
    cJSON_AddNumberToObject(object, "timescale", asset.timeScale);
    cJSON_AddNumberToObject(object, "fixsize", asset.fitMode);
    cJSON_AddNumberToObject(object, "micdb", asset.byMicrophone ? 1 : 0);
    if (asset.kind == AeAssetText) {
        cJSON_AddNumberToObject(object, "fontsize", asset.fontSize);
        cJSON_AddStringToObject(object, "fontname", asset.fontName.c_str());
        cJSON_AddStringToObject(object, "fontpath", asset.fontPath.c_str());
        cJSON_AddStringToObject(object, "fontnameex", asset.fontNameEx.c_str());
        cJSON_AddStringToObject(object, "fontpathex", asset.fontPathEx.c_str());
        // cJSON copies the string, so the temporary from hexText need only live until the call
        // returns.
        cJSON_AddStringToObject(object, "fontcolor", hexText(asset.fontColor).c_str());
        cJSON_AddNumberToObject(object, "align", asset.align);
        cJSON_AddNumberToObject(object, "valign", asset.valign);
        cJSON_AddNumberToObject(object, "vertical", asset.vertical);
        cJSON_AddNumberToObject(object, "bold", asset.bold);
        cJSON_AddNumberToObject(object, "underline", asset.underline);
        cJSON_AddNumberToObject(object, "letterspace", asset.letterSpace);
        cJSON_AddStringToObject(object, "outlinecolor", hexText(asset.outlineColor).c_str());
        cJSON_AddNumberToObject(object, "outlinesize", asset.outlineSize);
        cJSON_AddStringToObject(object, "text", asset.text.c_str());
        cJSON_AddStringToObject(object, "prefix_text", asset.prefixText.c_str());
        cJSON_AddStringToObject(object, "endfix_text", asset.endText.c_str());
        cJSON_AddStringToObject(object, "autosize", asset.autoSizes.c_str());
    }
    // Depends on the nested timeline being there, not on the kind, which may have been switched
    // since loading.
    if (asset.nested) {
        asset.nested->SaveLayers(object);
    }
    // The array takes ownership of the object, so it must not be deleted here.
    cJSON_AddItemToArray(array, object);
}

} // namespace AE_TL
