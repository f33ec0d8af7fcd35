/*
 * Drives an animated shader: after the base class has bound the input, each bind uploads the time
 * in seconds, an aspect pair worked out from the frame size, and that size in pixels.
 */
#include "effects/AeDeadlytoneEffect.h"

#include "effects/AeAnimatedShaders.h"

namespace AE_TL {

AeDeadlytoneEffect::AeDeadlytoneEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAeDeadlytoneFragmentShader;
    AddProperty(AePropInt64, sizeof m_timeMs, &m_timeMs);
    AddUniform("uTime", &m_uTime);
    AddUniform("uAspect", &m_uAspect);
    AddUniform("uRes", &m_uRes);
}

void AeDeadlytoneEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    // The scaling runs in double before the narrowing to float; 1500 ms gives 1.5, the initial -1
    // gives -0.001.
    glUniform1f(m_uTime, static_cast<float>(static_cast<double>(m_timeMs) * 0.001));
    float ax = 1.0f;
    float ay = 1.0f;
    animatedAspect(m_width, m_height, ax, ay);
    glUniform2f(m_uAspect, ax, ay);
    glUniform2f(m_uRes, static_cast<float>(m_width), static_cast<float>(m_height));
}

} // namespace AE_TL
