// Exports of the engine interface: properties, face data, makeup, texts, lyrics, layer
// switches and touch.
#include "interface/AeEngineInterface.h"

#include "engine/AeLog.h"
#include "engine/AeUtils.h"
#include "interface/AeExportSupport.h"
#include "interface/AePropertyIndex.h"

#include <cstring>
#include <string>

using namespace AE_TL;

namespace {

// Answers null when EnsureInfo fails, so each caller tests the result before writing. Exports that
// set a plain field of the info use this, while the others call a method of the timeline and leave
// the info to it.
AeTimelineInfo *ensuredInfo(void *h)
{
    AeTimeline *timeline = timelineOf(h);
    return timeline->EnsureInfo() ? timeline->Info() : nullptr;
}

} // namespace

void AE_SetFaceDetectInfo(void *h, unsigned char *block)
{
    if (h == nullptr || block == nullptr) {
        return;
    }
    exportBarrier([&] {
        // The host's bytes may sit anywhere: the timeline reads an aligned copy.
        AeFaceDetectInfo face;
        // No length comes with the block, so the host must supply at least
        // sizeof(AeFaceDetectInfo) bytes. The copy lives on this stack frame and is gone once the
        // lambda returns.
        std::memcpy(&face, block, sizeof face);
        timelineOf(h)->SetFaceDetectInfo(&face);
    });
}

bool AE_SetFilterRatio(void *h, float ratio)
{
    if (h == nullptr) {
        return false;
    }
    outputLog("AE_SetFilterRatio ratio = %f\n", static_cast<double>(ratio));
    return exportBarrier(false, [&] { return timelineOf(h)->SetFilterRatio(ratio); });
}

// The host's index is not the timeline's property number: apiPropertyAt looks up the row, and
// row.number is what goes on. An unknown index, or a value whose contents do not match its
// declared type, is dropped silently.
void AE_SetProperty(void *h, int apiIndex, const AePropData &value)
{
    AeApiProperty row { 0, 0.0f };
    if (h == nullptr || !apiPropertyAt(apiIndex, row) || !propDataHoldsItsType(value)) {
        return;
    }
    exportBarrier([&] { timelineOf(h)->SetProperty(row.number, value); });
}

// Uses the same index lookup as AE_SetProperty but does not test the record's type, since whatever
// it holds on entry is not input. On a null argument or unknown index the record stays unchanged.
void AE_GetProperty(void *h, int apiIndex, AePropData *out)
{
    AeApiProperty row { 0, 0.0f };
    if (h == nullptr || out == nullptr || !apiPropertyAt(apiIndex, row)) {
        return;
    }
    // The record is filled as a view of the property: its type and size are answers.
    exportBarrier([&] { timelineOf(h)->GetProperty(row.number, *out); });
}

int AE_GetPropCount(void *h)
{
    return h != nullptr ? exportBarrier(0, [&] { return timelineOf(h)->GetPropCount(); }) : 0;
}

// The handle is ignored, so defaults can be asked for before any timeline exists.
float AE_GetDefaultFloatValue(void *, int apiIndex)
{
    return apiPropertyDefault(apiIndex);
}

void AE_SetMakeupItem(void *h, int type, const char *makeupConfig)
{
    if (h == nullptr) {
        return;
    }
    // Printing a null through %s is undefined, hence logText here. The timeline below gets the
    // original pointer, so it can still tell null from empty text.
    outputLog("AE_SetMakeupItem type = %d, makeupConfig = %s\n", type, logText(makeupConfig));
    exportBarrier([&] { timelineOf(h)->SetMakeupItem(type, makeupConfig); });
}

void AE_SetMakeupRatio(void *h, int type, float ratio)
{
    if (h == nullptr) {
        return;
    }
    outputLog("AE_SetMakeupRatio type = %d, makeupConfig = %f\n", type, static_cast<double>(ratio));
    exportBarrier([&] { timelineOf(h)->SetMakeupRatio(type, ratio); });
}

bool AE_IsMakeupEnable(void *h)
{
    return h != nullptr && timelineOf(h)->MakeupEnabled();
}

bool AE_IsMakeupInSticker(void *h)
{
    return h != nullptr && timelineOf(h)->MakeupInSticker();
}

// The three pointers go on as given, null included, and no element count is checked here.
void AE_SetTemplateColor(void *h, float *color1, float *color2, float *color3)
{
    if (h == nullptr) {
        return;
    }
    exportBarrier([&] { timelineOf(h)->SetTemplateColor(color1, color2, color3); });
}

