/*
 * Manages a timeline's record and its access to the shared frame buffer pool. Nested timelines
 * follow m_root up to the one without a root, which creates the global state on first request.
 * EnsureInfo creates the record on demand, and LoadBeats relies on it before refilling the beat
 * lists.
 */
#include "timeline/AeTimeline.h"

#include "engine/AeEffectInterface.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGlobalState.h"
#include "engine/FrameBufferPool.h"
#include "timeline/AeAssetKind.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeBeatFile.h"
#include "timeline/AeCamera.h"
#include "timeline/AeLayer.h"
#include "timeline/AeLayerTL.h"

#include <new>

namespace AE_TL {

AeTimeline::AeTimeline(AeTimeline *root)
    : m_isTopLevel(root == nullptr)
    , m_creationArg(root != nullptr ? root->m_creationArg : 0)
    , m_root(root)
{ }

// A plain top-level timeline drops any root passed in and so uses its own pool; an extra one keeps
// the root and shares.
AeTimeline::AeTimeline(bool isTopLevel, bool isExtra, AeTimeline *root, int creationArg)
    : m_isTopLevel(isTopLevel)
    , m_isExtra(isExtra)
    , m_creationArg(creationArg)
    , m_root(isTopLevel && !isExtra ? nullptr : root)
{ }

AeTimeline::~AeTimeline()
{
    ClearOwned();
}

bool AeTimeline::EnsureInfo()
{
    if (m_info) {
        return true;
    }
    // The nothrow form turns a failed allocation into a false result instead of an exception.
    m_info.reset(new (std::nothrow) AeTimelineInfo);
    if (!m_info) {
        return false;
    }
    m_info->owner = this;
    m_info->rootTimeline = Root();
    return true;
}

FrameBufferPool *AeTimeline::GetFramePool()
{
    if (m_root != nullptr) {
        return m_root->GetFramePool();
    }
    if (!m_globalState) {
        m_globalState = std::make_unique<AeGlobalState>();
    }
    return m_globalState->GetFramePool();
}

void AeTimeline::SaveLayers(cJSON *object) const
{
    cJSON *array = cJSON_CreateArray();
    if (array == nullptr) {
        return;
    }
    for (const AeLayer *layer : m_layers) {
        layer->ToJson(array);
    }
    // The array is attached even when there are no layers.
    cJSON_AddItemToObject(object, "layers", array);
}

void AeTimeline::LoadBeats(const std::string &musicOverride)
{
    if (!EnsureInfo()) {
        return;
    }
    // Cleared before the early returns, so a music override or an unresolved path leaves no beats
    // from the previous file.
    m_info->beatTimes.clear();
    m_info->beatValues.clear();
    m_info->beatFlags.clear();
    m_info->beatHeader = 0;
    if (m_info->beatFile.empty() || !musicOverride.empty()) {
        return;
    }
    const std::string file = resolveTemplatePath(m_info->root, m_info->beatFile);
    if (file.empty()) {
        return;
    }
    AeBeats beats = readBeatFile(file);
    m_info->beatHeader = beats.header;
    m_info->beatTimes = std::move(beats.times);
    m_info->beatValues = std::move(beats.values);
    m_info->beatFlags = std::move(beats.strong);
}

std::vector<AeAssetUse> AeTimeline::GetAssetUses() const
{
    return mergeAssetUses(m_layers);
}

} // namespace AE_TL
