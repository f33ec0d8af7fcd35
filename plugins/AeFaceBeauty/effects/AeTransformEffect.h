// Draws its input as a transformed quad in pixel units under a perspective projection
// that maps one unit of the plane z = 0 to one output pixel.  Serves the rows TRANSFORM,
// TRANSFORM3D, TRANSFORMSTICKER, TRANSFORMYUV, TRANSFORMYUVEX and TRANSFORMCROP (also
// every other GUID).
#pragma once

#include "effects/AeCropQuad.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeMatrix.h"

namespace AE_TL {

class AeTransformEffect : public AeBaseEffectGL
{
public:
    enum class Variant { Plain, ThreeD, Sticker, YuvPlanar, YuvSemiPlanar, Crop };

    explicit AeTransformEffect(const std::string &effectId);

    bool InitializeGL(bool isOES, int width, int height) override;
    void BeginDraw() override;
    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;
    void UnbindInputTexture() override;
    // Replaces the projection for the effect's life (and mirrors the quad's x scale).
    void SetMatrix(const float matrix[16]) override;

    Variant GetVariant() const { return m_variant; }
    // The model matrix that the next draw uploads.
    AeMatrix4 ModelMatrix() const;
    // True when the next draw into a width x height target, with coordinate set 2, puts
    // each texel of its input on its own pixel at full opacity: a plain or crop transform
    // at the centre, unturned, at the size of the target, without a projection of the
    // caller's.  The draw is then a copy cut to CropWindow().
    bool IsPixelAligned(int width, int height) const;
    // The window of the crop variant; the whole quad for the others.
    AeCropExtents CropWindow() const;

private:
    bool IsYuv() const;

    Variant m_variant = Variant::Crop;
    AeMatrix4 m_extraMatrix {};
    float m_position[3] = { 0.0f, 0.0f, 0.0f };
    float m_anchor[2] = { 0.0f, 0.0f };
    float m_halfSize[2] = { 100.0f, 100.0f };
    float m_rotationZ = 0.0f;
    int32_t m_opacity = 100;
    float m_rotationX = 0.0f;
    float m_rotationY = 0.0f;
    int32_t m_colourSpace = 0;
    int32_t m_planeU = -1;
    int32_t m_planeV = -1;
    int32_t m_planeUV = -1;
    float m_cropHorizontal[2] = { 1.0f, 1.0f };
    float m_cropVertical[2] = { 1.0f, 1.0f };
    int32_t m_edgeSoftening = 0;

    AeMatrix4 m_projection {};
    AeMatrix4 m_override {};
    bool m_overrideGiven = false;
    float m_cropPositions[8] = { 0 };
    float m_cropTexCoords[8] = { 0 };
    bool m_edgeShader = false;

    GLint m_uAlpha = -1;
    GLint m_uModelMatrix = -1;
    GLint m_uPerspMatrix = -1;
    GLint m_uStep = -1;
    GLint m_uTextureU = -1;
    GLint m_uTextureV = -1;
    GLint m_uTextureUV = -1;
    GLint m_uOffset = -1;
    GLint m_uYUVMatrix = -1;
};

} // namespace AE_TL
