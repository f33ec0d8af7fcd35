/*
 * Keeps one media item's state: loads it from a template entry, saves it back, resolves its file
 * paths and guards walks into a nested composition. Load lets AeAssetEntry fill the fields, then
 * starts the audio worker if asked, builds the nested timeline and scales the sizes. SetPath marks
 * a path as the host's, and that mark decides later how paths are resolved and whether Save copies
 * the file. The shared AeTimelineInfo supplies the template root, the target size and the root
 * timeline; it is not owned and may be null, which the methods check before use.
 */
#include "timeline/AeAsset.h"

#include "engine/AeBaseEffectGL.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeLog.h"
#include "engine/AeUtils.h"
#include "engine/FrameBufferPool.h"
#include "timeline/AeAssetEntry.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeTimeline.h"
#include "timeline/AeTimelineInfo.h"

#include <algorithm>
#include <cstdio>

namespace AE_TL {

namespace {

// The audio of assets is not played here: the worker only takes its messages off the queue.
void assetThreadHandler(void *, int, AeThreadMsgPtr) { }

// A whole copy or nothing: a failed copy removes what it began.
bool copyFile(const std::string &from, const std::string &to)
{
    // Copying a file onto itself counts as done and must stop here: opening the target with "wb"
    // would empty the source before it is read.
    if (from.empty() || from == to) {
        return !from.empty();
    }
    FILE *in = std::fopen(from.c_str(), "rb");
    if (in == nullptr) {
        return false;
    }
    FILE *out = std::fopen(to.c_str(), "wb");
    if (out == nullptr) {
        std::fclose(in);
        return false;
    }
    char buffer[65536];
    bool copied = true;
    size_t n = 0;
    while (copied && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        copied = std::fwrite(buffer, 1, n, out) == n;
    }
    // fread returns 0 both at the end of the file and on an error, so only ferror tells a complete
    // copy from one cut short.
    copied = copied && std::ferror(in) == 0;
    std::fclose(in);
    // Closing flushes the last buffered bytes and can fail on a full disk, so its result counts.
    // fclose stands first in the condition so that the file is closed even when the copy has
    // already failed.
    copied = std::fclose(out) == 0 && copied;
    if (!copied) {
        std::remove(to.c_str());
    }
    return copied;
}

} // namespace

AeAsset::AeAsset(AeTimelineInfo *owner, AeMutexCreate lock)
    : thread(0)
    , mutex(AeMutexKind::Recursive, "AeAsset", lock, AeMutexCond::WithCondition)
    , info(owner)
{ }

// A virtual call in a destructor reaches this class's Release and not an override, so a derived
// class must free its own resources in its own destructor.
AeAsset::~AeAsset()
{
    Release();
}

void AeAsset::Release()
{
    // The worker was started with this object as its context, so it is stopped before anything it
    // could reach is freed. The pointers are nulled after deletion because the destructor runs
    // Release again after an explicit call.
    thread.Stop();
    nested.reset();
    delete transformEffect;
    transformEffect = nullptr;
    delete cameraEffect;
    cameraEffect = nullptr;
    delete frameBuffer;
    frameBuffer = nullptr;
    textPixels.clear();
    buffer.clear();
    mutex.Lock();
    pending.clear();
    mutex.Unlock();
    uses.clear();
}

void AeAsset::Save(cJSON *array, const std::string &saveFolder) const
{
    // These kinds do not stand for one file that could be copied: a sequence, for instance, has a
    // file for each frame.
    const bool singleFile = kind != AeAssetSequence && kind != AeAssetComposition
        && kind != AeAssetCamera && kind != AeAssetCameraSecond && kind != AeAssetEmpty;
    if (!pathFromHost || path.empty() || saveFolder.empty() || !singleFile) {
        AeAssetEntry::Write(*this, array, path, absolute);
        return;
    }
    // The copy keeps the extension: the kind is read from it when the template loads.
    const size_t slash = path.find_last_of("/\\");
    // A dot counts only after the last separator: "/u/me.jpg" gives ".jpg", while "/u.x/me" gives
    // no extension. With the id "pic1" the first is saved as "host_pic1.jpg".
    const size_t dot = path.find_last_of('.');
    const std::string extension
        = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(dot)
                                                                                  : std::string();
    const std::string copyName = "host_" + id + extension;
    const std::string source = MediaPath();
    // The id becomes part of a file name, so a separator in it is refused before anything is
    // written. The folder and name are joined as they are, so saveFolder must end with a
    // separator.
    if (isTemplateRelativePathSafe(copyName) && copyName.find_first_of("/\\") == std::string::npos
        && copyFile(source, saveFolder + copyName)) {
        AeAssetEntry::Write(*this, array, copyName, false);
        return;
    }
    outputLog("asset %s: %.200s not copied beside the saved template, it will not load back\n",
              id.c_str(), source.c_str());
    AeAssetEntry::Write(*this, array, path, absolute);
}

bool AeAsset::Load(const cJSON *entry, std::vector<AssetReplacement> &replacements,
                   const std::string &lastNewId)
{
    if (entry == nullptr) {
        return false;
    }
    const bool wantsAudio = AeAssetEntry::Read(*this, entry);
    if (!pathFromHost && !path.empty()) {
        // A sequence has no single file, so its frame 000 stands for all: path "img/", prefix "a_"
        // and extension "png" give "img/a_000.png".
        const std::string probe
            = kind == AeAssetSequence ? path + prefix + "000." + extension : path;
        if (absolute) {
            outputLog("asset %s: absolute path refused in a template: %.200s\n", id.c_str(),
                      path.c_str());
        } else if (info != nullptr) {
            resolveTemplatePath(info->root, probe);
        }
    }
    // Must follow Read, because the worker's name is built from the path.
    SetAudio(wantsAudio);

    bool replaced = false;
    const cJSON *layers = cJSON_GetObjectItem(entry, "layers");
    if (layers != nullptr) {
        LoadNested(layers, replacements, lastNewId, replaced);
    }
    ApplyTargetScale();
    return replaced;
}

void AeAsset::LoadNested(const cJSON *layers, std::vector<AssetReplacement> &replacements,
                         const std::string &lastNewId, bool &replaced)
{
    if (info == nullptr) {
        return;
    }
    // The nested timeline is given the root timeline, not a new root of its own. The replacements
    // are completed before LoadLayers, which receives the list.
    nested = std::make_unique<AeTimeline>(info->rootTimeline);
    if (!lastNewId.empty()) {
        info->AssignRandomPictures(replacements, lastNewId);
    }
    if (info->type == 1) {
        info->FillPictureSlots(replacements);
    }
    replaced = nested->LoadLayers(layers, replacements, info);
    // Set last, so it overrides the kind Read chose from the path or the sequence count.
    kind = AeAssetComposition;
}

void AeAsset::ApplyTargetScale()
{
    if (info == nullptr || info->type != 8 || designWidth == 0 || designHeight == 0
        || (info->targetWidth == designWidth && info->targetHeight == designHeight)) {
        return;
    }
    // The smaller ratio keeps the proportions and fits both sides. Design 720x1280 with target
    // 360x960 gives 0.5 and 0.75, so s is 0.5: the design becomes 360x640, font size 24 becomes
    // 12, and letter space 3 becomes 1, since the casts drop the fraction.
    const float s
        = std::min(static_cast<float>(info->targetWidth) / static_cast<float>(designWidth),
                   static_cast<float>(info->targetHeight) / static_cast<float>(designHeight));
    width = static_cast<int>(static_cast<float>(width) * s);
    designWidth = static_cast<int>(static_cast<float>(designWidth) * s);
    height = static_cast<int>(static_cast<float>(height) * s);
    designHeight = static_cast<int>(static_cast<float>(designHeight) * s);
    fontSize = static_cast<int>(static_cast<float>(fontSize) * s);
    letterSpace = static_cast<int>(static_cast<float>(letterSpace) * s);
}

std::string AeAsset::MediaPath() const
{
    return assetFilePath(info != nullptr ? info->root : std::string(), path, absolute,
                         pathFromHost);
}

std::string AeAsset::SequenceFramePath(int index) const
{
    char number[16];
    // Pads to three digits but does not cut longer numbers: 7 gives "007." and 1000 gives "1000.".
    // The dot is included here, so extension must come without one.
    std::snprintf(number, sizeof number, "%03d.", index);
    return assetFilePath(info != nullptr ? info->root : std::string(),
                         path + prefix + number + extension, absolute, pathFromHost);
}

std::string AeAsset::ResolveFontPath(const std::string &fontFile) const
{
    if (info == nullptr) {
        return fontFile;
    }
    if (!info->fontFolder.empty() && fileExists((info->fontFolder + fontFile).c_str())) {
        return info->fontFolder + fontFile;
    }
    if (!isTemplatePathSafe(info->root, fontFile)) {
        outputLog("asset %s: font path refused, it leaves the template folder or is too long: "
                  "%.200s\n",
                  id.c_str(), fontFile.c_str());
        return std::string();
    }
    // Unlike the font folder's file, this one is not tested for existence, so a caller must still
    // expect opening it to fail.
    return info->root + fontFile;
}

void AeAsset::SetPath(const std::string &newPath, bool isAbsolute, int newKind, bool startAudio)
{
    path = newPath;
    absolute = isAbsolute;
    pathFromHost = true;
    // A kind of 0 asks for it to be derived from the file name.
    kind = newKind != 0 ? newKind : assetKindFromPath(newPath);
    changed = true;
    if (startAudio && (kind == AeAssetVideo || kind == AeAssetAudio || kind == AeAssetGif)) {
        SetAudio(true);
    }
}

void AeAsset::SetAudio(bool enabled)
{
    audio = enabled;
    // Switching audio off only clears the flag; a running worker stays until Release. The
    // IsStarted test keeps a repeated call from starting a second one.
    if (!enabled || thread.IsStarted()) {
        return;
    }
    const std::string name = path + " Thread";
    thread.Start(name.c_str(), this, &assetThreadHandler, nullptr, nullptr, 0);
    if (info != nullptr) {
        info->hasAudio = 1;
    }
}

void AeAsset::SetKind(int newKind)
{
    if (kind != newKind) {
        kind = newKind;
        changed = true;
    }
}

void AeAsset::SetClipRange(int startMs, int endMs)
{
    clipStart = startMs;
    clipEnd = endMs;
}

bool AeAsset::EnterNested(const char *what) const
{
    if (!nested) {
        return false;
    }
    // Stops endless recursion when a composition's layers lead back to itself: the outer call has
    // set the flag, so the inner one gets false. A caller that got true must clear m_walking when
    // its walk ends, or later walks are refused.
    if (m_walking) {
        outputLog("asset %s: composition contains itself, %s stops here\n", id.c_str(), what);
        return false;
    }
    m_walking = true;
    return true;
}

std::vector<AeAssetUse> AeAsset::GetAssetUses() const
{
    if (!EnterNested("asset uses")) {
        return {};
    }
    std::vector<AeAssetUse> result = nested->GetAssetUses();
    m_walking = false;
    return result;
}

void AeAsset::AdjustDuration(int frames, int atFrame)
{
    if (!EnterNested("duration change")) {
        return;
    }
    nested->AdjustDuration(frames, atFrame);
    m_walking = false;
}

// Null without an info or a root timeline, so callers must be ready to work without a pool.
FrameBufferPool *AeAsset::RootPool() const
{
    if (info == nullptr || info->rootTimeline == nullptr) {
        return nullptr;
    }
    return info->rootTimeline->GetFramePool();
}

} // namespace AE_TL
