/*
 * Ties one effect instance to the list of key frames that drives its properties. An effect is
 * filled either from a guid, with key frames made from the instance's current values, or from
 * JSON. For a frame, UpdateProperties or UpdateTransform evaluates the key frames at time t and
 * hands the values to the instance, after which Render draws with them. Key frames are found by
 * their place in the list, so its order must not change. The effect owns its key frames, and its
 * instance too unless that is shared.
 */
#include "timeline/AeEffect.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeJson.h"
#include "engine/AeLog.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeKeyFrames.h"
#include "timeline/AeTimeline.h"
#include "timeline/AeTimelineInfo.h"

#include <algorithm>
#include <cstring>

namespace AE_TL {

namespace {

constexpr const char *kGuidLookup = "287FCB82-F678-4869-9568-8A6016F8EAF5";
constexpr const char *kGuidLookupSmall = "F20E4009-443B-4852-872D-D178A3C281AB";

template<typename T>
const BaseKeyFrame<T> *as(const KeyFrame *keyFrame)
{
    return dynamic_cast<const BaseKeyFrame<T> *>(keyFrame);
}

// These two effects declare property 2 as an integer, but its value is a texture name that comes
// from an asset. CreateFromGuid therefore gives it a text key frame, which UpdateProperties
// resolves to a texture and sends as an integer.
bool isAssetTextProperty(const std::string &guid, int index)
{
    return index == 2 && (guid == kGuidLookup || guid == kGuidLookupSmall);
}

// The value pointer often refers to a local of the caller, so it is good only until SetProperty
// returns. The cast is needed because the record's pointer is not const.
void send(AeEffectInterface *instance, int index, int32_t type, int32_t size, const void *value)
{
    const AePropData record { false, type, size, const_cast<void *>(value) };
    instance->SetProperty(index, &record);
}

// A null key frame, or one that holds another type, gives a default value instead of failing: 0
// for numbers, for example.
template<typename T>
T valueOf(const KeyFrame *keyFrame, float time)
{
    const BaseKeyFrame<T> *typed = as<T>(keyFrame);
    return typed != nullptr ? typed->ValueAt(time) : T {};
}

// Reads a key frame of either point class as a 2D point.
AeFPointProp pointAt(const KeyFrame *keyFrame, float time)
{
    // The z of a 3D point is dropped. A key frame of neither point class gives the default point.
    if (const auto *point3 = as<Ae3DFPointProp>(keyFrame)) {
        const Ae3DFPointProp p = point3->ValueAt(time);
        return { p.x, p.y };
    }
    return valueOf<AeFPointProp>(keyFrame, time);
}

// An effect's own copy of the face block (a property of type 14) has no key frame: a
// template cannot carry one.  Each frame it takes the block the effect was last given, as
// a host that sets every property would hand it, so that effects waiting for their last
// property (a sticker follows its triggers and turns the yaw only then) become ready.
void sendFaceCopies(AeEffectInterface *instance, int first)
{
    const int count = instance->GetPropCount();
    for (int p = std::max(first, 0); p < count; ++p) {
        AePropData *item = nullptr;
        if (instance->GetPropItem(p, &item) && item != nullptr && item->type == AePropFaceInfo) {
            AeFaceDetectInfo block;
            instance->GetFaceInfo(&block);
            send(instance, p, AePropFaceInfo, sizeof block, &block);
        }
    }
}

// One line per effect object that yields no effect: which effect, which layer, and why.
void logNotMade(const cJSON *object, int layerId)
{
    const cJSON *id = cJSON_GetObjectItem(object, "id");
    const std::string guid = cJSON_IsString(id) ? id->valuestring : std::string();
    const std::string name = getEffectNameById(guid, AeEffectLookup::Perform);
    const char *written = jsonGetString(object, "nm");
    // The catalogue's name comes first, then the object's own "nm", then "?". Whether the
    // catalogue has a name also decides which reason is logged.
    const std::string shown = !name.empty() ? name : (written != nullptr ? written : "?");
    const char *reason
        = !name.empty() ? "the catalogue has no class for it" : "the catalogue does not know it";
    if (layerId == AeEffect::kTemplateEffects) {
        outputLog("effect %.60s (%.60s) not made for the template's effects: %s\n", guid.c_str(),
                  shown.c_str(), reason);
    } else {
        outputLog("effect %.60s (%.60s) not made on layer %d: %s\n", guid.c_str(), shown.c_str(),
                  layerId, reason);
    }
}

} // namespace

AeEffect::~AeEffect()
{
    Clear();
}

void AeEffect::Clear()
{
    // A shared instance is only let go of here, never deleted, since other users may still hold
    // it. Setting the pointer to null afterwards turns later calls on this effect into no-ops.
    if (m_instance != nullptr && !m_instance->IsSharedInstance()) {
        delete m_instance;
    }
    m_instance = nullptr;
    for (KeyFrame *keyFrame : m_keyFrames) {
        delete keyFrame;
    }
    m_keyFrames.clear();
}

void AeEffect::ReleaseGL()
{
    if (m_instance != nullptr) {
        m_instance->ReleaseGL();
    }
}

// With no instance, this and the forwarding methods below answer with an empty id, no flags or
// false, so an effect whose FromJson failed can still be called.
std::string AeEffect::GetEffectId() const
{
    return m_instance != nullptr ? m_instance->GetEffectId() : std::string();
}

int AeEffect::GetDetectFlag() const
{
    return m_instance != nullptr ? m_instance->GetDetectFlag() : 0;
}

bool AeEffect::SetProperty(int index, const AePropData &value)
{
    return m_instance != nullptr && m_instance->SetProperty(index, &value);
}

bool AeEffect::GetPropItem(int index, AePropData **out)
{
    return m_instance != nullptr && m_instance->GetPropItem(index, out);
}

bool AeEffect::InitializeGL(bool isOES, int width, int height)
{
    return m_instance != nullptr && m_instance->InitializeGL(isOES, width, height);
}

// The time argument is ignored: the instance draws with the properties it was last sent, so the
// update for the frame has to run before this.
void AeEffect::Render(float, uint32_t texture, uint32_t secondTexture, int texCoordSet,
                      int reserved)
{
    if (m_instance != nullptr) {
        m_instance->Render(texture, secondTexture, texCoordSet, reserved);
    }
}

// Makes an effect whose key frames start out with the instance's present property values, from
// index first on. The caller owns the returned effect; the result is null when no instance can be
// made for the guid.
AeEffect *AeEffect::CreateFromGuid(const std::string &guid, int first)
{
    auto *effect = new AeEffect;
    effect->m_instance = createEffectById(guid, AeEffectLookup::Perform);
    if (effect->m_instance == nullptr) {
        delete effect;
        return nullptr;
    }
    const int count = effect->m_instance->GetPropCount();
    for (int i = first; i < count; ++i) {
        AePropData *record = nullptr;
        if (!effect->m_instance->GetPropItem(i, &record) || record == nullptr
            || record->value == nullptr) {
            continue;
        }
        KeyFrame *keyFrame = nullptr;
        switch (record->type) {
        case AePropInt:
            // The integer in the record is not carried over for an asset property. Its key frame
            // is only marked as an asset texture, and no text is set here.
            if (isAssetTextProperty(guid, i)) {
                auto *text = new StringKeyFrame;
                text->SetPropType(AeKeyAssetTexture);
                keyFrame = text;
            } else {
                auto *integer = new IntKeyFrame;
                integer->SetValue(*static_cast<const int32_t *>(record->value));
                keyFrame = integer;
            }
            break;
        case AePropFloat: {
            auto *real = new FloatKeyFrame;
            real->SetValue(*static_cast<const float *>(record->value));
            keyFrame = real;
            break;
        }
        case AePropColor: {
            auto *colour = new ColorKeyFrame;
            AeColorProp value;
            // Copying the bytes makes no demand on how the record's storage is aligned, but it
            // must hold at least the size of the struct.
            std::memcpy(&value, record->value, sizeof value);
            colour->SetValue(value);
            keyFrame = colour;
            break;
        }
        case AePropPoint2: {
            auto *point = new PointKeyFrame;
            AeFPointProp value;
            std::memcpy(&value, record->value, sizeof value);
            point->SetValue(value);
            keyFrame = point;
            break;
        }
        default:
            break;
        }
        if (keyFrame != nullptr) {
            effect->m_keyFrames.push_back(keyFrame);
        }
    }
    return effect;
}

bool AeEffect::FromJson(const cJSON *object, AeTimelineInfo *info, int layerId)
{
    if (object == nullptr) {
        return false;
    }
    const cJSON *id = cJSON_GetObjectItem(object, "id");
    // An object without an "id" counts as read, yet leaves the effect without an instance. A null
    // object, or an id that yields no instance, returns false.
    if (id == nullptr) {
        return true;
    }
    const bool noCreate = info != nullptr && info->noCreate != 0;
    m_instance = cJSON_IsString(id) ? createEffectById(
                     id->valuestring, noCreate ? AeEffectLookup::Skip : AeEffectLookup::Perform)
                                    : nullptr;
    if (m_instance == nullptr) {
        // When the caller asked for no creation, a missing instance is no surprise and is not
        // logged.
        if (!noCreate) {
            logNotMade(object, layerId);
        }
        return false;
    }
    if (info != nullptr) {
        // The flags are merged with OR, so info gathers the detection needs of every effect read
        // with it and none clears another's.
        info->detectFlags |= m_instance->GetDetectFlag();
    }
    m_sf = jsonGetInt(object, "sf", m_sf);
    m_ef = jsonGetInt(object, "ef", m_ef);
    m_export = jsonGetInt(object, "export", 0) == 1;
    // This point is reached only with an instance in place, so the owner is never handed an
    // exported effect that lacks one.
    if (m_export && info != nullptr && info->owner != nullptr) {
        info->owner->AddExportedEffect(this);
    }
    const cJSON *enable = cJSON_GetObjectItem(object, "enable");
    // A missing "enable" leaves the flag as it was; a value that is present enables the effect
    // only if it is 1.
    if (enable != nullptr) {
        m_enable = enable->valueint == 1;
    }
    const cJSON *props = cJSON_GetObjectItem(object, "props");
    if (cJSON_IsArray(props)) {
        // The order of the array is the order of the list, and a key frame's place there later
        // picks the property it drives.
        for (const cJSON *item = props->child; item != nullptr; item = item->next) {
            KeyFrame *keyFrame = createKeyFrameFromJson(item);
            if (keyFrame != nullptr) {
                m_keyFrames.push_back(keyFrame);
            }
        }
    }
    return true;
}

void AeEffect::ToJson(cJSON *array) const
{
    cJSON *object = cJSON_CreateObject();
    if (object == nullptr) {
        return;
    }
    const std::string id = GetEffectId();
    cJSON_AddStringToObject(object, "id", id.c_str());
    // The name is looked up again from the id, so an "nm" that differed in the source JSON is not
    // written back.
    cJSON_AddStringToObject(object, "nm", getEffectNameById(id, AeEffectLookup::Perform).c_str());
    cJSON_AddNumberToObject(object, "sf", m_sf);
    cJSON_AddNumberToObject(object, "ef", m_ef);
    cJSON_AddNumberToObject(object, "export", m_export ? 1 : 0);
    cJSON *props = cJSON_CreateArray();
    if (props != nullptr) {
        for (const KeyFrame *keyFrame : m_keyFrames) {
            keyFrame->ToJson(props);
        }
        cJSON_AddItemToObject(object, "props", props);
    }
    // From here on the array owns the object. It is added even if the props array could not be
    // created.
    cJSON_AddItemToArray(array, object);
}

// Both ends are inclusive: a start of 10 and an end of 20 cover frames 10 to 20, eleven in all. A
// start of -1 means active at every frame, whatever the end, and an end of -1 means no end.
bool AeEffect::IsActiveAt(int frame) const
{
    if (!m_enable) {
        return false;
    }
    if (m_sf == -1) {
        return true;
    }
    if (m_ef == -1) {
        return frame >= m_sf;
    }
    return frame >= m_sf && frame <= m_ef;
}

// Only the end of the range moves; the start stays. With a range of 0 to 100 and a delta of 25 the
// end becomes 125. A range open at either side is left alone, and only animated key frames have
// their key times shifted.
void AeEffect::ShiftTime(int delta, int from)
{
    if (m_sf != -1 && m_ef != -1) {
        m_ef += delta;
    }
    for (KeyFrame *keyFrame : m_keyFrames) {
        if (keyFrame != nullptr && keyFrame->IsAnimated()) {
            keyFrame->ShiftKeyTimes(static_cast<float>(delta), static_cast<float>(from));
        }
    }
}

// Here n counts static key frames only and is not an index into the list. If the list holds an
// animated key frame followed by two static ones, n = 1 gives the third entry. GetStaticPropCount
// applies the same test, so valid values run from 0 to its result minus 1.
KeyFrame *AeEffect::StaticKeyFrame(int n) const
{
    if (n < 0) {
        return nullptr;
    }
    int seen = 0;
    for (KeyFrame *keyFrame : m_keyFrames) {
        if (keyFrame != nullptr && keyFrame->IsStaticProp()) {
            if (seen == n) {
                return keyFrame;
            }
            ++seen;
        }
    }
    return nullptr;
}

int AeEffect::GetStaticPropCount() const
{
    int count = 0;
    for (const KeyFrame *keyFrame : m_keyFrames) {
        count += (keyFrame != nullptr && keyFrame->IsStaticProp()) ? 1 : 0;
    }
    return count;
}

void AeEffect::GetStaticProp(int n, AePropData &out) const
{
    // An n out of range leaves out untouched, so the caller should give it a known value or check
    // the count first.
    if (KeyFrame *keyFrame = StaticKeyFrame(n)) {
        keyFrame->GetStaticProp(out);
    }
}

void AeEffect::SetStaticProp(int n, const AePropData &value)
{
    if (KeyFrame *keyFrame = StaticKeyFrame(n)) {
        keyFrame->SetStaticFromProp(value);
    }
}

void AeEffect::SetFaceInfo(const AeFaceDetectInfo *face)
{
    if (m_instance != nullptr && m_instance->NeedFaceInfo()) {
        m_instance->SetFaceInfo(face);
    }
}

// Evaluates each key frame at t and sends the result to property first + i: with first = 2, the
// key frame at index 3 drives property 5. A null key frame still uses up its index, so those after
// it keep their properties.
void AeEffect::UpdateProperties(float t, float frameDuration, AeTimelineInfo *info, int first,
                                int pictureWidth, int pictureHeight)
{
    if (m_instance == nullptr) {
        return;
    }
    for (size_t i = 0; i < m_keyFrames.size(); ++i) {
        const KeyFrame *keyFrame = m_keyFrames[i];
        if (keyFrame == nullptr) {
            continue;
        }
        const int p = first + static_cast<int>(i);
        switch (keyFrame->GetValueType()) {
        case AePropInt: {
            const int32_t v = valueOf<int>(keyFrame, t);
            send(m_instance, p, AePropInt, 4, &v);
            break;
        }
        case AePropFloat: {
            const float v = valueOf<float>(keyFrame, t);
            send(m_instance, p, AePropFloat, 4, &v);
            break;
        }
        case AePropText: {
            if (info == nullptr) {
                break;
            }
            // The text has three meanings, chosen by the property type: an asset whose texture is
            // sent as an integer, an asset whose buffer is sent as bytes, or otherwise a file path
            // below info->root. All three need info, so without it nothing is sent.
            const std::string text = valueOf<AeStringProp>(keyFrame, t).text;
            if (keyFrame->GetPropType() == AeKeyAssetTexture) {
                AeAssetFrame frame;
                // The frame number is t cut down to a whole number, so 12.7 asks for the texture
                // of frame 12.
                const int frameNumber = static_cast<int>(t);
                const int32_t name
                    = info->assets->GetTexture(text, frameNumber, frame, frameNumber, false);
                send(m_instance, p, AePropInt, 4, &name);
            } else if (keyFrame->GetPropType() == AeKeyAssetBuffer) {
                int bytes = 0;
                const float *data = info->assets->GetAssetBuffer(text, bytes);
                // The copy lives only to the end of this branch, so the instance has to take what
                // it needs during the call. A missing buffer is still sent, with size 0.
                std::vector<uint8_t> copy;
                if (data != nullptr && bytes > 0) {
                    copy.resize(static_cast<size_t>(bytes));
                    std::memcpy(copy.data(), data, copy.size());
                }
                send(m_instance, p, AeKeyAssetBuffer, static_cast<int32_t>(copy.size()),
                     copy.data());
            } else {
                const std::string file = info->root + text;
                // The size leaves out the terminating zero, although c_str does place one after
                // the text.
                send(m_instance, p, AePropText, static_cast<int32_t>(file.size()), file.c_str());
            }
            break;
        }
        case AePropColor: {
            const AeColorProp v = valueOf<AeColorProp>(keyFrame, t);
            send(m_instance, p, AePropColor, 16, &v);
            break;
        }
        case AePropPoint2: {
            AeFPointProp v = valueOf<AeFPointProp>(keyFrame, t);
            // This kind of point ignores its own key value and carries the picture size passed in
            // by the caller.
            if (keyFrame->GetPropType() == AeKeyPictureSize) {
                v = { static_cast<float>(pictureWidth), static_cast<float>(pictureHeight) };
            }
            send(m_instance, p, AePropPoint2, 8, &v);
            break;
        }
        case AeKeyTime: {
            const int32_t v = valueOf<AeTimeProp>(keyFrame, t).value;
            // A value of 0 stands for the current time: t = 30 with a frame duration of 40 sends
            // 1200. A value of 1 sends 0 when info is present, and other values go out as they
            // are.
            int64_t ms = v;
            if (v == 0) {
                ms = static_cast<int64_t>(t * frameDuration);
            } else if (v == 1 && info != nullptr) {
                ms = 0;
            }
            send(m_instance, p, AePropInt64, 8, &ms);
            break;
        }
        case AeKeyBeat: {
            if (info == nullptr) {
                break;
            }
            // The number comes from info and not from the key frame, whose only role here is to
            // mark which property receives the beat.
            const float v = info->BeatValueAt();
            send(m_instance, p, AePropFloat, 4, &v);
            break;
        }
        case AePropPoint3: {
            const Ae3DFPointProp v = valueOf<Ae3DFPointProp>(keyFrame, t);
            send(m_instance, p, AePropPoint3, 12, &v);
            break;
        }
        default:
            break;
        }
    }
    sendFaceCopies(m_instance, first);
    // The question is put after the properties have been sent, and once the answer is yes it is
    // not asked again here.
    if (!m_needsFaceInfo) {
        m_needsFaceInfo = m_instance->NeedFaceInfo();
    }
}

// Sends the transform to fixed properties: the first five key frames, position, anchor, scale,
// rotation and opacity, go to properties 2 to 6. It returns at the first of these that is absent
// or null, so later properties keep their earlier values.
void AeEffect::UpdateTransform(float t, int width, int height, int, int, float sx, float sy,
                               bool crop, bool is3D)
{
    if (m_instance == nullptr) {
        return;
    }
    const size_t n = m_keyFrames.size();
    // There is no bounds check in here, so each use must first make sure that n is greater than
    // the index.
    auto frame = [this](size_t i) {
        return m_keyFrames[i];
    };
    if (n < 1 || frame(0) == nullptr) {
        return;
    }
    if (is3D) {
        Ae3DFPointProp p = valueOf<Ae3DFPointProp>(frame(0), t);
        p.x *= static_cast<float>(width);
        p.y *= static_cast<float>(height);
        send(m_instance, 2, AePropPoint3, 12, &p);
    } else {
        // Position is a fraction of the picture: 0.5 with a width of 1080 is sent as 540.
        AeFPointProp p = pointAt(frame(0), t);
        p.x *= static_cast<float>(width);
        p.y *= static_cast<float>(height);
        send(m_instance, 2, AePropPoint2, 8, &p);
    }
    if (n < 2 || frame(1) == nullptr) {
        return;
    }
    const AeFPointProp anchor = pointAt(frame(1), t);
    send(m_instance, 3, AePropPoint2, 8, &anchor);
    if (n < 3 || frame(2) == nullptr) {
        return;
    }
    AeFPointProp scale = pointAt(frame(2), t);
    // The caller's factors enlarge the key value: a scale of 100 with sx = 1.5 is sent as 150.
    scale.x *= sx;
    scale.y *= sy;
    send(m_instance, 4, AePropPoint2, 8, &scale);
    if (n < 4 || frame(3) == nullptr) {
        return;
    }
    const float rotation = valueOf<float>(frame(3), t);
    send(m_instance, 5, AePropFloat, 4, &rotation);
    if (n < 5 || frame(4) == nullptr) {
        return;
    }
    const int32_t opacity = valueOf<int>(frame(4), t);
    send(m_instance, 6, AePropInt, 4, &opacity);
    auto sendFloat = [&](size_t key, int property) {
        if (frame(key) != nullptr) {
            const float v = valueOf<float>(frame(key), t);
            send(m_instance, property, AePropFloat, 4, &v);
        }
    };
    auto sendInt = [&](size_t key, int property) {
        if (frame(key) != nullptr) {
            const int32_t v = valueOf<int>(frame(key), t);
            send(m_instance, property, AePropInt, 4, &v);
        }
    };
    auto sendPoint = [&](size_t key, int property) {
        if (frame(key) != nullptr) {
            const AeFPointProp v = pointAt(frame(key), t);
            send(m_instance, property, AePropPoint2, 8, &v);
        }
    };
    // The number of key frames decides what the rest mean. With six, the last is an integer for
    // property 7. With seven or more and no crop, indices 5 and 6 are floats for properties 7 and
    // 8, and index 7 is an integer for property 9.
    if (n == 6) {
        sendInt(5, 7);
    } else if (n >= 7 && !crop) {
        sendFloat(5, 7);
        sendFloat(6, 8);
        if (n >= 8) {
            sendInt(7, 9);
        }
    } else if (n >= 7) {
        // With crop, two points go to properties 9 and 10. They sit at indices 5 and 6 when there
        // are seven or eight key frames. From nine on, those places hold the two floats and the
        // points move to 7 and 8.
        size_t firstCrop = 5;
        if (n >= 9) {
            sendFloat(5, 7);
            sendFloat(6, 8);
            firstCrop = 7;
        }
        sendPoint(firstCrop, 9);
        sendPoint(firstCrop + 1, 10);
        if (n >= 8 && dynamic_cast<const IntKeyFrame *>(frame(7)) != nullptr) {
            sendInt(7, 9);
        }
    }
}

void AeEffect::GetPointAt(float t, int &width, int &height, float &sx, float &sy) const
{
    if (m_keyFrames.empty() || m_keyFrames[0] == nullptr) {
        return;
    }
    const AeFPointProp p = pointAt(m_keyFrames[0], t);
    // The size is cut to whole numbers before the factors are worked out: x = 400.9 gives a width
    // of 400 and sx = 2. Without a first key frame all four outputs stay as they were.
    width = static_cast<int>(p.x);
    height = static_cast<int>(p.y);
    sx = static_cast<float>(width) * 0.005f;
    sy = static_cast<float>(height) * 0.005f;
}

// Builds the matrix from position, rotations, scale and anchor, in that order. Matrix steps do not
// commute, so reordering the calls would change where the layer lands. Without a first key frame m
// is left untouched.
void AeEffect::ComputeTransformMatrix(float t, int width, int height, int, int, bool crop,
                                      bool is3D, AeMatrix4 &m) const
{
    const size_t n = m_keyFrames.size();
    if (n < 1 || m_keyFrames[0] == nullptr) {
        return;
    }
    if (is3D) {
        matrixSetIdentity(m);
        const Ae3DFPointProp p = valueOf<Ae3DFPointProp>(m_keyFrames[0], t);
        matrixSetTranslation(m, p.x * static_cast<float>(width), p.y * static_cast<float>(height),
                             -p.z);
    } else {
        const AeFPointProp p = pointAt(m_keyFrames[0], t);
        matrixSetTranslationXY(m, p.x * static_cast<float>(width),
                               p.y * static_cast<float>(height));
    }
    // Anchor, scale and rotation are applied together or not at all: if one of them is missing,
    // the matrix holds the position only.
    if (n < 4 || m_keyFrames[1] == nullptr || m_keyFrames[2] == nullptr
        || m_keyFrames[3] == nullptr) {
        return;
    }
    const AeFPointProp anchor = pointAt(m_keyFrames[1], t);
    AeFPointProp scale = pointAt(m_keyFrames[2], t);
    // Scale keys are percentages, so 150 becomes a factor of 1.5.
    scale.x *= 0.01f;
    scale.y *= 0.01f;
    const float rz = valueOf<float>(m_keyFrames[3], t);
    // Indices 5 and 6 are rotations about x and y only in the layouts where UpdateTransform sends
    // them as floats. With crop and seven or eight key frames they are crop points, which must not
    // be read as angles.
    if (n >= 7 && (!crop || n >= 9) && m_keyFrames[5] != nullptr && m_keyFrames[6] != nullptr) {
        const float rx = valueOf<float>(m_keyFrames[5], t);
        const float ry = valueOf<float>(m_keyFrames[6], t);
        if (rx != 0.0f) {
            matrixRotate(m, rx, 1.0f, 0.0f, 0.0f);
        }
        if (ry != 0.0f) {
            // Turning about the negated axis reverses the direction, so 30 here equals -30 about
            // the positive y axis. The z rotation below does the same.
            matrixRotate(m, ry, 0.0f, -1.0f, 0.0f);
        }
    }
    if (rz != 0.0f) {
        matrixRotate(m, rz, 0.0f, 0.0f, -1.0f);
    }
    matrixScaleXY(m, scale.x, scale.y);
    if (anchor.x != 0.0f || anchor.y != 0.0f) {
        matrixTranslateXY(m, anchor.x, anchor.y);
    }
}

} // namespace AE_TL
