// What the host changes on a running timeline between frames: exported properties, makeup,
// filter strength, face data, colours, layer switches and times, assets, the length and
// touch input.  Settings handed on to extra timelines take the timeline lock.
#include "timeline/AeTimeline.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeEffectInterface.h"
#include "engine/AeGlobalState.h"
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

// Colour targets of template authors; no catalogue row has them.
constexpr const char *kGuidTemplateColors = "203C898C-4120-4463-9F9B-249715D41F02";
// SetTemplateColor writes its third colour to property 6 of the first exported effect with this
// id.
constexpr const char *kGuidTemplateAccent = "706E3F7A-C6B0-47D6-98ED-430E08D17309";

// Building a std::string from a null pointer is undefined, so null becomes an empty string here.
std::string textOrEmpty(const char *text)
{
    return text != nullptr ? std::string(text) : std::string();
}

// When several layers use the same asset, the first in list order wins, and the setters by id
// below reach only that one.
AeLayer *firstLayerWithAsset(const std::vector<AeLayer *> &layers, const char *id)
{
    if (id == nullptr) {
        return nullptr;
    }
    for (AeLayer *layer : layers) {
        if (layer != nullptr && layer->AssetId() == id) {
            return layer;
        }
    }
    return nullptr;
}

// The size of 16 is four floats of 4 bytes, so rgba must point to four readable values.
void setColorProp(AeEffect *effect, int n, const float *rgba)
{
    float value[4] = { rgba[0], rgba[1], rgba[2], rgba[3] };
    effect->SetStaticProp(n, AePropData { false, AePropColor, 16, value });
}

// A record's value when it is of the type and holds at least the bytes asked for.
const void *payload(const AePropData &value, int32_t type, int32_t bytes)
{
    return value.type == type && value.value != nullptr && value.size >= bytes ? value.value
                                                                               : nullptr;
}

} // namespace

AeFaceDetectInfo AeTimeline::emptyFaceInfo()
{
    AeFaceDetectInfo face;
    aeFaceInfoReset(face);
    return face;
}

// Collects the candidates for one kind of setting and drops those that do not exist, so callers
// can loop without null checks. They hold the timeline lock while they use the list.
std::vector<AeTimeline *> AeTimeline::HandedOnTo(HandOn which) const
{
    AeTimeline *filter = GetSubTimeline(SubTimeline::Filter);
    AeTimeline *sticker = GetSubTimeline(SubTimeline::Sticker);
    AeTimeline *composite = GetSubTimeline(SubTimeline::Composite);
    AeTimeline *music = GetSubTimeline(SubTimeline::Music);
    AeTimeline *lyrics = m_lyricsTimeline.get();
    AeTimeline *tail = m_tailTimeline.get();
    AeTimeline *cameraEffect = m_cameraEffect != nullptr ? m_cameraEffect->Timeline() : nullptr;
    std::vector<AeTimeline *> list;
    switch (which) {
    case HandOn::Face:
        list = { filter, sticker, cameraEffect };
        break;
    case HandOn::Music:
        list = { music };
        break;
    case HandOn::MusicTail:
        list = { music, tail };
        break;
    case HandOn::MusicLyrics:
        list = { music, lyrics };
        break;
    case HandOn::CompositeMusicLyrics:
        list = { composite, music, lyrics };
        break;
    case HandOn::Lyrics:
        list = { lyrics };
        break;
    case HandOn::Tail:
        list = { tail };
        break;
    }
    std::vector<AeTimeline *> present;
    for (AeTimeline *timeline : list) {
        if (timeline != nullptr) {
            present.push_back(timeline);
        }
    }
    return present;
}

// The host numbers the static properties of the exported effects in one run. With effects of 3 and
// 2 properties, number 4 is property 1 of the second effect, and number 5 matches nothing and is
// ignored.
void AeTimeline::SetProperty(int number, const AePropData &value)
{
    int first = 0;
    for (AeEffect *effect : m_exported) {
        const int count = effect->GetStaticPropCount();
        if (number >= first && number < first + count) {
            effect->SetStaticProp(number - first, value);
            return;
        }
        first += count;
    }
}

