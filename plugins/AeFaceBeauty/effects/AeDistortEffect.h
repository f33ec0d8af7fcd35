// Face warp DISTORT: the elements of the effect folder's distort.json (stretch, enlarge,
// shrink around face points) evaluated per pixel by a generated fragment shader, for up
// to two faces.  The grid variants (DISTORTVERTEX, FACEDISTORTMUL) derive from it and
// share the configuration, the properties and the shader generator.
#pragma once

#include "effects/AeDistortConfig.h"
#include "effects/AeDistortShader.h"
#include "engine/AeBaseEffectGL.h"

#include <array>
#include <string>

namespace AE_TL {

class AeDistortEffect : public AeBaseEffectGL
{
public:
    static constexpr int kMaxSlots = 4;
    static constexpr int kMaxEntries = 32;

    explicit AeDistortEffect(const std::string &effectId);

    // Index 1 with a different folder reads its distort.json again.
    bool SetProperty(int index, const AePropData *value) override;
    bool NeedFaceInfo() override { return true; }
    // Builds the program from the configuration read so far (a later one takes effect at
    // the next initialisation); when it does not build, once more with one face slot.
    bool InitializeGL(bool isOES, int width, int height) override;
    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

protected:
    // Per face slot, what its uniform arrays receive.
    struct SlotUniforms
    {
        std::array<float, kMaxEntries> rad {};
        std::array<float, kMaxEntries * 4> pts {};
    };

    AeDistortEffect(const std::string &effectId, AeDistortVariant variant, int faceSlots,
                    const char *logName);

    // Parameter values into the elements' factors, then the uniforms of every slot.
    void UploadFaceUniforms();
    // The uniforms of one face from its extra points; false when the face is not warped.
    virtual bool ComputeSlot(int face, float aspect, float ramp, SlotUniforms &out);
    // How strongly an element acts this frame: g, and the degree (k), direction and
    // radius scales it gives; all 1 without the factor switch.
    struct ElementScales
    {
        float g = 1.0f;
        float k = 1.0f;
        float direction = 1.0f;
        float radius = 1.0f;
    };
    // The scales of the grid variants on landmarks differ from those on extra points.
    enum class ScaleRule { ExtraPoints, Landmarks };
    ElementScales Scales(const AeDistortElement &element, float ramp, ScaleRule rule) const;
    // uRad and the (z, w) of a stretch, dilation or erosion element anchored at `from`
    // (toward `to`); eyes and mouth are the face's scaled eye distance and mouth width.
    // False when no radius can be worked out: the element then stays a no-op.
    static bool WarpElement(const AeDistortElement &element, const AeFacePoint &from,
                            const AeFacePoint &to, float eyes, float mouth,
                            const ElementScales &scales, float &rad, float &z, float &w);
    // A distance with x scaled by 0.72 and y by 0.72 x aspect (eye distance, mouth width).
    static float ScaledDistance(const AeFacePoint &a, const AeFacePoint &b, float aspect);
    int PointCount(const AeDistortElement &element) const;

    AeDistortVariant m_variant;
    int m_faceSlots;
    const char *m_logName;
    AeDistortConfig m_config;
    std::array<float, AeDistortConfig::kMaxParams> m_paramValues;
    std::string m_folder;
    AeFaceDetectInfo m_face;
    GLint m_uAspect = -1;
    GLint m_uFace = -1;
    std::array<GLint, kMaxSlots> m_uRad {};
    std::array<GLint, kMaxSlots> m_uPts {};

private:
    void ReadConfig();
    bool BuildProgram(bool isOES, int width, int height);
    int m_fixedProperties = 0;
};

} // namespace AE_TL
