/*
 * Keeps a timeline's assets in a map by id and forwards requests by id to the asset found.
 * LoadAssets fills the map from the template and returns the old and new ids of what it renamed,
 * so that references elsewhere can follow. The map owns its assets until DetachAsset hands one
 * out. Two pieces of state are shared with the assets' own GL code: the count of picture textures,
 * which limits how many are created, and the dirty flag, which tells ReleaseFrameTextures that a
 * per-frame texture may be waiting to go back to the pool.
 */
#include "timeline/AeAssetMgr.h"

#include "engine/AeUtils.h"
#include "engine/FrameBufferPool.h"
#include "timeline/AeTimeline.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace AE_TL {

namespace {

// forEffect matters only for kinds without a prefix of their own, such as pictures.
const char *idPrefix(int kind, bool forEffect)
{
    switch (kind) {
    case AeAssetVideo:
        return "vid_";
    case AeAssetAudio:
        return "aud_";
    case AeAssetSequence:
        return "seq_";
    case AeAssetComposition:
        return "tl_";
    case AeAssetText:
        return "tex_";
    case AeAssetGif:
        return "gif_";
    default:
        return forEffect ? "eff_" : "pic_";
    }
}

// Frame count times frame length; a product that is not a number or does not fit is held
// at the ends rather than converted.
int64_t seekPosition(int64_t count, float factor)
{
    const float product = static_cast<float>(count) * factor;
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // at 0 along with negative products.
    if (!(product > 0.0f)) {
        return 0;
    }
    // The largest int64 rounds up to 2^63 as a float, which no longer fits. The test below is
    // therefore >=, since converting 2^63 itself would be undefined.
    constexpr float kLimit = static_cast<float>(std::numeric_limits<int64_t>::max());
    if (product >= kLimit) {
        return std::numeric_limits<int64_t>::max();
    }
    return static_cast<int64_t>(product);
}

} // namespace

AeAssetMgr::AeAssetMgr(AeTimelineInfo *info)
    : m_info(info)
{ }

AeAssetMgr::~AeAssetMgr()
{
    Clear();
}

// The count is zeroed after the map is emptied, so it starts from 0 whatever the assets'
// destruction did to it. The single-texture mode is kept for the next load.
void AeAssetMgr::Clear()
{
    m_assets.clear();
    m_pictureTextures = 0;
    m_preloaded = false;
    m_framesDirty = false;
}

void AeAssetMgr::ReleaseGL()
{
    for (auto &entry : m_assets) {
        entry.second->ReleaseGL();
    }
}

