/*
 * Gives the sharpening shader its amount and a step of one pixel in texture coordinates, so that
 * its four neighbour taps land on the adjacent pixels; at width 1000 the horizontal step is 0.001.
 */
#include "effects/AeShapenEffect.h"

#include "effects/AeStyliseShaders.h"

namespace AE_TL {

AeShapenEffect::AeShapenEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAeShapenFragmentShader;
    AddProperty(AePropFloat, sizeof m_amount, &m_amount);
    AddUniform("uRatio", &m_uRatio);
    AddUniform("uStep", &m_uStep);
}

void AeShapenEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform1f(m_uRatio, m_amount);
    glUniform2f(m_uStep, 1.0f / static_cast<float>(m_width), 1.0f / static_cast<float>(m_height));
}

} // namespace AE_TL
