// Frosted-glass blur (row RANDBLUR): each pixel takes a texel a pseudo-random part of the
// radius away along the diagonal, then mixes toward white or black by the colour amount.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeRandblurEffect : public AeBaseEffectGL
{
public:
    explicit AeRandblurEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    float m_radiusPixels = 10.0f;
    int32_t m_whiteColour = 1; // 1 white, anything else black
    float m_colourAmount = 0.25f;
    GLint m_uFactor = -1;
    GLint m_uColor = -1;
    GLint m_uAplha = -1;
};

} // namespace AE_TL
