// One asset on the timeline for a range of frames, drawn through an ordered list of
// timeline effects.  Template files store it as a layer object ("id", "aid", "sf", ...).
#pragma once

#include "AeFaceDetectInfo.h"
#include "engine/AePropData.h"
#include "timeline/AeAsset.h"
#include "timeline/AeObject.h"

#include <cJSON.h>

#include <cstdint>
#include <string>
#include <vector>

namespace AE_TL {

class AeEffect;
class AeEffectInterface;
struct AeMatrix4;
class AeTimeline;
class AeTimelineInfo;
class KeyFrame;

// Key frames 0 to 4 of a layer's TRANSFORM effect (32 bytes across the interface).
struct AeLayerTransform
{
    float positionX;
    float positionY;
    float anchorX;
    float anchorY;
    float scaleX;
    float scaleY;
    float rotation;
    int32_t opacity;
};
static_assert(sizeof(AeLayerTransform) == 32, "layer transform record is 32 bytes");

enum class AeEffectKind { BeautyTeeth = 0, FaceDistort = 1, FaceDistortMul = 2 };

// The picture of a layer whose frame is one plain copy of it into the caller's target.
struct AeLayerPicture
{
    uint32_t texture = 0;
    int texCoordSet = 2; // the copy's coordinate set
    bool pooled = false; // a texture of the frame pool, given back by ReturnPicture
};

class AeLayer : public AeObject
{
public:
    AeLayer(AeTimelineInfo *info, AeTimeline *timeline);
    ~AeLayer() override;

    void Clear() override;
    void ReleaseGL() override;
    virtual bool IsActiveAt(int frame) const;
    // Draws the asset through the active effects (AeLayerRender.cpp): into the bound
    // target, answering -1, or for an offscreen layer into a pool target whose texture it
    // answers.  A hidden layer answers its asset's texture untouched.
    virtual int Render(int frame, int width, int height, bool seek, float frameDuration);
    // True when Render at the frame would draw nothing but one plain copy (BASE) of the
    // picture straight into the bound target, blended normally over what it holds.  The
    // caller may then draw the picture itself: TakePicture does all that Render does
    // before its draw, ReturnPicture all that it does after.
    bool DrawsAsPlainCopy(int frame) const;
    // False when there is no picture: nothing is to be drawn or returned.
    bool TakePicture(int frame, int width, int height, bool seek, float frameDuration,
                     AeLayerPicture &picture);
    void ReturnPicture(const AeLayerPicture &picture);
    // Applies the layer's first active transform at the frame to m.
    void ComputeTransform(int frame, int width, int height, AeMatrix4 &m);

    // A layer with one TRANSFORM effect (properties from 1 on); null when it cannot be made.
    static AeLayer *Create(AeTimelineInfo *info);
    void FromJson(const cJSON *object);
    void ToJson(cJSON *array) const;

    // Maps a timeline frame into the layer's range, repeating when asked; false outside.
    bool MapTime(int &frame) const;
    void MoveBy(int delta);
    void AdjustDuration(int delta, int from);
    AeEffectInterface *GetBlendEffect();
    bool NeedsBlendEffect() const { return m_bm != 0 && m_bm != 16; }
    void InsertEffect(int position, AeEffect *effect);
    int InsertBeforeDistortion(AeEffect *effect);
    AeEffect *RemoveEffectAt(int position);
    bool GetEffectEnable(int position, bool &enable) const;
    bool SetEffectEnable(int position, bool enable);
    bool SetEffectEnableByKind(AeEffectKind kind, bool enable);
    void SetFaceInfo(const AeFaceDetectInfo *face);
    std::vector<AeAssetUse> GetAssetUses() const;
    void PrepareAsset(int frame, float frameDuration);
    void GetEffectPropData(const std::string &guid, int position, AePropData &out) const;
    void SetEffectKeyValue(const std::string &guid, int position, const AePropData &value);
    void GetTransformInfo(AeLayerTransform &out) const;
    void SetTransformInfo(const AeLayerTransform &value);
    int GetLastTexture() const { return m_lastTexture; }
    bool NeedsFaceInfo() const { return m_needsFaceInfo; }