// Requires a live instance, which lets the callers use Instance() without testing it.
AeEffect *AeTimeline::FirstExportedMakeup() const
{
    for (AeEffect *effect : m_exported) {
        if (effect != nullptr && effect->HasInstance() && effect->GetEffectId() == kGuidMakeup) {
            return effect;
        }
    }
    return nullptr;
}

// Hands the config to the makeup instance, then reads back whether makeup is on, so the flag
// follows what the instance made of the config. Without an exported makeup effect nothing changes.
void AeTimeline::SetMakeupItem(int makeupType, const char *config)
{
    AeEffect *makeup = FirstExportedMakeup();
    if (makeup == nullptr) {
        return;
    }
    const std::string text = textOrEmpty(config);
    AeEffectInterface *instance = makeup->Instance();
    instance->SetMakeupItem(makeupType, text.c_str());
    m_makeupEnabled = instance->IsMakeupEnable();
    // For type -1 with a config the stored ratios are not written over what the instance now has.
    // In the other cases all four are applied again, so a new item keeps the strength set earlier.
    if (makeupType == -1 && !text.empty()) {
        return;
    }
    for (int k = 0; k < 4; ++k) {
        instance->SetMakeupRatio(k, m_makeupRatios[k]);
    }
}

// The ratio is stored even when no makeup effect is exported yet, and SetMakeupItem applies it
// later. Types outside 0 to 3 have no place in the array but still go to the instance.
void AeTimeline::SetMakeupRatio(int makeupType, float ratio)
{
    if (makeupType >= 0 && makeupType <= 3) {
        m_makeupRatios[makeupType] = ratio;
    }
    if (AeEffect *makeup = FirstExportedMakeup()) {
        makeup->Instance()->SetMakeupRatio(makeupType, ratio);
    }
}

// Searches from the back, so with several lookup effects only the last exported one changes.
void AeTimeline::SetLookupRatio(float ratio)
{
    for (auto it = m_exported.rbegin(); it != m_exported.rend(); ++it) {
        if (*it != nullptr && (*it)->GetEffectId() == kGuidLookupTable) {
            float value = ratio;
            (*it)->SetStaticProp(0, AePropData { false, AePropFloat, 4, &value });
            return;
        }
    }
}

// Returns true on every path, including when there is no lock or no filter timeline, so the result
// does not tell whether an effect was reached.
bool AeTimeline::SetFilterRatio(float ratio)
{
    if (!m_timelineLock) {
        return true;
    }
    AeMutexLock lock(m_timelineLock.get());
    const AeTimeline *filter = GetSubTimeline(SubTimeline::Filter);
    if (filter == nullptr) {
        return true;
    }
    // Effect k takes the ratio at k - S(k), so only effects whose predecessors own at most
    // one static property each are reached.
    int first = 0;
    int k = 0;
    for (AeEffect *effect : filter->m_exported) {
        const int count = effect->GetStaticPropCount();
        // With three effects of one property each, n is 0 for all and each takes the ratio. If the
        // first has two, the second gets 1 - 2 = -1 and is passed over.
        const int n = k - first;
        if (n >= 0 && n < count) {
            float value = ratio;
            effect->SetStaticProp(n, AePropData { false, AePropFloat, 4, &value });
        }
        first += count;
        ++k;
    }
    return true;
}

// Keeps a copy, gives the data to the timeline's own layers and then passes it on under the lock.
// A null pointer leaves the last face data in place.
void AeTimeline::SetFaceDetectInfo(const AeFaceDetectInfo *face)
{
    if (face == nullptr) {
        return;
    }
    std::memcpy(&m_faceInfo, face, sizeof m_faceInfo);
    for (AeLayer *layer : m_layers) {
        if (layer != nullptr) {
            layer->SetFaceInfo(face);
        }
    }
    if (!m_timelineLock) {
        return;
    }
    AeMutexLock lock(m_timelineLock.get());
    for (AeTimeline *extra : HandedOnTo(HandOn::Face)) {
        extra->SetFaceDetectInfo(face);
    }
}