// Walks the array in template order, because each asset's Load is given the replacements made so
// far and user pictures are dealt out to the slots one after another. A missing or non-array
// "assets" gives an empty list and leaves the map as it was.
AssetReplacements AeAssetMgr::LoadAssets(const cJSON *templateFile, const char *userPictures,
                                         const AeClipInfo *clips)
{
    AssetReplacements replacements;
    const cJSON *assets
        = templateFile != nullptr ? cJSON_GetObjectItem(templateFile, "assets") : nullptr;
    if (!cJSON_IsArray(assets)) {
        return replacements;
    }
    const std::vector<std::string> pictures
        = userPictures != nullptr ? splitString(userPictures, ";") : std::vector<std::string>();
    const int templateType = m_info != nullptr ? m_info->type : 1;
    size_t next = 0;
    bool randomSeen = false;
    std::string lastNewId;
    for (const cJSON *element = assets->child; element != nullptr; element = element->next) {
        auto asset = std::make_unique<AeAsset>(m_info);
        // The last new picture id is passed on only once a random slot has been seen; before that
        // Load gets an empty string.
        const bool replaced
            = asset->Load(element, replacements, randomSeen ? lastNewId : std::string());
        if (asset->IsPictureSlot()) {
            // A random slot is not added to the map. It is recorded with an empty new id, and the
            // list goes to AssignRandomPictures after the loop, when the last picture id is known.
            if (asset->randomPicture) {
                randomSeen = true;
                replacements.push_back({ asset->id, std::string() });
                continue;
            }
            // With "a.jpg;b.jpg" and three slots in an empty map, the first two become pic_00 and
            // pic_01. The third is dropped, unless the template type is 5.
            if (next < pictures.size()) {
                const std::string newId = NewId(AeAssetPicture, false);
                replacements.push_back({ asset->id, newId });
                asset->SetId(newId);
                // clips is indexed in step with the pictures and carries no length, so the caller
                // must supply a record for each picture path.
                if (clips != nullptr) {
                    const AeClipInfo &clip = clips[next];
                    asset->SetClipRange(clip.start, clip.end);
                    asset->SetPath(pictures[next], true, clip.kind, clip.audio != 0);
                } else {
                    asset->SetPath(pictures[next], true, 0, false);
                }
                lastNewId = newId;
                // Reached when the pictures have run out or none were given. With none given the
                // slot stays as the template wrote it.
                ++next;
            } else if (!pictures.empty() && templateType != 5) {
                continue;
            }
        } else if (replaced && templateType == 0) {
            // A fresh "tl_" id is recorded as well, so assets later in the array that refer to
            // this one are loaded with the new name.
            const std::string newId = NewId(AeAssetComposition, false);
            replacements.push_back({ asset->id, newId });
            asset->SetId(newId);
        }
        asset->SetSingleTexture(m_singleTexture);
        // Ownership passes to AddAsset, so the pointer must not be used after this call.
        AddAsset(asset.release());
    }
    if (randomSeen && m_info != nullptr) {
        m_info->AssignRandomPictures(replacements, lastNewId);
    }
    return replacements;
}

// Assets are written in the map's order, sorted by id, not in the order the template listed them.
// The array belongs to templateFile once it is added.
void AeAssetMgr::SaveAssets(cJSON *templateFile, const std::string &saveFolder) const
{
    cJSON *array = cJSON_CreateArray();
    if (array == nullptr) {
        return;
    }
    for (const auto &entry : m_assets) {
        entry.second->Save(array, saveFolder);
    }
    cJSON_AddItemToObject(templateFile, "assets", array);
}

// Picks the lowest free number: with pic_00 and pic_02 present it answers pic_01, and after pic_99
// comes pic_100. Nothing is reserved, so a second call before AddAsset returns the same id.
std::string AeAssetMgr::NewId(int kind, bool forEffect) const
{
    const char *prefix = idPrefix(kind, forEffect);
    for (int number = 0;; ++number) {
        char id[32];
        std::snprintf(id, sizeof id, "%s%02d", prefix, number);
        if (m_assets.find(id) == m_assets.end()) {
            return id;
        }
    }
}

void AeAssetMgr::AddAsset(AeAsset *asset)
{
    if (asset == nullptr) {
        return;
    }
    // Takes ownership before the duplicate test, so the early return destroys the newcomer and the
    // asset already stored stays.
    std::unique_ptr<AeAsset> owned(asset);
    const std::string id = asset->id;
    if (m_assets.find(id) != m_assets.end()) {
        return;
    }
    m_assets.emplace(id, std::move(owned));
}

AeAsset *AeAssetMgr::FindAsset(const std::string &id) const
{
    const auto found = m_assets.find(id);
    return found != m_assets.end() ? found->second.get() : nullptr;
}

// The caller owns the result and must delete it; its GL objects are still held.
AeAsset *AeAssetMgr::DetachAsset(const std::string &id)
{
    const auto found = m_assets.find(id);
    if (found == m_assets.end()) {
        return nullptr;
    }
    AeAsset *asset = found->second.release();
    m_assets.erase(found);
    return asset;
}

