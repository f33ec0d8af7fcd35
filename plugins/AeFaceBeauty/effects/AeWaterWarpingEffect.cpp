/*
 * Draws the base quad through a ripple shader and sets that shader's uniforms each time the input
 * is bound. Frequency, amplitude and time are properties 1 to 3, after the inherited blend mode at
 * 0.
 */
#include "effects/AeWaterWarpingEffect.h"

#include "effects/AeAnimatedShaders.h"
#include "effects/AeFilterClock.h"

namespace AE_TL {

AeWaterWarpingEffect::AeWaterWarpingEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAeWaterWarpingFragmentShader;
    AddProperty(AePropFloat, sizeof m_frequency, &m_frequency);
    AddProperty(AePropFloat, sizeof m_amplitude, &m_amplitude);
    AddProperty(AePropInt64, sizeof m_timeMs, &m_timeMs);
    AddUniform("uTime", &m_uTime);
    AddUniform("uAspect", &m_uAspect);
    AddUniform("uRatio", &m_uRatio);
}

void AeWaterWarpingEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    takeClockWhenUnset(m_timeMs);
    // Scaled in double and narrowed once, to keep precision for large counts; 1500 ms becomes 1.5
    // seconds.
    float seconds = static_cast<float>(static_cast<double>(m_timeMs) * 0.001);
    // Set 0 runs the time backwards: 1.5 seconds reaches the shader as -1.5.
    if (m_texCoordSet == 0) {
        seconds = -seconds;
    }
    glUniform1f(m_uTime, seconds);
    float ax = 1.0f;
    float ay = 1.0f;
    animatedAspect(m_width, m_height, ax, ay);
    glUniform2f(m_uAspect, ax, ay);
    glUniform2f(m_uRatio, m_frequency * 0.01f, m_amplitude * 0.01f);
}

} // namespace AE_TL
