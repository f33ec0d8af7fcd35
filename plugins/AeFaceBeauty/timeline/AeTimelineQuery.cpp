// What the host asks a timeline: flags, layer values, exported properties and look-ups.
#include "engine/AeMutexLock.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeEffect.h"
#include "timeline/AeLayer.h"
#include "timeline/AeTimeline.h"
#include "timeline/AeTimelineEditParts.h"

#include <cstring>

namespace AE_TL {

namespace {

// Answers questions about a timeline by searching its layers and exported effects, without
// drawing. Layers are found by asset id, and exported properties by one running number that
// GetPropCount and GetProperty must count in the same way. The flag queries also gather from
// sub-timelines, under the lock that the renderer holds while it draws its extra passes. A look-up
// that finds nothing returns a neutral value or leaves the caller's record as it was.
AeLayer *firstWithId(const std::vector<AeLayer *> &layers, const char *id)
{
    if (id == nullptr) {
        return nullptr;
    }
    for (AeLayer *layer : layers) {
        if (layer->AssetId() == id) {
            return layer;
        }
    }
    return nullptr;
}

} // namespace

int AeTimeline::GetDetectFlag()
{
    if (!EnsureInfo()) {
        return 0;
    }
    // Starts from this timeline's own flags and adds those of the sticker and music templates; a
    // sub-timeline that is absent or has no info adds nothing.
    int flags = m_info->detectFlags;
    AeMutexLock lock(m_timelineLock.get());
    for (SubTimeline which : { SubTimeline::Sticker, SubTimeline::Music }) {
        const AeTimeline *sub = GetSubTimeline(which);
        if (sub != nullptr && sub->Info() != nullptr) {
            flags |= sub->Info()->detectFlags;
        }
    }
    return flags;
}

int AeTimeline::GetTriggerFlag()
{
    // Unlike GetDetectFlag this does not call EnsureInfo: a timeline without info counts as 0, and
    // the sticker template is still asked.
    int flags = m_info ? m_info->trigger : 0;
    AeMutexLock lock(m_timelineLock.get());
    const AeTimeline *sticker = GetSubTimeline(SubTimeline::Sticker);
    if (sticker != nullptr && sticker->Info() != nullptr) {
        flags |= sticker->Info()->trigger;
    }
    return flags;
}

bool AeTimeline::GetLayerEffectEnable(const char *id, int index, bool &enable) const
{
    const AeLayer *layer = firstWithId(m_layers, id);
    // With no matching layer the answer is false and enable keeps the caller's value.
    return layer != nullptr && layer->GetEffectEnable(index, enable);
}

// Fills the record only when kind and record.type belong together: 0 with an integer, 1 with type
// 16, 2 with type 17, 3 with text. For another pairing, an unknown id or missing info the record
// stays as it was.
void AeTimeline::GetLayerProperty(const char *id, int kind, AePropData &record) const
{
    const AeLayer *layer = firstWithId(m_layers, id);
    if (layer == nullptr || !m_info) {
        return;
    }
    // Handled before the null test below because the layer gets the record itself here, while the
    // other kinds copy bytes into a buffer that record.value must already point to.
    if (kind == 3 && record.type == AePropText) {
        layer->GetEffectPropData(kGuidLookupTable, 1, record);
        return;
    }
    if (record.value == nullptr) {
        return;
    }
    const float frame = m_info->frameDuration;
    if (kind == 0 && record.type == AePropInt) {
        const int32_t vl = layer->Volume();
        std::memcpy(record.value, &vl, 4);
    } else if (kind == 1 && record.type == 16) {
        // Frames are turned into times: frame 50 with a frame duration of 40 gives 2000. The
        // offset is negated, and the caller's buffer must have room for three 64-bit values.
        const int64_t times[3] = {
            static_cast<int64_t>(static_cast<float>(layer->StartFrame()) * frame),
            static_cast<int64_t>(static_cast<float>(layer->EndFrame()) * frame),
            static_cast<int64_t>(static_cast<float>(-layer->Offset()) * frame),
        };
        std::memcpy(record.value, times, sizeof times);
    } else if (kind == 2 && record.type == 17) {
        AeLayerTransform transform {};
        layer->GetTransformInfo(transform);
        std::memcpy(record.value, &transform, sizeof transform);
    }
}

int AeTimeline::GetOutputTexFromLayer(const char *id) const
{
    if (id == nullptr) {
        return -1;
    }
    // Searches from the back, so of several layers with the same asset id the last one answers,
    // whereas firstWithId takes the first.
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it) {
        if ((*it)->AssetId() == id) {
            return (*it)->GetLastTexture();
        }
    }
    return -1;
}

int AeTimeline::GetPropCount() const
{
    int count = 0;
    for (const AeEffect *effect : m_exported) {
        count += effect->GetStaticPropCount();
    }
    return count;
}

// Maps a running number to an effect and its own index: with two effects of 2 and 3 properties,
// index 3 is property 1 of the second. An index out of range leaves out untouched.
void AeTimeline::GetProperty(int index, AePropData &out) const
{
    int first = 0;
    for (const AeEffect *effect : m_exported) {
        const int count = effect->GetStaticPropCount();
        if (index >= first && index < first + count) {
            effect->GetStaticProp(index - first, out);
            return;
        }
        first += count;
    }
}

float AeTimeline::GetFilterRatio() const
{
    // The last lookup-table effect has the first say. One whose property 0 is not a float with a
    // value is passed over for an earlier one, and 0 is the answer when none has it.
    for (auto it = m_exported.rbegin(); it != m_exported.rend(); ++it) {
        if ((*it)->GetEffectId() != kGuidLookupTable) {
            continue;
        }
        AePropData record { false, 0, 0, nullptr };
        (*it)->GetStaticProp(0, record);
        if (record.type == AePropFloat && record.value != nullptr) {
            float ratio = 0.0f;
            std::memcpy(&ratio, record.value, 4);
            return ratio;
        }
    }
    return 0.0f;
}

AeEffect *AeTimeline::FindEffectById(const std::vector<AeEffect *> &effects, const std::string &id)
{
    // Null entries are allowed in this list and skipped; the first effect with the id wins.
    for (AeEffect *effect : effects) {
        if (effect != nullptr && effect->GetEffectId() == id) {
            return effect;
        }
    }
    return nullptr;
}

AeLayer *AeTimeline::FindLayerByKey(int key) const
{
    for (AeLayer *layer : m_layers) {
        if (layer->Id() == key) {
            return layer;
        }
    }
    return nullptr;
}

bool AeTimeline::HasAsset(const std::string &id) const
{
    return m_info && m_info->assets->FindAsset(id) != nullptr;
}

bool AeTimeline::AnyLayerNeedsFace() const
{
    for (const AeLayer *layer : m_layers) {
        if (layer->NeedsFaceInfo()) {
            return true;
        }
    }
    return false;
}

} // namespace AE_TL
