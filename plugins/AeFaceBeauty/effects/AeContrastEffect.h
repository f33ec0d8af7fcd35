// Contrast and lightness (row CONTRAST): (c - 0.5) x contrast + 0.5 + lightness, clamped.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeContrastEffect : public AeBaseEffectGL
{
public:
    explicit AeContrastEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    float m_lightness = 0.0f; // -300..300 spans the whole range
    float m_contrast = 0.0f; // percent-like: 0 keeps the picture
    GLint m_uLightness = -1;
    GLint m_uContrast = -1;
};

} // namespace AE_TL
