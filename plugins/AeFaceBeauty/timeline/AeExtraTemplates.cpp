// Extra templates of a handle timeline: the filter, sticker, composite, camera-effect,
// lyrics, music and tail slots, the sticker's side effects on the main template and how
// the slots are emptied and their GL objects released.
#include "timeline/AeTimeline.h"

#include "engine/AeLog.h"
#include "engine/AeMutexLock.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeEffect.h"
#include "timeline/AeEffectTL.h"
#include "timeline/AeLayer.h"
#include "timeline/AeTimelineEditParts.h"

#include <cstring>

namespace AE_TL {

namespace {

// Effects with these ids are switched off in this timeline while its sticker brings at least one
// of them itself.
constexpr const char *kFaceShaping[]
    = { "FFCB80CC-F553-475B-B38A-2CF88CCAA40C", "CEC96A6F-86B2-428E-8F1B-4E9D1FA33A79",
        "5B508BBA-F814-45EC-BD65-2BB88074068C" };

// Every effect of a timeline, over the whole frame and in its layers, with that id.
std::vector<AeEffect *> effectsWithId(const AeTimeline &timeline, const char *id)
{
    std::vector<AeEffect *> found;
    auto take = [&](const std::vector<AeEffect *> &effects) {
        for (AeEffect *effect : effects) {
            if (effect != nullptr && effect->GetEffectId() == id) {
                found.push_back(effect);
            }
        }
    };
    take(timeline.Effects());
    for (const AeLayer *layer : timeline.Layers()) {
        if (layer != nullptr) {
            take(layer->Effects());
        }
    }
    return found;
}

AeLayer *cameraLayer(const std::vector<AeLayer *> &layers)
{
    for (AeLayer *layer : layers) {
        if (layer != nullptr && layer->AssetId() == "cam_00") {
            return layer;
        }
    }
    return nullptr;
}

// ReleaseGL runs while the timeline's contents still exist, then Clear, then the delete. An empty
// slot is left alone.
void releaseTimeline(std::unique_ptr<AeTimeline> &slot)
{
    if (slot) {
        slot->ReleaseGL();
        slot->Clear();
        slot.reset();
    }
}

} // namespace

AeTimeline *AeTimeline::NewExtraTimeline()
{
    return new AeTimeline(true, true, Root(), m_creationArg);
}

// The lock is held for the whole change, loading included. Before the lock or the info exists the
// call reports true and changes nothing. Slot numbers not listed are treated as slot 0.
bool AeTimeline::SetExtraTemplate(int slot, const char *root, const char *text, bool isFile,
                                  bool queue)
{
    if (!m_timelineLock || !m_info) {
        return true;
    }
    AeMutexLock lock(m_timelineLock.get());
    switch (slot) {
    case 1:
        return SetStickerSlot(root, text, isFile, queue);
    case 3:
        return SetCameraEffectSlot(root, text, isFile);
    case 4:
        return SetLyricsSlot(root, text, isFile);
    case 2:
    case 5:
    case 6:
        return SetTimelineSlot(slot, root, text, isFile);
    default:
        return SetTimelineSlot(0, root, text, isFile);
    }
}

bool AeTimeline::SetTimelineSlot(int slot, const char *root, const char *text, bool isFile)
{
    // Slots 0, 2 and 5 live in entries 0, 2 and 3 of m_subTimelines and slot 6 is the tail; entry
    // 1 belongs to the sticker. Being a reference, held fills the member itself when it is
    // assigned below.
    std::unique_ptr<AeTimeline> &held = slot == 0 ? m_subTimelines[0]
        : slot == 2                               ? m_subTimelines[2]
        : slot == 5                               ? m_subTimelines[3]
                                                  : m_tailTimeline;
    // Lyrics that came along with the previous slot 5 template leave with it. Lyrics loaded
    // through slot 4 have this flag cleared and stay.
    if (slot == 5 && m_lyricsFromMusic && m_lyricsTimeline) {
        ReplaceLyrics(nullptr, std::string(), nullptr, false, nullptr);
        m_lyricsFromMusic = false;
    }
    if (held) {
        releaseTimeline(held);
        if (slot == 6) {
            m_info->extraFrames = 0;
        }
    }
    if (root == nullptr || text == nullptr) {
        return true;
    }
    std::unique_ptr<AeTimeline> loaded(NewExtraTimeline());
    const int w = slot == 5 ? m_info->outputWidth : 0;
    const int h = slot == 5 ? m_info->outputHeight : 0;
    const bool ok = loaded->SetTemplate(root, text, isFile, true, w, h);
    // After a failed load slots 0 and 6 stay empty, while slots 2 and 5 keep the timeline and
    // report the failure only through the result. For that reason info is read further down only
    // once ok is known to be true.
    if (!ok && (slot == 0 || slot == 6)) {
        releaseTimeline(loaded);
        return false;
    }
    held = std::move(loaded);
    AeTimelineInfo *info = held->Info();
    if (slot == 6) {
        // A tail with endFrame 120 and frameOffset 30 adds 90 frames to the main timeline.
        // Emptying the slot sets the count back to 0.
        m_info->extraFrames = info->endFrame - info->frameOffset;
        return true;
    }
    if (slot == 5 && ok) {
        // The template is made to last as long as the main timeline. The conversion goes through
        // milliseconds and the template's own info, so the two may have different frame durations.
        // The length must follow the new end, since the drawing code loops over length + 1 frames.
        info->endFrame = info->MsToFrame(m_info->DurationMs());
        info->length = info->endFrame - info->startFrame;
    }
    if ((slot != 2 && slot != 5) || !ok || info->lyricsTemplate.empty()) {
        return ok;
    }
    const std::string name = info->lyricsTemplate;
    const bool fromMusic = slot == 5;
    const bool loadedLyrics
        = ReplaceLyrics(info, root, name.c_str(), isFile, fromMusic ? info : nullptr);
    if (fromMusic) {
        // Set even when the lyrics failed to load, because ReplaceLyrics installs their timeline
        // in either case and it must still leave together with this template.
        m_lyricsFromMusic = true;
    }
    return loadedLyrics;
}

// Releases the current lyrics, then loads new ones if a name is given. The recorder is touched
// only in that second part, so callers that merely empty the slot may pass null. A non-null music
// info supplies the target size; the output size then comes from the main timeline.
bool AeTimeline::ReplaceLyrics(AeTimelineInfo *recorder, const std::string &root, const char *name,
                               bool isFile, const AeTimelineInfo *music)
{
    if (m_lyricsTimeline) {
        m_lyricsTimeline->ReleaseGL();
    }
    SetLyricsTimeline(nullptr);
    if (name == nullptr) {
        return true;
    }
    recorder->lyricsTemplateInUse = name;
    std::unique_ptr<AeTimeline> lyrics(NewExtraTimeline());
    // The size and type are put in place before LoadTemplate runs, which is why EnsureInfo is
    // needed here: the new timeline must already have an info to hold them.
    if (music != nullptr && music->targetWidth > 0 && music->targetHeight > 0
        && lyrics->EnsureInfo()) {
        lyrics->Info()->targetWidth = music->targetWidth;
        lyrics->Info()->targetHeight = music->targetHeight;
        lyrics->Info()->type = 8;
    }
    const int64_t duration
        = lyrics->LoadTemplate(root, name, nullptr, isFile, false, false, nullptr, 0, 0);
    if (music != nullptr && lyrics->Info() != nullptr) {
        lyrics->Info()->outputWidth = m_info->outputWidth;
        lyrics->Info()->outputHeight = m_info->outputHeight;
    }
    SetLyricsTimeline(lyrics.release());
    return duration != 0;
}

bool AeTimeline::SetLyricsSlot(const char *root, const char *text, bool isFile)
{
    ReplaceLyrics(nullptr, std::string(), nullptr, false, nullptr);
    if (root == nullptr || text == nullptr) {
        return true;
    }
    // These lyrics were requested on their own, so a later change of slot 5 must not remove them.
    m_lyricsFromMusic = false;
    return ReplaceLyrics(m_info.get(), root, text, isFile, nullptr);
}

// The effect is reachable both from m_cameraEffect and from the camera layer's chain, but is
// deleted here only. A repeated call finds null and returns.
void AeTimeline::DropCameraEffect()
{
    if (m_cameraEffect == nullptr) {
        return;
    }
    // Out of the camera layer's chain first: the layer would otherwise delete it too.
    if (AeLayer *layer = cameraLayer(m_layers)) {
        const std::vector<AeEffect *> &chain = layer->Effects();
        for (size_t i = 0; i < chain.size(); ++i) {
            if (chain[i] == m_cameraEffect) {
                layer->RemoveEffectAt(static_cast<int>(i));
                break;
            }
        }
    }
    m_cameraEffect->ReleaseGL();
    m_cameraEffect->Clear();
    delete m_cameraEffect;
    m_cameraEffect = nullptr;
    m_cameraEffectIndex = -1;
}

bool AeTimeline::SetCameraEffectSlot(const char *root, const char *text, bool isFile)
{
    DropCameraEffect();
    if (root == nullptr || text == nullptr) {
        return true;
    }
    std::unique_ptr<AeTimeline> loaded(NewExtraTimeline());
    if (!loaded->SetTemplate(root, text, isFile, true, 0, 0)) {
        releaseTimeline(loaded);
        // Unlike slots 0 and 6, this slot does not report a failed load: it stays empty and the
        // result is true.
        return true;
    }
    // The wrapper takes over the timeline. Without a "cam_00" layer the effect is held here but
    // sits in no chain.
    m_cameraEffect = new AeEffectTL(loaded.release());
    if (AeLayer *layer = cameraLayer(m_layers)) {
        m_cameraEffectIndex = layer->InsertBeforeDistortion(m_cameraEffect);
    }
    return true;
}

bool AeTimeline::SetStickerSlot(const char *root, const char *text, bool isFile, bool queue)
{
    std::unique_ptr<AeTimeline> &sticker = m_subTimelines[1];
    const bool given = root != nullptr && text != nullptr;
    // While a sticker plays its queue, further stickers wait their turn (an emptying call
    // has no folder to queue and empties the slot).
    if (given && sticker && sticker->m_queueStickers) {
        // Only the folder is remembered; text, isFile and queue of the waiting sticker are not
        // kept.
        m_queuedStickerFolders.push_back(root);
        return true;
    }
    releaseTimeline(sticker);
    if (given) {
        SetStickerTemplate(root, text, isFile, queue);
        return true;
    }
    DropStickerSideEffects();
    return true;
}

// What a sticker without makeup, "effect" or face shaping leaves: the main template's own.
void AeTimeline::DropStickerSideEffects()
{
    SetMakeupItem(-1, "");
    m_makeupInSticker = false;
    RestoreStickerEffect();
    SetFaceShapingEnabled(true);
}

// Puts back the "eff_00" path and the ratio saved by SetStickerTemplate. Without an override there
// is nothing saved, so the early return keeps the current asset from being replaced by an empty
// path.
void AeTimeline::RestoreStickerEffect()
{
    if (!m_stickerEffectOverride) {
        return;
    }
    m_info->assets->ReplaceAsset("eff_00", m_savedEffectAssetPath);
    SetLookupRatio(m_savedLookupRatio);
    m_savedEffectAssetPath.clear();
    m_savedLookupRatio = 1.0f;
    m_stickerEffectOverride = false;
}

void AeTimeline::SetFaceShapingEnabled(bool enable)
{
    for (const char *id : kFaceShaping) {
        for (AeEffect *effect : effectsWithId(*this, id)) {
            effect->SetEnable(enable);
        }
    }
}

bool AeTimeline::SetStickerTemplate(const std::string &root, const char *text, bool isFile,
                                    bool queue)
{
    if (!EnsureInfo()) {
        return false;
    }
    std::unique_ptr<AeTimeline> sticker(NewExtraTimeline());
    if (!sticker->SetTemplate(root, text, isFile, true, 0, 0)) {
        // Kept, it would never end: its queue would hold every later sticker for ever.  The
        // previous sticker's makeup, filter and face shaping go as for an empty sticker.
        outputLog("sticker template not loaded: %.200s\n", root.c_str());
        releaseTimeline(sticker);
        DropStickerSideEffects();
        return false;
    }
    // The flag is set on the sticker's own timeline, where SetStickerSlot looks to decide whether
    // the next sticker has to wait.
    sticker->m_queueStickers = queue;
    sticker->m_stickerStartTime = -1;
    const AeTimelineInfo &description = *sticker->Info();
    // The sticker's makeup replaces the main template's whole makeup; none empties it.
    m_makeupInSticker = !description.makeupText.empty();
    // The strings are simply joined: "a/" and "m.json" give "a/m.json", so root has to end with
    // its separator. The same holds for the effect path below.
    SetMakeupItem(-1, m_makeupInSticker ? (root + description.makeupText).c_str() : "");
    if (!description.effectText.empty()) {
        // Saved only for the first of several stickers in a row. When sticker B directly follows
        // sticker A, "eff_00" already holds A's file, and saving again would lose the main
        // template's own path and ratio.
        if (!m_stickerEffectOverride) {
            m_savedEffectAssetPath = m_info->assets->GetAssetPath("eff_00");
            m_savedLookupRatio = GetFilterRatio();
            m_stickerEffectOverride = true;
        }
        m_info->assets->ReplaceAsset("eff_00", root + description.effectText);
        SetLookupRatio(description.effectRatio);
    } else {
        RestoreStickerEffect();
    }
    bool enable = true;
    for (const char *id : kFaceShaping) {
        if (!effectsWithId(*sticker, id).empty()) {
            enable = false;
            break;
        }
    }
    SetFaceShapingEnabled(enable);
    m_subTimelines[1] = std::move(sticker);
    return true;
}

// Forgets the saved sticker values instead of restoring them, so "eff_00" and the lookup ratio are
// not put back. The slots get no ReleaseGL call here; that is the part of ReleaseExtraTemplatesGL.
void AeTimeline::ClearExtraTemplates()
{
    m_queueStickers = false;
    m_stickerStartTime = -1;
    m_queuedStickerFolders.clear();
    m_stickerEffectOverride = false;
    m_savedEffectAssetPath.clear();
    m_savedLookupRatio = 1.0f;
    m_makeupInSticker = false;
    m_lyricsFromMusic = false;
    DropCameraEffect();
    for (std::unique_ptr<AeTimeline> &slot : m_subTimelines) {
        if (slot) {
            slot->Clear();
            slot.reset();
        }
    }
    if (m_tailTimeline) {
        m_tailTimeline->Clear();
        m_tailTimeline.reset();
    }
}

// The templates stay loaded in their slots; only ReleaseGL is passed on to them.
void AeTimeline::ReleaseExtraTemplatesGL()
{
    for (std::unique_ptr<AeTimeline> &slot : m_subTimelines) {
        if (slot) {
            slot->ReleaseGL();
        }
    }
    if (m_tailTimeline) {
        m_tailTimeline->ReleaseGL();
    }
    if (m_cameraEffect != nullptr) {
        m_cameraEffect->ReleaseGL();
    }
}

void AeTimeline::SeekTail(int64_t time, float frameDuration)
{
    AeMutexLock lock(m_timelineLock.get());
    AeTimeline *tail = m_tailTimeline.get();
    if (tail == nullptr || tail->Info() == nullptr || !m_info) {
        return;
    }
    // Shifts the main clock so that the main timeline's end falls on the tail's frameOffset. With
    // frameOffset 30, endFrame 300 and 40 ms per frame the shift is -270 * 40 = -10800, so time
    // 12000 seeks the tail to 1200, its frame 30.
    const float frames = static_cast<float>(tail->Info()->frameOffset - m_info->endFrame);
    tail->Seek(static_cast<int64_t>(frames * frameDuration) + time, nullptr);
}

} // namespace AE_TL
