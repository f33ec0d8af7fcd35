/*
 * Runs one timeline layer: a frame span, an asset id and an ordered list of effects the layer
 * owns, plus a blend effect made on first use. FromJson fills the layer and ToJson writes it back,
 * while MapTime decides whether it shows at a frame, using the repeat settings in the shared
 * AeTimelineInfo. Property access finds an effect by id and a key frame by position, then moves
 * the static value as an AePropData record; the transform calls use that same path.
 */
#include "timeline/AeLayer.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeJson.h"
#include "engine/AeLog.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeEffect.h"
#include "timeline/AeKeyFrames.h"
#include "timeline/AeTimelineInfo.h"

#include <algorithm>
#include <cstring>

namespace AE_TL {

namespace {

struct BlendRow
{
    int mode;
    const char *guid;
};

const BlendRow kBlendRows[] = {
    { 2, kGuidScreenBlend },     { 3, kGuidOverlayBlend },     { 4, kGuidDarkenBlend },
    { 5, kGuidLightenBlend },    { 6, kGuidColorDodgeBlend },  { 7, kGuidColorBurnBlend },
    { 8, kGuidHardLightBlend },  { 9, kGuidSoftLightBlend },   { 10, kGuidDifferenceBlend },
    { 11, kGuidExclusionBlend }, { 12, kGuidHueBlend },        { 13, kGuidSaturationBlend },
    { 14, kGuidColorBlend },     { 15, kGuidLuminosityBlend }, { 30, kGuidExtraBlend },
};

bool inRange(int position, size_t count)
{
    return position >= 0 && static_cast<size_t>(position) < count;
}

} // namespace

// Null means no blend effect, for modes 0 and 16. Table modes get their own effect, and the rest,
// such as 1 or 20, fall back to multiply.
const char *blendEffectGuid(int blendMode)
{
    if (blendMode == 0 || blendMode == 16) {
        return nullptr;
    }
    for (const BlendRow &row : kBlendRows) {
        if (row.mode == blendMode) {
            return row.guid;
        }
    }
    return kGuidMultiplyBlend;
}

// Goes by the key frame's value type and does not compare it with value.type, so the caller must
// pass data of that type, with text ending in a zero byte. It sets the base value and leaves any
// keys in place.
void setKeyFrameFromProp(KeyFrame *keyFrame, const AePropData &value)
{
    if (keyFrame == nullptr) {
        return;
    }
    switch (keyFrame->GetValueType()) {
    case AePropInt:
        if (auto *typed = dynamic_cast<BaseKeyFrame<int> *>(keyFrame); typed && value.value) {
            int32_t v = 0;
            std::memcpy(&v, value.value, 4);
            typed->SetValue(v);
        }
        break;
    case AePropFloat:
        if (auto *typed = dynamic_cast<BaseKeyFrame<float> *>(keyFrame); typed && value.value) {
            float v = 0.0f;
            std::memcpy(&v, value.value, 4);
            typed->SetValue(v);
        }
        break;
    case AePropText:
        if (auto *typed = dynamic_cast<BaseKeyFrame<AeStringProp> *>(keyFrame);
            typed && value.value) {
            typed->SetValue({ std::string(static_cast<const char *>(value.value)) });
        }
        break;
    case AePropPoint2:
        if (auto *typed = dynamic_cast<BaseKeyFrame<AeFPointProp> *>(keyFrame);
            typed && value.value) {
            AeFPointProp v;
            std::memcpy(&v, value.value, 8);
            typed->SetValue(v);
        }
        break;
    default:
        break;
    }
}

AeLayer::AeLayer(AeTimelineInfo *info, AeTimeline *timeline)
    : m_info(info)
    , m_timeline(timeline)
{ }

AeLayer::~AeLayer()
{
    Clear();
}

// Deletes what the layer owns and just forgets the info and timeline, which it does not. Emptying
// the list and nulling the pointer leave a second call, such as the destructor's, nothing to
// delete.
void AeLayer::Clear()
{
    for (AeEffect *effect : m_effects) {
        delete effect;
    }
    m_effects.clear();
    delete m_blendEffect;
    m_blendEffect = nullptr;
    m_info = nullptr;
    m_timeline = nullptr;
}

void AeLayer::ReleaseGL()
{
    for (AeEffect *effect : m_effects) {
        if (effect != nullptr) {
            effect->ReleaseGL();
        }
    }
    if (m_blendEffect != nullptr) {
        m_blendEffect->ReleaseGL();
    }
}

bool AeLayer::IsActiveAt(int frame) const
{
    // MapTime may rewrite its argument, so it gets a copy.
    int copy = frame;
    return MapTime(copy);
}

AeLayer *AeLayer::Create(AeTimelineInfo *info)
{
    // Made first, so a failure returns null with no layer to clean up.
    AeEffect *transform = AeEffect::CreateFromGuid(kGuidTransform, 1);
    if (transform == nullptr) {
        return nullptr;
    }
    auto *layer = new AeLayer(info, nullptr);
    layer->m_effects.push_back(transform);
    return layer;
}

void AeLayer::FromJson(const cJSON *object)
{
    if (object == nullptr) {
        return;
    }
    m_id = jsonGetInt(object, "id", m_id);
    m_parent = jsonGetInt(object, "parent", m_parent);
    m_ty = jsonGetInt(object, "ty", m_ty);
    m_sf = jsonGetInt(object, "sf", m_sf);
    m_ef = jsonGetInt(object, "ef", m_ef);
    m_offset = jsonGetInt(object, "offset", m_offset);
    m_mt = jsonGetInt(object, "mt", m_mt);
    const char *aid = jsonGetString(object, "aid");
    if (aid != nullptr) {
        m_aid = aid;
    }
    m_vl = jsonGetInt(object, "vl", 0);
    m_hide = jsonGetInt(object, "hide", 0) == 1;
    m_bm = jsonGetInt(object, "bm", m_bm);
    m_repeat = jsonGetInt(object, "repeat", 0) == 1;
    m_streamed = m_vl > 0;
    m_offscreen = m_mt != 0 || NeedsBlendEffect();
    const cJSON *effects = cJSON_GetObjectItem(object, "effects");
    if (!cJSON_IsArray(effects)) {
        return;
    }
    bool faceDriven = false;
    for (const cJSON *item = effects->child; item != nullptr; item = item->next) {
        auto *effect = new AeEffect;
        // An effect that fails to load is dropped and the rest go on, so positions count loaded
        // effects, not entries of the file.
        if (!effect->FromJson(item, m_info, m_id)) {
            delete effect;
            continue;
        }
        // One effect with bit 0 in its detect flag is enough: flags 2 and 3 give 0 and 1, so
        // faceDriven ends true and m_keepPrepared false, even for a streamed layer.
        faceDriven = faceDriven || (effect->GetDetectFlag() & 1) != 0;
        m_effects.push_back(effect);
    }
    m_keepPrepared = m_streamed && !faceDriven;
}

void AeLayer::ToJson(cJSON *array) const
{
    cJSON *object = cJSON_CreateObject();
    if (object == nullptr) {
        return;
    }
    cJSON_AddNumberToObject(object, "id", m_id);
    cJSON_AddNumberToObject(object, "parent", m_parent);
    cJSON_AddNumberToObject(object, "ty", m_ty);
    cJSON_AddNumberToObject(object, "sf", m_sf);
    cJSON_AddNumberToObject(object, "ef", m_ef);
    cJSON_AddNumberToObject(object, "offset", m_offset);
    cJSON_AddStringToObject(object, "aid", m_aid.c_str());
    cJSON_AddNumberToObject(object, "mt", m_mt);
    cJSON_AddNumberToObject(object, "vl", m_vl);
    cJSON_AddNumberToObject(object, "bm", m_bm);
    cJSON_AddNumberToObject(object, "repeat", m_repeat ? 1 : 0);
    cJSON *effects = cJSON_CreateArray();
    if (effects != nullptr) {
        for (const AeEffect *effect : m_effects) {
            if (effect != nullptr) {
                effect->ToJson(effects);
            }
        }
        cJSON_AddItemToObject(object, "effects", effects);
    }
    cJSON_AddItemToArray(array, object);
}

// True when the layer shows at frame. For a repeating layer, frame may be rewritten to the
// matching frame of an earlier pass. It can change on a false result too, so callers should not
// use it then.
bool AeLayer::MapTime(int &frame) const
{
    if (frame >= m_sf && frame <= m_ef) {
        return true;
    }
    if (!m_repeat || m_info == nullptr) {
        return false;
    }
    const int start = m_info->repeatStart;
    const int duration = m_info->repeatDuration;
    if (duration <= 0) {
        return false;
    }
    // The offset shortens the step between passes: duration 120 and offset 20 give a period of
    // 100. Frames before start + period are left to the span test above, which also keeps the
    // remainder below from going negative.
    const int period = duration - m_info->repeatOffset;
    if (period <= 0 || frame - start < period) {
        return false;
    }
    const int r = (frame - start) % period;
    frame = start + r;
    if (frame >= m_sf && frame <= m_ef) {
        return true;
    }
    // The part past one period overlaps the next pass, so it gets a second try. With start 0 and
    // period 100, frame 215 gives r = 15; a layer spanning 110 to 118 misses at 15 and hits at
    // 115.
    frame = start + period + r;
    return frame >= m_sf && frame <= m_ef;
}

void AeLayer::MoveBy(int delta)
{
    m_sf += delta;
    m_ef += delta;
}

// Moves the layer's end while m_sf stays. The effects get the same delta and from, and so does the
// asset when it is a nested timeline ("tl_"), so that they stay in step.
void AeLayer::AdjustDuration(int delta, int from)
{
    for (AeEffect *effect : m_effects) {
        if (effect != nullptr) {
            effect->ShiftTime(delta, from);
        }
    }
    m_ef += delta;
    if (m_aid.compare(0, 3, "tl_") == 0 && m_info != nullptr) {
        m_info->assets->AdjustDuration(m_aid, delta, from);
    }
}

AeEffectInterface *AeLayer::GetBlendEffect()
{
    // Created on first use and kept until Clear. A miss leaves the pointer null, so each call
    // tries again, while the flag holds the log to one line.
    if (m_blendEffect == nullptr) {
        const char *guid = blendEffectGuid(m_bm);
        if (guid != nullptr) {
            m_blendEffect = createEffectById(guid, AeEffectLookup::Perform);
        }
        if (m_blendEffect == nullptr && !m_blendEffectMissingLogged) {
            // The timeline then draws the layer plainly over what lies below it.
            outputLog("layer %d: no blend effect for blend mode %d, drawn over\n", m_id, m_bm);
            m_blendEffectMissingLogged = true;
        }
    }
    return m_blendEffect;
}

// Takes ownership. Positions out of range go to the nearest end: with 3 effects, -1 inserts at 0
// and 99 at 3.
void AeLayer::InsertEffect(int position, AeEffect *effect)
{
    const int at = std::clamp(position, 0, static_cast<int>(m_effects.size()));
    m_effects.insert(m_effects.begin() + at, effect);
}

// Puts the effect ahead of the first distortion effect, or at the end when there is none, and
// returns the index used. With a transform and then a face distortion, that is 1.
int AeLayer::InsertBeforeDistortion(AeEffect *effect)
{
    int at = 0;
    for (; at < static_cast<int>(m_effects.size()); ++at) {
        const AeEffect *existing = m_effects[static_cast<size_t>(at)];
        if (existing == nullptr) {
            continue;
        }
        const std::string id = existing->GetEffectId();
        if (id == kGuidDistortVertex || id == kGuidFaceDistort) {
            break;
        }
    }
    InsertEffect(at, effect);
    return at;
}

// Hands the effect to the caller, who must delete it; later effects move down by one position.
AeEffect *AeLayer::RemoveEffectAt(int position)
{
    if (!inRange(position, m_effects.size())) {
        return nullptr;
    }
    AeEffect *effect = m_effects[static_cast<size_t>(position)];
    m_effects.erase(m_effects.begin() + position);
    return effect;
}

bool AeLayer::GetEffectEnable(int position, bool &enable) const
{
    if (!inRange(position, m_effects.size())
        || m_effects[static_cast<size_t>(position)] == nullptr) {
        return false;
    }
    enable = m_effects[static_cast<size_t>(position)]->IsEnabled();
    return true;
}

bool AeLayer::SetEffectEnable(int position, bool enable)
{
    if (!inRange(position, m_effects.size())
        || m_effects[static_cast<size_t>(position)] == nullptr) {
        return false;
    }
    m_effects[static_cast<size_t>(position)]->SetEnable(enable);
    return true;
}

bool AeLayer::SetEffectEnableByKind(AeEffectKind kind, bool enable)
{
    // Just the first non-null effect is looked at, so a matching effect further down is not found.
    const auto first = std::find_if(m_effects.begin(), m_effects.end(),
                                    [](const AeEffect *effect) { return effect != nullptr; });
    if (first == m_effects.end()) {
        return false;
    }
    const char *guid = nullptr;
    switch (kind) {
    case AeEffectKind::BeautyTeeth:
        guid = kGuidBeautyTeeth;
        break;
    case AeEffectKind::FaceDistort:
        guid = kGuidFaceDistort;
        break;
    case AeEffectKind::FaceDistortMul:
        guid = kGuidFaceDistortMul;
        break;
    }
    if (guid == nullptr || (*first)->GetEffectId() != guid) {
        return false;
    }
    (*first)->SetEnable(enable);
    return true;
}

void AeLayer::SetFaceInfo(const AeFaceDetectInfo *face)
{
    for (AeEffect *effect : m_effects) {
        if (effect != nullptr) {
            effect->SetFaceInfo(face);
        }
    }
}

// Picture and video layers report one use over their own span. A nested timeline's uses are
// shifted by the layer start: frames 5 to 10 in a layer starting at 100 become 105 to 110. Other
// layers report nothing.
std::vector<AeAssetUse> AeLayer::GetAssetUses() const
{
    std::vector<AeAssetUse> uses;
    const AeAsset *asset = m_info != nullptr ? m_info->assets->FindAsset(m_aid) : nullptr;
    if (m_aid.compare(0, 4, "pic_") == 0 || (asset != nullptr && asset->kind == AeAssetVideo)) {
        uses.push_back({ m_aid, m_sf, m_ef, nullptr });
        return uses;
    }
    if (m_aid.compare(0, 3, "tl_") == 0 && asset != nullptr) {
        for (AeAssetUse use : asset->GetAssetUses()) {
            use.firstFrame += m_sf;
            use.lastFrame += m_sf;
            uses.push_back(use);
        }
    }
    return uses;
}

void AeLayer::PrepareAsset(int frame, float frameDuration)
{
    if (m_info == nullptr) {
        return;
    }
    // std::max keeps the upper bound from falling below the lower, which std::clamp does not
    // allow. With span 10 to 50 and offset 5, frame 100 becomes 50 and the asset seeks to 50 - 5 -
    // 10 = 35.
    const int clamped = std::clamp(frame, m_sf, std::max(m_sf, m_ef));
    m_info->assets->Seek(m_aid, clamped - m_offset - m_sf, frameDuration);
}

AeEffect *AeLayer::FirstEffectWithId(const std::string &guid) const
{
    for (AeEffect *effect : m_effects) {
        if (effect != nullptr && effect->GetEffectId() == guid) {
            return effect;
        }
    }
    return nullptr;
}

KeyFrame *AeLayer::EffectKeyFrame(const std::string &guid, int position) const
{
    const AeEffect *effect = FirstEffectWithId(guid);
    if (effect == nullptr || !inRange(position, effect->KeyFrames().size())) {
        return nullptr;
    }
    return effect->KeyFrames()[static_cast<size_t>(position)];
}

// Leaves out as it was when the effect or key is missing, animated or of another type, so callers
// must preset it. On success it points into the key frame.
void AeLayer::GetEffectPropData(const std::string &guid, int position, AePropData &out) const
{
    KeyFrame *keyFrame = EffectKeyFrame(guid, position);
    if (keyFrame == nullptr) {
        return;
    }
    const int type = keyFrame->GetValueType();
    if (type == AePropInt || type == AePropFloat || type == AePropText || type == AePropPoint2) {
        keyFrame->GetStaticProp(out);
    }
}

void AeLayer::SetEffectKeyValue(const std::string &guid, int position, const AePropData &value)
{
    setKeyFrameFromProp(EffectKeyFrame(guid, position), value);
}

void AeLayer::GetTransformInfo(AeLayerTransform &out) const
{
    // Eight bytes are copied to each address, so every X field must be followed directly by its Y
    // in AeLayerTransform.
    float *pairs[3] = { &out.positionX, &out.anchorX, &out.scaleX };
    for (int key = 0; key < 3; ++key) {
        // A fresh record per key, so that a key yielding nothing is not mistaken for the one
        // before; its field in out then keeps the caller's value.
        AePropData record { false, 0, 0, nullptr };
        GetEffectPropData(kGuidTransform, key, record);
        if (record.value != nullptr && record.type == AePropPoint2) {
            std::memcpy(pairs[key], record.value, 8);
        }
    }
    AePropData rotation { false, 0, 0, nullptr };
    GetEffectPropData(kGuidTransform, 3, rotation);
    if (rotation.value != nullptr && rotation.type == AePropFloat) {
        std::memcpy(&out.rotation, rotation.value, 4);
    }
    AePropData opacity { false, 0, 0, nullptr };
    GetEffectPropData(kGuidTransform, 4, opacity);
    if (opacity.value != nullptr && opacity.type == AePropInt) {
        std::memcpy(&out.opacity, opacity.value, 4);
    }
}

// Uses the key order of GetTransformInfo: 0 position, 1 anchor, 2 scale, 3 rotation, 4 opacity.
// Only base values change; the keys of an animated property stay.
void AeLayer::SetTransformInfo(const AeLayerTransform &value)
{
    const float *pairs[3] = { &value.positionX, &value.anchorX, &value.scaleX };
    for (int key = 0; key < 3; ++key) {
        const AePropData record { false, AePropPoint2, 8, const_cast<float *>(pairs[key]) };
        SetEffectKeyValue(kGuidTransform, key, record);
    }
    const AePropData rotation { false, AePropFloat, 4, const_cast<float *>(&value.rotation) };
    SetEffectKeyValue(kGuidTransform, 3, rotation);
    const AePropData opacity { false, AePropInt, 4, const_cast<int32_t *>(&value.opacity) };
    SetEffectKeyValue(kGuidTransform, 4, opacity);
}

} // namespace AE_TL