void AE_SetUserInfo(void *h, const char *timeInfo, const char *userId1, const char *userId2)
{
    if (h == nullptr) {
        return;
    }
    outputLog("AE_SetUserInfo timeInfo = %s, userId1 = %s, userId2 = %s\n", logText(timeInfo),
              logText(userId1), logText(userId2));
    exportBarrier([&] { timelineOf(h)->SetUserInfo(timeInfo, userId1, userId2); });
}

void AE_SetMusicInfo(void *h, const char *mainSinger, const char *lyricsWriter,
                     const char *songWriter, const char *album)
{
    if (h == nullptr) {
        return;
    }
    outputLog("AE_SetMusicInfo mainSinger =%s, lyricsWriter = %s, songWriter = %s, Album = %s\n",
              logText(mainSinger), logText(lyricsWriter), logText(songWriter), logText(album));
    exportBarrier(
        [&] { timelineOf(h)->SetMusicInfo(mainSinger, lyricsWriter, songWriter, album); });
}

void AE_SetLyricsArtistInfo(void *h, const char *songName, const char *artist)
{
    if (h == nullptr) {
        return;
    }
    outputLog("AE_SetLyricsArtistInfo songName = %s, artist = %s\n", logText(songName),
              logText(artist));
    exportBarrier([&] { timelineOf(h)->SetLyricsArtistInfo(songName, artist); });
}

void AE_SetLyricsInfo(void *h, const char *lyrics, bool isFile, int nType, bool)
{
    if (h == nullptr) {
        return;
    }
    outputLog("AE_SetLyricsInfo lyrics = %s, isFile = %d, nType = %d\n", logText(lyrics), isFile,
              nType);
}

void AE_SetLyricsEnable(void *h, bool enable)
{
    if (h == nullptr) {
        return;
    }
    exportBarrier([&] {
        if (AeTimelineInfo *info = ensuredInfo(h)) {
            info->lyricsEnabled = enable;
        }
    });
}

void AE_SetLyricsLanguage(void *h, int language)
{
    if (h == nullptr) {
        return;
    }
    exportBarrier([&] { timelineOf(h)->SetLyricsLanguage(language); });
}

void AE_SetLyricsLanguageName(void *h, const char *name)
{
    if (h == nullptr || name == nullptr) {
        return;
    }
    // Turns the name into the number that AE_SetLyricsLanguage takes, so both exports end in the
    // same timeline call.
    exportBarrier([&] { timelineOf(h)->SetLyricsLanguage(lyricsLanguageFromName(name)); });
}

void AE_SetLyricsOffset(void *h, int offset, int prelude, int closer, int fourth, int fifth)
{
    if (h == nullptr) {
        return;
    }
    outputLog("AE_SetLyricsOffset offset = %d, prelude = %d, closer = %d\n", offset, prelude,
              closer);
    exportBarrier([&] {
        if (AeTimelineInfo *info = ensuredInfo(h)) {
            // The position in this array is the slot in lyricsTiming: offset goes to 0, prelude to
            // 1, closer to 2, and the last two to 3 and 4. Reordering it would change what readers
            // of those slots get.
            const int values[5] = { offset, prelude, closer, fourth, fifth };
            for (int i = 0; i < 5; ++i) {
                info->lyricsTiming[i] = values[i];
            }
        }
    });
}

void AE_SetLyricsSex(void *h, int sex1, int sex2)
{
    if (h == nullptr) {
        return;
    }
    outputLog("AE_SetLyricsSex sex1 = %d, sex2 = %d\n", sex1, sex2);
    exportBarrier([&] {
        if (AeTimelineInfo *info = ensuredInfo(h)) {
            info->SetLyricsSex(sex1, sex2);
        }
    });
}

void AE_SetKtvSwitch(void *h, int change)
{
    if (h == nullptr) {
        return;
    }
    outputLog("AE_SetKtvSwitch change = %d\n", change);
    exportBarrier([&] {
        if (AeTimelineInfo *info = ensuredInfo(h)) {
            info->ktvSwitch = change;
        }
    });
}

void AE_SetKtvTag(void *h, int tag)
{
    if (h == nullptr) {
        return;
    }
    outputLog("AE_SetKtvTag nTag = %d\n", tag);
    exportBarrier([&] { timelineOf(h)->SetKtvTag(tag); });
}

