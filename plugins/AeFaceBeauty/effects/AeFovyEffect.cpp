/*
 * Feeds the bulge shader its one setting: whenever the input is bound, m_bulge / 60 goes to
 * uRatio, so 30 sends 0.5.
 */
#include "effects/AeFovyEffect.h"

#include "effects/AeStyliseShaders.h"

namespace AE_TL {

AeFovyEffect::AeFovyEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAeFovyFragmentShader;
    AddProperty(AePropFloat, sizeof m_bulge, &m_bulge);
    AddUniform("uRatio", &m_uRatio);
}

void AeFovyEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform1f(m_uRatio, m_bulge / 60.0f);
}

} // namespace AE_TL
