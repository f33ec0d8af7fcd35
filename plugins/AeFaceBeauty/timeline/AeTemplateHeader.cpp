// The description document and the top level of a template file, read into and written from
// the timeline's record.
#include "engine/AeJson.h"
#include "engine/AeLog.h"
#include "timeline/AeTimelineInfo.h"

namespace AE_TL {

namespace {

// Inclusive limit: a description of version 9 is read, one of version 10 is refused.
constexpr int kHighestVersion = 9;

// When no string comes back the field keeps its value, so text from an earlier read survives.
// Fields that must be reset instead, such as makeupText, are assigned directly by the callers.
void readText(const cJSON *object, const char *name, std::string &field)
{
    const char *text = jsonGetString(object, name);
    if (text != nullptr) {
        field = text;
    }
}

// The field's current value doubles as the default, so a document without the key changes nothing.
void readInt(const cJSON *object, const char *name, int &field)
{
    field = jsonGetInt(object, name, field);
}

// Whether a size variant fits the target's orientation.  An entry without both "w" and "h"
// cannot be matched and is skipped.
bool matchesOrientation(const cJSON *entry, int targetWidth, int targetHeight)
{
    if (cJSON_GetObjectItem(entry, "w") == nullptr || cJSON_GetObjectItem(entry, "h") == nullptr) {
        return false;
    }
    const int w = jsonGetInt(entry, "w", 0);
    const int h = jsonGetInt(entry, "h", 0);
    // A square entry takes landscape or square targets no wider than 4:3: 1280x960 gives 0.75 and
    // fits, 1280x720 gives 0.5625 and does not, and 720x1280 fails the width test. The division
    // needs a non-zero width, which ReadDescription checks before it gets here.
    if (w == h) {
        return static_cast<float>(targetHeight) / static_cast<float>(targetWidth) >= 0.75f
            && targetWidth >= targetHeight;
    }
    // Both remaining comparisons are strict, so a square target fits neither a landscape nor a
    // portrait entry, only a square one.
    if (h < w) {
        return targetHeight < targetWidth;
    }
    return targetWidth < targetHeight;
}

// The first fitting entry in array order wins. A 1280x960 target fits both a square and a
// landscape entry, so their order in the file decides between them.
const cJSON *matchingSizeVariant(const cJSON *document, int targetWidth, int targetHeight)
{
    const cJSON *variants = cJSON_GetObjectItem(document, "autosize");
    if (!cJSON_IsArray(variants)) {
        return nullptr;
    }
    for (const cJSON *entry = variants->child; entry != nullptr; entry = entry->next) {
        if (cJSON_IsObject(entry) && matchesOrientation(entry, targetWidth, targetHeight)) {
            return entry;
        }
    }
    return nullptr;
}

// cJSON holds numbers as double, which represents every 32-bit int exactly, so the integer fields
// lose nothing here.
void addNumber(cJSON *object, const char *name, double value)
{
    cJSON_AddNumberToObject(object, name, value);
}

} // namespace

// Both refusals come before the first assignment, so a rejected document leaves the record
// untouched. After that, some fields fall back to fixed defaults while those read through readText
// and readInt keep their earlier values. The result is true even when no size variant fits.
bool AeTimelineInfo::ReadDescription(const cJSON *document, int targetW, int targetH)
{
    if (!cJSON_IsObject(document)) {
        return false;
    }
    // A document without a version is judged by the one the record already holds.
    const int newVersion = jsonGetInt(document, "version", version);
    if (newVersion > kHighestVersion) {
        outputLog("template version %d is newer than %d, refused\n", newVersion, kHighestVersion);
        return false;
    }
    version = newVersion;
    readText(document, "nm", name);
    type = jsonGetInt(document, "ty", 1);
    action = jsonGetInt(document, "action", 0);
    trigger = jsonGetInt(document, "trigger", 0);
    const char *makeup = jsonGetString(document, "makeup");
    // Unlike readText, a missing key empties the text here, so makeup from an earlier description
    // does not linger.
    makeupText = makeup != nullptr ? makeup : "";
    const char *effect = jsonGetString(document, "effect");
    effectText = effect != nullptr ? effect : "";
    effectRatio = static_cast<float>(jsonGetDouble(document, "effectratio", 1.0));
    pictureSlots = jsonGetInt(document, "num", 0);
    fadeOutFrames = jsonGetInt(document, "fadeout", 48);
    // ReadSegments and the group loop below only append, so a second read would add to the first
    // one's entries without these clears.
    segments.clear();
    groupFiles.clear();

    // Only type 8 with a known target size picks its segments by orientation. If no variant fits,
    // the segment list stays empty; the document's own "segs" is not used as a substitute.
    const bool sized = type == 8 && targetW != 0 && targetH != 0;
    if (sized) {
        targetWidth = targetW;
        targetHeight = targetH;
        const cJSON *variant = matchingSizeVariant(document, targetW, targetH);
        if (variant != nullptr) {
            ReadSegments(variant);
        }
    } else {
        ReadSegments(document);
    }
    readText(document, "lyrics_tp", lyricsTemplate);
    readText(document, "lyrics_tpex", lyricsTemplateEx);
    readText(document, "lyrics_tpno", lyricsTemplateNo);
    readText(document, "bgm", musicFile);
    readText(document, "lyrics", lyricsFile);
    readInt(document, "lyrics_idx", lyricsIndex);
    readText(document, "beat", beatFile);
    // Only a JSON number changes the flag: 1 turns it on and other numbers turn it off. A missing
    // key, or a JSON true or false, leaves it alone.
    const cJSON *decodeItem = cJSON_GetObjectItem(document, "decode");
    if (cJSON_IsNumber(decodeItem)) {
        decode = decodeItem->valueint == 1;
    }
    readInt(document, "detect", detectFlags);
    const cJSON *group = cJSON_GetObjectItem(document, "template");
    if (cJSON_IsArray(group)) {
        for (const cJSON *item = group->child; item != nullptr; item = item->next) {
            // Items that are not strings are skipped, so positions in groupFiles can differ from
            // those in the array.
            if (cJSON_IsString(item)) {
                groupFiles.emplace_back(item->valuestring);
            }
        }
    }
    return true;
}

// Takes either the whole description or one size variant, as both keep their list under "segs".
// The order is rebuilt even when there is no list, so it follows the emptied segments.
void AeTimelineInfo::ReadSegments(const cJSON *object)
{
    const cJSON *list = cJSON_GetObjectItem(object, "segs");
    if (cJSON_IsArray(list)) {
        for (const cJSON *entry = list->child; entry != nullptr; entry = entry->next) {
            AeSegment segment;
            readText(entry, "p", segment.name);
            // Normalised to 0 or 1: a missing "e" counts as 1, while a value such as 2 becomes 0.
            segment.endFlag = jsonGetInt(entry, "e", 1) == 1 ? 1 : 0;
            segment.duration = jsonGetInt(entry, "duration", 200);
            segment.split = jsonGetInt(entry, "split", 200);
            segment.offset = jsonGetInt(entry, "offset", 0);
            segments.push_back(segment);
        }
    }
    RebuildSegmentOrder();
}

void AeTimelineInfo::ReadTemplateHeader(const cJSON *document)
{
    readText(document, "v", versionText);
    SetFrameRate(jsonGetInt(document, "fr", 24));
    readInt(document, "fadein", fadeIn);
    // The description uses the same key for a different field: ReadDescription stores it in
    // fadeOutFrames with a default of 48, while here a missing key keeps fadeOut.
    readInt(document, "fadeout", fadeOut);
    maxTime = jsonGetInt(document, "maxtime", 0);
    singleWord = jsonGetInt(document, "singleword", 0);
    showTime = jsonGetInt(document, "showtime", 0);
    const char *head = jsonGetString(document, "lyrics_head");
    lyricsHead = head != nullptr ? head : "";
    const char *tail = jsonGetString(document, "lyrics_tail");
    lyricsTail = tail != nullptr ? tail : "";
    lyricsForce = jsonGetInt(document, "lyrics_force", 0);
    lyricsOneLine = jsonGetInt(document, "lyrics_oneline", 0);
    lyricsNoBlank = jsonGetInt(document, "lyrics_noblank", 0);
    repeatStart = jsonGetInt(document, "repeat_start", 0);
    repeatDuration = jsonGetInt(document, "repeat_duration", 0);
    repeatOffset = jsonGetInt(document, "repeat_offset", 0);
    readInt(document, "sf", startFrame);
    readInt(document, "ef", endFrame);
    readInt(document, "offset", frameOffset);
    // Design and output size are set together, and both stay as they were when the key is missing.
    if (cJSON_GetObjectItem(document, "w") != nullptr) {
        designWidth = outputWidth = jsonGetInt(document, "w", outputWidth);
    }
    if (cJSON_GetObjectItem(document, "h") != nullptr) {
        designHeight = outputHeight = jsonGetInt(document, "h", outputHeight);
    }
    jsonGetFloat4(cJSON_GetObjectItem(document, "color"), color[0], color[1], color[2], color[3]);
    // Computed from the fields, not the document, because either end may have kept its earlier
    // value; it must follow both reads. Frames 10 to 130 give 120.
    length = endFrame - startFrame;
}

// Uses the key names ReadTemplateHeader reads. Whatever is added becomes part of the caller's
// object and is freed with it; cJSON copies the strings.
void AeTimelineInfo::WriteTemplateHeader(cJSON *object) const
{
    cJSON_AddStringToObject(object, "v", versionText.c_str());
    addNumber(object, "fr", frameRate);
    addNumber(object, "fadein", fadeIn);
    addNumber(object, "fadeout", fadeOut);
    addNumber(object, "maxtime", maxTime);
    addNumber(object, "singleword", singleWord);
    addNumber(object, "showtime", showTime);
    cJSON_AddStringToObject(object, "lyrics_head", lyricsHead.c_str());
    cJSON_AddStringToObject(object, "lyrics_tail", lyricsTail.c_str());
    addNumber(object, "lyrics_force", lyricsForce);
    addNumber(object, "lyrics_oneline", lyricsOneLine);
    addNumber(object, "lyrics_noblank", lyricsNoBlank);
    addNumber(object, "repeat_start", repeatStart);
    addNumber(object, "repeat_duration", repeatDuration);
    addNumber(object, "repeat_offset", repeatOffset);
    addNumber(object, "lyrics_split_head", lyricsSplitHead);
    if (!lyricsSplit.empty()) {
        cJSON *split = cJSON_CreateArray();
        // If the array cannot be allocated, only this key is left out and the rest of the header
        // is still written.
        if (split != nullptr) {
            for (int value : lyricsSplit) {
                cJSON_AddItemToArray(split, cJSON_CreateNumber(value));
            }
            cJSON_AddItemToObject(object, "lyrics_split", split);
        }
    }
    addNumber(object, "sf", startFrame);
    addNumber(object, "ef", endFrame);
    addNumber(object, "offset", frameOffset);
    // The output size is written, not the design size, so reading the file back makes this output
    // size the design size too.
    addNumber(object, "w", outputWidth);
    addNumber(object, "h", outputHeight);
    cJSON *colour = cJSON_CreateFloatArray(color, 4);
    if (colour != nullptr) {
        cJSON_AddItemToObject(object, "color", colour);
    }
}

} // namespace AE_TL