void AE_SetFontDir(void *h, const char *folder)
{
    if (h == nullptr || folder == nullptr) {
        return;
    }
    exportBarrier([&] {
        // A copy is needed because ensureTrailingSlash edits the string in place and the host's
        // text is const. It is made inside the barrier since the allocation can throw.
        std::string path(folder);
        ensureTrailingSlash(path);
        timelineOf(h)->SetFontDir(path.c_str());
    });
}

void AE_SetEditMode(void *h, int mode)
{
    if (h == nullptr) {
        return;
    }
    outputLog("AE_SetEditMode mode = %d\n", mode);
    exportBarrier([&] { timelineOf(h)->SetEditMode(mode); });
}

// Separate from AE_SetEditMode: this one writes the info's fixedStep directly, while the other
// hands its mode to the timeline.
void AE_SetEditModeEx(void *h, int mode)
{
    if (h == nullptr) {
        return;
    }
    outputLog("AE_SetEditModeEx mode = %d\n", mode);
    exportBarrier([&] {
        if (AeTimelineInfo *info = ensuredInfo(h)) {
            // Restarts the counter on a change from 0 to 1 alone. Sending 1 twice keeps the count
            // running, and so does going from 0 to 2 or from 2 to 1. The test reads the old
            // fixedStep, so it must come before the assignment below.
            if (info->fixedStep == 0 && mode == 1) {
                info->frameCounter = 0;
            }
            info->fixedStep = mode;
        }
    });
}

void AE_SetSetting(void *h, AESettingType type, int value)
{
    if (h == nullptr) {
        return;
    }
    exportBarrier([&] {
        AeTimelineInfo *info = ensuredInfo(h);
        // The type indexes the settings array directly, and a host can pass any number as the
        // enum, so values outside 0 to 2 are dropped here.
        if (info != nullptr && type >= 0 && type <= 2) {
            // Stored as a plain 0 or 1: a value of 5 or -1 becomes 1.
            info->settings[type] = value != 0 ? 1 : 0;
        }
    });
}

bool AE_SetLayerEffectEnable(void *h, const char *layerId, int position, bool enable)
{
    if (h == nullptr || layerId == nullptr) {
        return false;
    }
    return exportBarrier(
        false, [&] { return timelineOf(h)->SetLayerEffectEnable(layerId, position, enable); });
}

bool AE_SetLayerEffectEnableByID(void *h, const char *layerId, int kind, bool enable)
{
    if (h == nullptr || layerId == nullptr) {
        return false;
    }
    return exportBarrier(
        false, [&] { return timelineOf(h)->SetLayerEffectEnableById(layerId, kind, enable); });
}

// The switch state comes back through enable, not through the return value. With a null handle or
// layer id the answer is false and enable keeps its old value, so test the result before using it.
bool AE_GetLayerEffectEnable(void *h, const char *layerId, int index, bool &enable)
{
    if (h == nullptr || layerId == nullptr) {
        return false;
    }
    return exportBarrier(
        false, [&] { return timelineOf(h)->GetLayerEffectEnable(layerId, index, enable); });
}

// The value is checked against its declared type before the layer sees it, and a mismatch is
// ignored without any report to the caller.
void AE_SetLayerProperty(void *h, const char *layerId, int type, const AePropData &value)
{
    if (h == nullptr || layerId == nullptr || !propDataHoldsItsType(value)) {
        return;
    }
    exportBarrier([&] { timelineOf(h)->SetLayerProperty(layerId, type, value); });
}

// Here the record is input as well as output: the caller sets it up for the expected type before
// the call, unlike with AE_GetProperty. A record that fails the check is returned unchanged.
void AE_GetLayerProperty(void *h, const char *layerId, int kind, AePropData *out)
{
    // The layer is written through the caller's buffer: it must hold the record's type.
    if (h == nullptr || layerId == nullptr || out == nullptr || !propDataHoldsItsType(*out)) {
        return;
    }
    exportBarrier([&] { timelineOf(h)->GetLayerProperty(layerId, kind, *out); });
}

// Points and count are passed on unchecked, so the caller must keep them in step with each other.
void AE_TouchEvent(void *h, float *points, int count, int action, int mode)
{
    if (h == nullptr) {
        return;
    }
    exportBarrier([&] { timelineOf(h)->TouchEvent(points, count, action, mode); });
}

void AE_TouchStrength(void *h, float first, float second)
{
    if (h == nullptr) {
        return;
    }
    exportBarrier([&] { timelineOf(h)->TouchStrength(first, second); });
}
