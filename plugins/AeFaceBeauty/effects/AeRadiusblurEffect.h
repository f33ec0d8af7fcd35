// Radial (zoom) blur (row RADIUSBLUR): eleven taps along the line to the centre, spread by
// the strength.  Strength 0 leaves the picture unchanged.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeRadiusblurEffect : public AeBaseEffectGL
{
public:
    explicit AeRadiusblurEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    float m_strength = 0.0f;
    float m_centre[2] = { 0.5f, 0.5f }; // texture coordinates
    GLint m_uCenter = -1;
    GLint m_uStrength = -1;
};

} // namespace AE_TL