// Deletes GL objects, so it has to run where the GL context is current.
void AeAssetMgr::RemoveAsset(const std::string &id)
{
    std::unique_ptr<AeAsset> asset(DetachAsset(id));
    if (asset) {
        asset->ReleaseGL();
    }
}

int AeAssetMgr::GetTexture(const std::string &id, int localFrame, AeAssetFrame &out,
                           int timelineFrame, bool forceAllFrames)
{
    AeAsset *asset = FindAsset(id);
    if (asset == nullptr) {
        return -1;
    }
    return asset->GetTexture(localFrame, timelineFrame, forceAllFrames, out);
}

// Answers the font size. For an unknown id that is 0, and width and height are left as the caller
// set them.
int AeAssetMgr::GetAssetInfo(const std::string &id, int &width, int &height) const
{
    const AeAsset *asset = FindAsset(id);
    if (asset == nullptr) {
        return 0;
    }
    width = asset->width;
    height = asset->height;
    return asset->fontSize;
}

std::string AeAssetMgr::GetAssetPath(const std::string &id) const
{
    const AeAsset *asset = FindAsset(id);
    return asset != nullptr ? asset->path : std::string();
}

// The pointer leads into the asset's own vector and is valid until that buffer changes or the
// asset goes. byteCount is written only when a buffer is returned.
const float *AeAssetMgr::GetAssetBuffer(const std::string &id, int &byteCount) const
{
    const AeAsset *asset = FindAsset(id);
    if (asset == nullptr || asset->buffer.empty()) {
        return nullptr;
    }
    byteCount = static_cast<int>(asset->buffer.size() * sizeof(float));
    return asset->buffer.data();
}

bool AeAssetMgr::ReplaceAsset(const std::string &id, const std::string &path)
{
    AeAsset *asset = FindAsset(id);
    if (asset == nullptr) {
        return false;
    }
    asset->SetPath(path, true, 0, false);
    return true;
}

void AeAssetMgr::SetExternalTexture(const std::string &id, int texture, int width, int height,
                                    uint8_t flag)
{
    AeAsset *asset = FindAsset(id);
    if (asset == nullptr) {
        return;
    }
    // Owned by the host, so ReleaseGL forgets the name without deleting it.
    asset->HoldTexture(texture, AeTextureOwner::Host);
    asset->width = width;
    asset->height = height;
    asset->externalFlag = flag;
}

void AeAssetMgr::SetText(const std::string &id, const std::string &text, int value1, int value2)
{
    AeAsset *asset = FindAsset(id);
    if (asset == nullptr) {
        return;
    }
    std::string result = text;
    // Pairs run from, to, from, to; an odd last entry is skipped. They apply in turn, so a later
    // pair also sees what an earlier one put in.
    for (size_t i = 0; i + 1 < asset->replacePairs.size(); i += 2) {
        replaceAll(result, asset->replacePairs[i], asset->replacePairs[i + 1]);
    }
    // Compared after the replacements, so setting the same text again keeps the texture already
    // made.
    if (result != asset->text) {
        asset->text = result;
        asset->textChanged = true;
    }
    asset->textValue1 = value1;
    asset->textValue2 = value2;
}

void AeAssetMgr::SetRotation(const std::string &id, int quarterTurns)
{
    AeAsset *asset = FindAsset(id);
    if (asset != nullptr) {
        asset->quarterTurns = quarterTurns;
    }
}

// Keeps one range per asset, the span of all its uses: 10 to 20 and then 50 to 60 become 10 to 60,
// so frame 30 counts as in use. TakeOverPictureTexture reads this range to find idle textures.
void AeAssetMgr::NoteUse(const std::string &id, int firstFrame, int lastFrame)
{
    AeAsset *asset = FindAsset(id);
    if (asset == nullptr) {
        return;
    }
    if (asset->uses.empty()) {
        asset->uses.push_back({ id, firstFrame, lastFrame, nullptr });
        return;
    }
    AeAssetUse &use = asset->uses.front();
    use.firstFrame = std::min(use.firstFrame, firstFrame);
    use.lastFrame = std::max(use.lastFrame, lastFrame);
}

