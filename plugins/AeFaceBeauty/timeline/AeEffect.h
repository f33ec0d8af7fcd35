// One effect of the effect library placed on a timeline: its instance, one key frame per
// animatable property, the frame range in which it is active and its export and enable
// flags.  Template files store it as an effect object ("id", "sf", "ef", "props", ...).
#pragma once

#include "AeFaceDetectInfo.h"
#include "engine/AeMatrix.h"
#include "engine/AePropData.h"
#include "timeline/AeObject.h"

#include <cJSON.h>

#include <string>
#include <vector>

namespace AE_TL {

class AeEffectInterface;
class AeTimelineInfo;
class KeyFrame;

class AeEffect : public AeObject
{
public:
    AeEffect() = default;
    ~AeEffect() override;

    void Clear() override;
    void ReleaseGL() override;
    virtual bool HasInstance() const { return m_instance != nullptr; }
    virtual std::string GetEffectId() const;
    virtual int GetDetectFlag() const;
    virtual bool SetProperty(int index, const AePropData &value);
    virtual bool GetPropItem(int index, AePropData **out);
    virtual bool InitializeGL(bool isOES, int width, int height);
    virtual void Render(float time, uint32_t texture, uint32_t secondTexture, int texCoordSet,
                        int reserved);
    virtual void UpdateProperties(float time, float frameDuration, AeTimelineInfo *info, int first,
                                  int pictureWidth, int pictureHeight);
    virtual void UpdateTransform(float time, int width, int height, int unused1, int unused2,
                                 float sx, float sy, bool crop, bool is3D);
    virtual void GetPointAt(float time, int &width, int &height, float &sx, float &sy) const;

    // A new effect with a key frame per property from `first` on; null for an unknown GUID.
    static AeEffect *CreateFromGuid(const std::string &guid, int first);
    // False when the instance cannot be made (the caller drops the effect); an effect the
    // catalogue could have made but did not is logged with the layer that named it (layer
    // id, or kTemplateEffects for the template's own effects).
    static constexpr int kTemplateEffects = -1;
    bool FromJson(const cJSON *object, AeTimelineInfo *info, int layerId = kTemplateEffects);
    void ToJson(cJSON *array) const;

    bool IsActiveAt(int frame) const;
    void ShiftTime(int delta, int from);
    void SetEnable(bool enable) { m_enable = enable; }
    bool IsEnabled() const { return m_enable; }
    bool IsExported() const { return m_export; }
    int GetStaticPropCount() const;
    void GetStaticProp(int n, AePropData &out) const;
    void SetStaticProp(int n, const AePropData &value);
    void SetFaceInfo(const AeFaceDetectInfo *face);
    bool NeedsFaceInfo() const { return m_needsFaceInfo; }
    void ComputeTransformMatrix(float time, int width, int height, int unused1, int unused2,
                                bool crop, bool is3D, AeMatrix4 &m) const;

    int StartFrame() const { return m_sf; }
    void SetRange(int startFrame, int endFrame)
    {
        m_sf = startFrame;
        m_ef = endFrame;
    }
    void MarkExported() { m_export = true; }
    int EndFrame() const { return m_ef; }
    AeEffectInterface *Instance() const { return m_instance; }
    const std::vector<KeyFrame *> &KeyFrames() const { return m_keyFrames; }
    void AppendKeyFrame(KeyFrame *keyFrame) { m_keyFrames.push_back(keyFrame); }

private:
    KeyFrame *StaticKeyFrame(int n) const;

    AeEffectInterface *m_instance = nullptr;
    std::vector<KeyFrame *> m_keyFrames;
    int m_sf = -1;
    int m_ef = -1;
    bool m_export = false;
    bool m_enable = true;
    bool m_needsFaceInfo = false;
};

} // namespace AE_TL
