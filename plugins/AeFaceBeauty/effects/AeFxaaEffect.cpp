/*
 * Tells the edge-softening shader the size of one pixel in texture coordinates at each input bind;
 * a 200x100 target sends 0.005 and 0.01.
 */
#include "effects/AeFxaaEffect.h"

#include "effects/AeStyliseShaders.h"

namespace AE_TL {

AeFxaaEffect::AeFxaaEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAeFxaaFragmentShader;
    AddUniform("uStep", &m_uStep);
}

void AeFxaaEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform2f(m_uStep, 1.0f / static_cast<float>(m_width), 1.0f / static_cast<float>(m_height));
}

} // namespace AE_TL
