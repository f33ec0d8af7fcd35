// Building and changing a timeline directly: media layers, the watermark, empty and dummy
// templates, inserted time and removed layers.
#include "effects/AeEffectGuids.h"
#include "engine/AeGLUtils.h"
#include "engine/AeLog.h"
#include "engine/AeMutexTryLock.h"
#include "engine/FrameBufferPool.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeCamera.h"
#include "timeline/AeEffect.h"
#include "timeline/AeEffectTL.h"
#include "timeline/AeLayer.h"
#include "timeline/AeTimeline.h"
#include "timeline/AeTimelineEditParts.h"

#include <algorithm>
#include <cstring>

namespace AE_TL {

namespace {

constexpr int kAudioLockAttempts = 3;

// Callback for the audio try-lock in RemoveLayer. userData must be the asset manager; RemoveLayer
// passes the callback only when one exists, so the cast never meets null.
void wakeAssetWaiters(void *userData)
{
    static_cast<AeAssetMgr *>(userData)->WakeAll();
}

} // namespace

// Builds a layer and its media asset under one new id and returns that id, or an empty string on
// failure. The layer and the optional lookup effect are both created before an asset or layer is
// registered, so the early returns leave the layer list and timeline length as they were. Times
// are in milliseconds, and a negative index inserts at the front.
std::string AeTimeline::AddLayer(int index, const char *filePath, int type, int64_t start,
                                 int64_t end, int64_t offset, int resizeType, bool decodeAudio,
                                 bool imageFilter, bool hide, int hostValue)
{
    if (!m_info || filePath == nullptr) {
        return std::string();
    }
    AeTimelineInfo *info = m_info.get();
    std::unique_ptr<AeLayer> layer(AeLayer::Create(info));
    if (!layer) {
        return std::string();
    }
    // Truncates to whole frames: at 40 ms per frame, 1010 ms gives 25.25 and so frame 25.
    const int in = static_cast<int>(static_cast<float>(start) / info->frameDuration);
    const int out = static_cast<int>(static_cast<float>(end) / info->frameDuration);
    layer->SetTimes(in, out, 0);
    layer->SetHide(hide);
    if (type == AeAssetAudio) {
        layer->SetKeepPrepared(true);
    }
    const std::string id = info->assets->NewId(type, false);
    layer->SetAssetId(id);
    // Audio media always counts as audio; video does so only when the caller asks for its sound to
    // be decoded.
    const bool audio = type == AeAssetAudio || (type == AeAssetVideo && decodeAudio);
    const bool filter = imageFilter
        && (type == AeAssetPicture || type == AeAssetVideo || type == AeAssetSequence);
    std::unique_ptr<AeEffect> lookup;
    if (filter) {
        lookup.reset(AeEffect::CreateFromGuid(kGuidLookupTable, 1));
        if (!lookup) {
            return std::string();
        }
    }
    auto asset = std::make_unique<AeAsset>(info);
    asset->SetKind(type);
    // A negative offset means no clip range is set on the asset.
    if (offset >= 0) {
        asset->SetClipRange(static_cast<int>(offset), static_cast<int>(end + offset));
    }
    asset->SetHostValue(hostValue);
    asset->SetId(id);
    asset->SetPath(filePath, true, type, false);
    asset->SetAudio(audio);
    asset->fitMode = resizeType;
    info->assets->SetSingleTexture(m_creationArg);
    asset->SetSingleTexture(m_creationArg);
    // The manager takes ownership here, so the asset has to be fully set up before this line.
    info->assets->AddAsset(asset.release());
    if (lookup) {
        // The filter needs a second picture asset for its table. The effect refers to it only by
        // id, through the text key frame set below.
        auto table = std::make_unique<AeAsset>(info);
        table->SetId(info->assets->NewId(AeAssetPicture, true));
        table->SetKind(AeAssetPicture);
        table->width = table->height = 512;
        table->SetSingleTexture(m_creationArg);
        // Copied first, because the key frame still needs the id after the asset has been handed
        // over.
        const std::string tableId = table->id;
        info->assets->AddAsset(table.release());
        layer->InsertEffect(0, lookup.release());
        setTextKeyFrame(*layer, kGuidLookupTable, 1, tableId);
    }
    // The timeline only ever grows here: with an end of 250, a layer ending at 300 moves it to
    // 300, while one ending at 200 leaves it alone.
    info->endFrame = std::max(info->endFrame, out);
    info->length = info->endFrame - info->startFrame;
    // The raw pointer is kept because the layer now belongs to the list but may still have to be
    // prepared.
    AeLayer *placed = layer.release();
    InsertLayerAt(static_cast<size_t>(std::max(index, 0)), placed);
    if (type == AeAssetVideo || type == AeAssetAudio) {
        placed->PrepareAsset(in, info->frameDuration);
    }
    return id;
}

// Adds the single watermark as the first layer and returns it; the list keeps ownership. Returns
// null when there is no timeline record or a watermark is already set. Pixels are read as RGBA,
// and the upload needs a current GL context. With null pixels the asset gets its size but no
// texture.
AeLayer *AeTimeline::AddWaterMark(const uint8_t *pixels, int width, int height, float x, float y,
                                  float scale, float alpha)
{
    if (!m_info || m_watermarkLayerIndex != -1) {
        return nullptr;
    }
    AeTimelineInfo *info = m_info.get();
    std::unique_ptr<AeLayer> layer(AeLayer::Create(info));
    if (!layer) {
        return nullptr;
    }
    // Position is stored relative to the centre, so 0.5, 0.5 becomes 0, 0. Scale and alpha are
    // stored as percent: 0.5 becomes 50.
    setPointKeyFrame(*layer, kGuidTransform, 0, x - 0.5f, y - 0.5f);
    setPointKeyFrame(*layer, kGuidTransform, 2, scale * 100.0f, scale * 100.0f);
    setIntKeyFrame(*layer, kGuidTransform, 4, static_cast<int>(alpha * 100.0f));
    layer->SetTimes(info->startFrame, info->endFrame, 0);
    layer->SetAssetId(kWatermarkId);
    auto asset = std::make_unique<AeAsset>(info);
    asset->SetKind(AeAssetPicture);
    asset->width = width;
    asset->height = height;
    if (pixels != nullptr) {
        GLuint texture = 0;
        createTexture(&texture);
        uploadTexture(texture, pixels, width, height, GL_RGBA, GL_RGBA);
        // Ownership of the texture goes to the asset, so it must not be deleted separately.
        asset->HoldTexture(static_cast<int>(texture), AeTextureOwner::Own);
    }
    asset->SetId(kWatermarkId);
    info->assets->AddAsset(asset.release());
    AeLayer *placed = layer.release();
    InsertLayerAt(0, placed);
    m_watermarkLayerIndex = 0;
    return placed;
}

void AeTimeline::RemoveWaterMark()
{
    if (m_watermarkLayerIndex == -1) {
        return;
    }
    // Cleared even if no layer is found below; otherwise AddWaterMark would refuse to add another
    // one.
    m_watermarkLayerIndex = -1;
    // Found by its id: whatever else sits in the list is the user's and stays.
    const auto found = std::find_if(m_layers.begin(), m_layers.end(), [](const AeLayer *layer) {
        return layer != nullptr && layer->AssetId() == kWatermarkId;
    });
    if (found == m_layers.end()) {
        return;
    }
    // Taken out of the iterator now, since erase invalidates it and the layer is still needed for
    // its cleanup.
    AeLayer *layer = *found;
    if (m_info) {
        std::unique_ptr<AeAsset> asset(m_info->assets->DetachAsset(layer->AssetId()));
        if (asset) {
            asset->ReleaseGL();
        }
    }
    m_layers.erase(found);
    layer->ReleaseGL();
    delete layer;
}

// Removes the first layer with this id together with the asset of the same id. Returns false,
// changing nothing, for a null or unknown id. GL resources are released before the objects are
// deleted, so this has to run where the GL context is current.
bool AeTimeline::RemoveLayer(const char *id)
{
    if (id == nullptr) {
        return false;
    }
    const auto found = std::find_if(m_layers.begin(), m_layers.end(),
                                    [id](const AeLayer *layer) { return layer->AssetId() == id; });
    if (found == m_layers.end()) {
        return false;
    }
    // Without a record there is no asset to detach, but the layer itself is still removed.
    AeAssetMgr *assets = m_info ? m_info->assets.get() : nullptr;
    if (assets != nullptr) {
        assets->WakeAll();
    }
    // After three tries the layer goes without the lock: audio work only reads assets under
    // it and has been woken.
    AeMutexTryLock lock(&m_audioLock, assets != nullptr ? &wakeAssetWaiters : nullptr, assets,
                        kAudioLockAttempts);
    if (assets != nullptr) {
        std::unique_ptr<AeAsset> asset(assets->DetachAsset(id));
        if (asset) {
            asset->ReleaseGL();
            asset->Release();
        }
    }
    AeLayer *layer = *found;
    const std::vector<AeEffect *> &chain = layer->Effects();
    if (std::find(chain.begin(), chain.end(), m_cameraEffect) != chain.end()) {
        DropCameraEffect(); // it sits in this layer's chain, which the layer would delete
    }
    // Removing the watermark layer by its id ends the watermark: the index would otherwise
    // name the layer after it, which the render loop would then draw over everything.
    if (found - m_layers.begin() == m_watermarkLayerIndex) {
        m_watermarkLayerIndex = -1;
    }
    // Erased before the delete so that the list never holds a pointer to a destroyed layer.
    m_layers.erase(found);
    layer->ReleaseGL();
    delete layer;
    return true;
}

// Inserts frames at atFrame. With 30 frames at frame 100, a layer from 50 to 200 is stretched at
// its own frame 50, one starting at 120 is moved by 30, and one ending at 99 stays as it is. The
// record's end and length change whatever layer range is given.
void AeTimeline::AdjustDuration(int frames, int atFrame, AeTimelineInfo *fallback, int first,
                                int last)
{
    if (m_info) {
        m_info->endFrame += frames;
        m_info->length += frames;
    }
    if (m_layers.empty()) {
        return;
    }
    const int lastLayer = static_cast<int>(m_layers.size()) - 1;
    // A last of -1, or one beyond the list, means up to the final layer.
    const int to = (last == -1 || last > lastLayer) ? lastLayer : last;
    (void)fallback; // the layers stretch their effects by frame, no frame length needed
    for (int i = std::max(first, 0); i <= to; ++i) {
        AeLayer *layer = m_layers[static_cast<size_t>(i)];
        // A layer ending exactly at atFrame is stretched; one starting exactly there is moved as a
        // whole.
        if (layer->StartFrame() < atFrame && layer->EndFrame() >= atFrame) {
            layer->AdjustDuration(frames, atFrame - layer->StartFrame());
        } else if (layer->StartFrame() >= atFrame) {
            layer->MoveBy(frames);
        }
    }
}

// Common start of both template builders. Clear comes first, so the fields set below belong to the
// fresh state. The callers add the frame range and rate themselves.
bool AeTimeline::PrepareBlankTemplate(int width, int height)
{
    Clear();
    if (!EnsureInfo()) {
        return false;
    }
    // Made once and then reused by later templates. Being recursive, it can be taken again by the
    // thread that already holds it.
    if (IsTopLevel() && !m_timelineLock) {
        m_timelineLock = std::make_unique<AeMutex>(AeMutexKind::Recursive, "AeTimeline");
    }
    m_info->owner = this;
    m_info->rootTimeline = Root();
    m_info->SetOutputSize(width, height);
    return true;
}

// Starts with an empty frame range, which AddLayer then extends. A rate of zero or less is ignored
// by SetFrameRate, leaving the record's current rate.
bool AeTimeline::CreateEmptyTemplate(int width, int height, int rate)
{
    if (!PrepareBlankTemplate(width, height)) {
        return false;
    }
    m_info->startFrame = 0;
    m_info->endFrame = 0;
    m_info->SetFrameRate(rate);
    return true;
}

// Builds a fixed template with one camera or video layer that carries a lookup effect, and exports
// that effect. If the layer or effect can't be created it returns false before adding either, and
// the blank template remains.
bool AeTimeline::LoadDummyTemplate(int width, int height, bool camera)
{
    if (!PrepareBlankTemplate(width, height)) {
        return false;
    }
    AeTimelineInfo *info = m_info.get();
    info->startFrame = 0;
    info->endFrame = 299;
    info->length = 299;
    info->SetFrameRate(30);
    std::unique_ptr<AeLayer> layer(AeLayer::Create(info));
    std::unique_ptr<AeEffect> lookup(AeEffect::CreateFromGuid(kGuidLookupTable, 1));
    if (!layer || !lookup) {
        outputLog("dummy template not built: %s missing\n", layer ? "LOOKUP" : "TRANSFORM");
        return false;
    }
    const char *id = camera ? "cam_00" : "vid_00";
    // The camera layer runs far past the timeline's end, which stays at frame 299 in both cases.
    layer->SetTimes(0, camera ? 2000000 : 299, 0);
    layer->SetAssetId(id);
    auto media = std::make_unique<AeAsset>(info);
    media->SetKind(camera ? AeAssetCamera : AeAssetVideo);
    media->width = width;
    media->height = height;
    media->SetId(id);
    if (!camera) {
        media->SetAudio(true);
        layer->SetVolume(100);
    }
    info->assets->AddAsset(media.release());
    auto table = std::make_unique<AeAsset>(info);
    table->SetKind(AeAssetPicture);
    table->width = table->height = 512;
    // Has to match the text key frame set below, which is how the effect names its table.
    table->SetId("eff_00");
    info->assets->AddAsset(table.release());
    // The layer takes over the effect, and this pointer is only borrowed for the export calls. The
    // exported entry therefore must not outlive the layer.
    AeEffect *effect = lookup.release();
    layer->InsertEffect(0, effect);
    setTextKeyFrame(*layer, kGuidLookupTable, 1, "eff_00");
    InsertLayerAt(0, layer.release());
    effect->MarkExported();
    AddExportedEffect(effect);
    return true;
}

// Goes through the root's pool, so a nested timeline returns buffers to the same place. Negative
// ids are ignored before the cast could turn them into large unsigned names.
void AeTimeline::FreeFboByTexId(int texture)
{
    if (texture >= 0) {
        Root()->GetFramePool()->ReleaseByTexture(static_cast<GLuint>(texture));
    }
}

} // namespace AE_TL