// Each id is served once, by the first exported effect that has it, and a null colour leaves its
// property alone. The lyrics timeline then gets the same three colours.
void AeTimeline::SetTemplateColor(const float *first, const float *second, const float *third)
{
    bool colorsSet = false;
    bool accentSet = false;
    for (AeEffect *effect : m_exported) {
        if (effect == nullptr) {
            continue;
        }
        const std::string id = effect->GetEffectId();
        if (!colorsSet && id == kGuidTemplateColors) {
            // Set even when both colours are null, so a later effect with the same id is never
            // used in its place.
            colorsSet = true;
            if (first != nullptr) {
                setColorProp(effect, 1, first);
            }
            if (second != nullptr) {
                setColorProp(effect, 2, second);
            }
        } else if (!accentSet && third != nullptr && id == kGuidTemplateAccent) {
            accentSet = true;
            setColorProp(effect, 6, third);
        }
    }
    if (!m_timelineLock) {
        return;
    }
    AeMutexLock lock(m_timelineLock.get());
    for (AeTimeline *extra : HandedOnTo(HandOn::Lyrics)) {
        extra->SetTemplateColor(first, second, third);
    }
}

// False means that no layer uses the asset or that the layer itself returned false.
bool AeTimeline::SetLayerEffectEnable(const char *id, int position, bool enable)
{
    AeLayer *layer = firstLayerWithAsset(m_layers, id);
    return layer != nullptr && layer->SetEffectEnable(position, enable);
}

bool AeTimeline::SetLayerEffectEnableById(const char *id, int kind, bool enable)
{
    AeLayer *layer = firstLayerWithAsset(m_layers, id);
    // The range is tested before the cast, so only kinds 0 to 2 become an AeEffectKind.
    if (layer == nullptr || kind < 0 || kind > 2) {
        return false;
    }
    return layer->SetEffectEnableByKind(static_cast<AeEffectKind>(kind), enable);
}

// The type chooses volume (0), times (1) or transform (2). A record of the wrong type, without
// data or too short is ignored, as is an unknown type. Only this timeline's own layers are
// searched.
void AeTimeline::SetLayerProperty(const char *id, int type, const AePropData &value)
{
    AeLayer *layer = firstLayerWithAsset(m_layers, id);
    if (layer == nullptr) {
        return;
    }
    if (type == 0) {
        if (const void *data = payload(value, AePropInt, 4)) {
            int32_t volume = 0;
            std::memcpy(&volume, data, 4);
            outputLog("AE_SetVolume to layer: %s, value: %d\n", id, volume);
            layer->SetVolume(volume);
        }
    } else if (type == 1) {
        // Expects three 64-bit numbers, 24 bytes in all. The info is needed as well, because the
        // frame duration comes from it.
        const void *data = payload(value, 16, 3 * 8);
        if (data == nullptr || !m_info) {
            return;
        }
        int64_t times[3] = { 0, 0, 0 };
        std::memcpy(times, data, sizeof times);
        const float frame = m_info->frameDuration;
        // Converts milliseconds to frames and cuts off the fraction. With 40 ms frames, a record
        // of 400, 4000, 2000 becomes SetTimes(50, 100, -10).
        auto toFrames = [frame](int64_t ms) {
            return static_cast<int>(static_cast<float>(ms) / frame);
        };
        // The host writes (offset, out point, in point), the reverse of what it reads.
        layer->SetTimes(toFrames(times[2]), toFrames(times[1]), -toFrames(times[0]));
    } else if (type == 2) {
        // The record must hold a whole AeLayerTransform; memcpy then reads it whatever the
        // alignment of the host's data.
        if (const void *data = payload(value, 17, sizeof(AeLayerTransform))) {
            AeLayerTransform transform {};
            std::memcpy(&transform, data, sizeof transform);
            layer->SetTransformInfo(transform);
        }
    }
}

