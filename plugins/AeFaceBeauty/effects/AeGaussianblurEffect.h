// Separable Gaussian blur in two passes through a temporary target, or one direction in one
// pass.  Rows: GAUSSIANBLURFAST (15 fixed taps, sigma 2.5, spaced by radius x 0.12 pixels),
// GASSIANALPHA (the same taps eroding soft alpha edges, colour kept) and GAUSSIANBLUR (a
// shader generated for the rounded radius, one-pixel steps, rebuilt when the rounded
// radius changes).  Any other GUID copies its input.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeGaussianblurEffect : public AeBaseEffectGL
{
public:
    enum class Kind { Fast, Alpha, Generated, PassThrough };
    enum PassMode : int32_t { VerticalOnly = 0, BothDirections = 1, HorizontalOnly = 2 };

    explicit AeGaussianblurEffect(const std::string &effectId);

    // GAUSSIANBLUR: when already initialised for another rounded radius the program is
    // released first and built again for the current one.  The weight count is the radius
    // rounded and held within 0..512 (NaN counts as 0): a larger count would only make the
    // shader text grow without end.
    bool InitializeGL(bool isOES, int width, int height) override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

private:
    void DrawPass(GLuint texture, float stepX, float stepY);

    Kind m_kind;
    float m_radius = 30.0f;
    int32_t m_passMode = BothDirections;
    int32_t m_halfResolution = 0;
    int32_t m_flip = 0;
    int m_builtRadius = -1; // the rounded radius of the generated shader
    GLint m_uStep = -1;
};

} // namespace AE_TL
