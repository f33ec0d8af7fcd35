/*
 * Gives its shader the shift as a fraction of the picture's size: 8 pixels at a width of 800
 * become 0.01 in uRatio.x.
 */
#include "effects/Ae3DGlassEffect.h"

#include "effects/AeStyliseShaders.h"

namespace AE_TL {

Ae3DGlassEffect::Ae3DGlassEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAe3DGlassFragmentShader;
    AddProperty(AePropFloat, sizeof m_shiftX, &m_shiftX);
    AddProperty(AePropFloat, sizeof m_shiftY, &m_shiftY);
    AddUniform("uRatio", &m_uRatio);
}

void Ae3DGlassEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    // Worked out at each bind, so a shift changed since the last draw is picked up.
    glUniform2f(m_uRatio, m_shiftX / static_cast<float>(m_width),
                m_shiftY / static_cast<float>(m_height));
}

} // namespace AE_TL