void AeAssetMgr::Seek(const std::string &id, int64_t count, float factor)
{
    AeAsset *asset = FindAsset(id);
    if (asset == nullptr) {
        return;
    }
    const int64_t position = seekPosition(count, factor);
    if (asset->kind == AeAssetSil) {
        // Position and progress change together under the lock, and the signal wakes a thread
        // waiting on it to take up the new position.
        asset->mutex.Lock();
        asset->position = position;
        asset->progress = 0;
        asset->mutex.Signal();
        asset->mutex.Unlock();
    } else if (asset->kind == AeAssetComposition && asset->nested) {
        asset->nested->Seek(position, m_info);
    }
}

// Unlike Seek it does nothing when the position is unchanged, leaves progress alone, also moves
// assets with audio and does not reach into nested compositions.
void AeAssetMgr::SeekClip(const std::string &id, int64_t count, float factor)
{
    AeAsset *asset = FindAsset(id);
    if (asset == nullptr) {
        return;
    }
    const int64_t position = seekPosition(count, factor);
    if (asset->position == position) {
        return;
    }
    if (asset->kind == AeAssetSil) {
        asset->mutex.Lock();
        asset->position = position;
        asset->mutex.Signal();
        asset->mutex.Unlock();
    } else if (asset->audio) {
        asset->position = position;
    }
}

void AeAssetMgr::AdjustDuration(const std::string &id, int frames, int atFrame)
{
    AeAsset *asset = FindAsset(id);
    if (asset != nullptr) {
        asset->AdjustDuration(frames, atFrame);
    }
}

// Runs once until ClearPreloaded or Clear, and only when the first setting is not 0. Picture slots
// are all loaded; other assets are loaded while fewer than nine slot textures are counted.
void AeAssetMgr::Preload()
{
    if (m_info == nullptr || m_info->settings[0] == 0 || m_preloaded) {
        return;
    }
    for (auto &entry : m_assets) {
        AeAsset *asset = entry.second.get();
        if (asset->IsPictureSlot() || m_pictureTextures < 9) {
            int width = 0;
            int height = 0;
            asset->GetImageTexture(-1, true, width, height);
        }
    }
    m_preloaded = true;
}

// Gives back the textures that hold for one frame only. With their texture at -1, camera assets
// are drawn afresh at the next request.
void AeAssetMgr::ReleaseFrameTextures()
{
    if (!m_framesDirty) {
        return;
    }
    // The pool is that of the root timeline, the same one GetCameraTexture takes its targets from.
    FrameBufferPool *pool = (m_info != nullptr && m_info->rootTimeline != nullptr)
        ? m_info->rootTimeline->GetFramePool()
        : nullptr;
    for (auto &entry : m_assets) {
        AeAsset *asset = entry.second.get();
        const bool perFrame = (asset->kind == AeAssetComposition && asset->allFrames == 1)
            || asset->kind == AeAssetCamera
            || (asset->kind == AeAssetCameraSecond && m_info != nullptr && m_info->cameraFlag == 0);
        // Only a pool target goes back: a kind switched since may leave the asset holding
        // another texture until its next ReleaseGL.
        if (!perFrame || asset->textureOwner != AeTextureOwner::Pooled) {
            continue;
        }
        if (pool != nullptr) {
            pool->ReleaseByTexture(static_cast<GLuint>(asset->texture));
        }
        asset->HoldTexture(-1, AeTextureOwner::None);
    }
    m_framesDirty = false;
}

// Wakes waiting threads without changing any asset, so a waiter has to look again at its own
// condition.
void AeAssetMgr::WakeAll()
{
    for (auto &entry : m_assets) {
        entry.second->mutex.Signal();
    }
}

} // namespace AE_TL