// The timeline's own assets are tried first, and the music and tail timelines are asked only when
// nothing was replaced there.
bool AeTimeline::ReplaceAsset(const char *id, const char *path)
{
    if (!m_info || id == nullptr || path == nullptr) {
        return false;
    }
    bool replaced = m_info->Assets().ReplaceAsset(id, path);
    if (replaced || !m_timelineLock) {
        return replaced;
    }
    AeMutexLock lock(m_timelineLock.get());
    for (AeTimeline *extra : HandedOnTo(HandOn::MusicTail)) {
        replaced = extra->ReplaceAsset(id, path);
    }
    return replaced;
}

// Unlike ReplaceAsset, this goes on to the music and tail timelines whether or not the id is known
// here.
void AeTimeline::SetAssetCropInfo(const char *id, int quarterTurns, const float *values)
{
    if (!m_info || id == nullptr) {
        return;
    }
    // The asset manager keeps the rotation only; the crop values have no reader.
    (void)values;
    m_info->Assets().SetRotation(id, quarterTurns);
    if (!m_timelineLock) {
        return;
    }
    AeMutexLock lock(m_timelineLock.get());
    for (AeTimeline *extra : HandedOnTo(HandOn::MusicTail)) {
        extra->SetAssetCropInfo(id, quarterTurns, values);
    }
}

// The mode is kept in the info, so a timeline without one ignores the call and does not pass it on
// to the tail.
void AeTimeline::SetEditMode(int mode)
{
    if (!m_info) {
        return;
    }
    m_info->editMode = mode;
    if (!m_timelineLock) {
        return;
    }
    AeMutexLock lock(m_timelineLock.get());
    for (AeTimeline *extra : HandedOnTo(HandOn::Tail)) {
        extra->SetEditMode(mode);
    }
}

// Type 1 gives the new end in milliseconds and type 2 as a frame number; other types are ignored.
void AeTimeline::SetTimelineLength(int type, int64_t value)
{
    if (!m_info || (type != 1 && type != 2)) {
        return;
    }
    m_info->endFrame = type == 1 ? m_info->MsToFrame(value) : static_cast<int>(value);
    // Length is counted from the start frame: with a start of 10, an end of 250 gives 240.
    m_info->length = m_info->endFrame - m_info->startFrame;
    if (!m_timelineLock) {
        return;
    }
    AeMutexLock lock(m_timelineLock.get());
    for (AeTimeline *extra : HandedOnTo(HandOn::Music)) {
        // The value is handed on unconverted, so for type 1 the music timeline works out the end
        // frame with its own info.
        extra->SetTimelineLength(type, value);
    }
}

// Takes points as x, y pairs. Extra timelines and those with a root ignore touches, so an event
// enters the shared global state once.
void AeTimeline::TouchEvent(const float *points, int count, int action, int mode)
{
    if (m_isExtra || m_root != nullptr || points == nullptr) {
        return;
    }
    AeTouchPoint touches[2] = { { 0.0f, 0.0f }, { 0.0f, 0.0f } };
    // At most two points are copied, and the array starts at zero, so with a single touch the
    // second point is 0, 0.
    const int kept = count < 2 ? count : 2;
    for (int i = 0; i < kept; ++i) {
        touches[i] = { points[2 * i], points[2 * i + 1] };
    }
    GetGlobalState()->PushTouch(touches, count, action, mode);
}

// Held to the same timelines as TouchEvent. GetGlobalState creates the store on first use, so this
// may be called before anything else has needed it.
void AeTimeline::TouchStrength(float a, float b)
{
    if (m_isExtra || m_root != nullptr) {
        return;
    }
    GetGlobalState()->SetTouchStrength(a, b);
}

} // namespace AE_TL
