/*
 * Drives the raindrop shader with a time in seconds and the frame's aspect. The time is worked out
 * again on each bind from the time and speed properties, after an unset time has been given a
 * clock value.
 */
#include "effects/AeRaindropEffect.h"

#include "effects/AeAnimatedShaders.h"
#include "effects/AeFilterClock.h"

namespace AE_TL {

AeRaindropEffect::AeRaindropEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAeRaindropFragmentShader;
    AddProperty(AePropInt64, sizeof m_timeMs, &m_timeMs);
    AddProperty(AePropInt, sizeof m_speed, &m_speed);
    AddUniform("uTime", &m_uTime);
    AddUniform("uAspect", &m_uAspect);
}

void AeRaindropEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    takeClockWhenUnset(m_timeMs);
    float seconds = static_cast<float>(static_cast<double>(m_timeMs) * m_speed * 0.001);
    // Texture coordinate set 0 runs the animation time backwards: 1500 ms at speed 2 gives -3.0
    // there and 3.0 otherwise.
    if (m_texCoordSet == 0) {
        seconds = -seconds;
    }
    glUniform1f(m_uTime, seconds);
    float ax = 1.0f;
    float ay = 1.0f;
    animatedAspect(m_width, m_height, ax, ay);
    glUniform2f(m_uAspect, ax, ay);
}

} // namespace AE_TL
