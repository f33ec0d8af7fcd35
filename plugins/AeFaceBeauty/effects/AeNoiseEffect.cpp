/*
 * Gives the noise shader a new time at each input bind; since the bind itself advances the clock,
 * an extra bind also moves the grain on.
 */
#include "effects/AeNoiseEffect.h"

#include "effects/AeStyliseShaders.h"
#include "effects/AeFilterClock.h"

namespace AE_TL {

AeNoiseEffect::AeNoiseEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAeNoiseFragmentShader;
    AddUniform("uTime", &m_uTime);
}

void AeNoiseEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform1f(m_uTime, advanceNoiseClock());
}

} // namespace AE_TL