    int Id() const { return m_id; }
    int Parent() const { return m_parent; }
    const std::string &AssetId() const { return m_aid; }
    void SetAssetId(const std::string &aid) { m_aid = aid; }
    int StartFrame() const { return m_sf; }
    int EndFrame() const { return m_ef; }
    int Matte() const { return m_mt; }
    int BlendMode() const { return m_bm; }
    bool IsHidden() const { return m_hide; }
    bool IsOffscreen() const { return m_offscreen; }
    void SetOffscreen(bool offscreen) { m_offscreen = offscreen; }
    // The target that the next Render draws into straight holds nothing but transparent
    // black: a last effect that draws one quad may then leave blending off, which gives the
    // same pixels for less work.  Holds for that one Render.
    void SetTargetCleared(bool cleared) { m_targetCleared = cleared; }
    // The target that the next Render draws into straight still owes its clear to
    // transparent black: Render clears it unless its one draw replaces every pixel (it
    // then counts as cleared, as above).  Holds for that one Render.
    void SetTargetClearOwed(bool owed) { m_targetClearOwed = owed; }
    bool KeepsPrepared() const { return m_keepPrepared; }
    const std::vector<AeEffect *> &Effects() const { return m_effects; }

    // Set by the timeline's editing operations.
    void SetTimes(int startFrame, int endFrame, int offset)
    {
        m_sf = startFrame;
        m_ef = endFrame;
        m_offset = offset;
    }
    void SetHide(bool hide) { m_hide = hide; }
    void SetKeepPrepared(bool keep) { m_keepPrepared = keep; }
    void SetVolume(int vl)
    {
        m_vl = vl;
        m_streamed = vl > 0;
    }
    int Volume() const { return m_vl; }
    int Offset() const { return m_offset; }
    bool IsStreamed() const { return m_streamed; }

private:
    // Where a draw of a timeline frame starts: the frame as MapTime maps it, the layer's
    // own frame, and the effects active then.
    struct FrameStart
    {
        int mapped = 0;
        int local = 0;
        std::vector<AeEffect *> active;
    };

    // The frame in the layer's own count, repeated as MapTime repeats it.
    int LocalFrame(int frame) const;
    // Maps the frame, seeks a streamed clip there when asked and takes the active effects
    // (m_info is set).
    FrameStart BeginFrame(int frame, bool seek, float frameDuration);
    // The effects drawing the layer at a local frame, in order.
    std::vector<AeEffect *> ActiveEffects(int local) const;
    AeEffect *FirstEffectWithId(const std::string &guid) const;
    KeyFrame *EffectKeyFrame(const std::string &guid, int position) const;

    AeTimelineInfo *m_info = nullptr;
    int m_id = -1;
    int m_parent = -1;
    std::string m_aid;
    int m_sf = 0;
    int m_ef = 0;
    int m_offset = 0;
    int m_vl = 0;
    bool m_hide = false;
    bool m_streamed = false;
    bool m_repeat = false;
    std::vector<AeEffect *> m_effects;
    AeEffectInterface *m_blendEffect = nullptr;
    bool m_blendEffectMissingLogged = false;
    int m_mt = 0;
    int m_bm = 0;
    int m_ty = 2;
    bool m_offscreen = false;
    int m_lastTexture = -1;
    bool m_keepPrepared = false;
    AeTimeline *m_timeline = nullptr;
    bool m_needsFaceInfo = false;
    bool m_targetCleared = false;
    bool m_targetClearOwed = false;
};

// Sets a key frame's base value from a property record (int, float, text, point).
void setKeyFrameFromProp(KeyFrame *keyFrame, const AePropData &value);
// GUID text of the blend effect that a blend mode asks for; null for 0 and 16.
const char *blendEffectGuid(int blendMode);

} // namespace AE_TL
