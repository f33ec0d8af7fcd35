/*
 * Picks one of two glitch shaders by GUID, or keeps the base class's own, and hands it the time
 * and a size-dependent factor whenever the input is bound.
 */
#include "effects/AeGlitchEffect.h"

#include "effects/AeAnimatedShaders.h"
#include "effects/AeEffectGuids.h"
#include "effects/AeFilterClock.h"

namespace AE_TL {

AeGlitchEffect::AeGlitchEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    if (effectId == kGuidGlitch) {
        m_fragmentShader = kAeGlitchFragmentShader;
    } else if (effectId == kGuidGlitch2) {
        m_fragmentShader = kAeGlitchNoiseFragmentShader;
    }
    AddProperty(AePropInt64, sizeof m_timeMs, &m_timeMs);
    AddUniform("uTime", &m_uTime);
    AddUniform("uFactor", &m_uFactor);
}

void AeGlitchEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    takeClockWhenUnset(m_timeMs);
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    glUniform1f(m_uTime, static_cast<float>(m_timeMs));
    // Depends on the target's shape as well as its size: 400x200 gives 1 and 0.5, 400x400 gives 1
    // and 2.
    glUniform2f(m_uFactor, w / 400.0f, h * h / (200.0f * w));
}

} // namespace AE_TL
