#include "effects/AeWaterWarpingEffect.h"

#include "effects/AeAnimatedShaders.h"
#include "effects/AeFilterClock.h"

#include <new>

namespace AE_TL {

AeWaterWarpingEffect::AeWaterWarpingEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAeWaterWarpingFragmentShader;
    AddProperty(AePropFloat, sizeof m_frequency, &m_frequency);
    AddProperty(AePropFloat, sizeof m_amplitude, &m_amplitude);
    AddProperty(AePropInt64, sizeof m_timeMs, &m_timeMs);
}

AeEffectInterface *AeWaterWarpingEffect::Create(const std::string &effectId)
{
    return new (std::nothrow) AeWaterWarpingEffect(effectId);
}

bool AeWaterWarpingEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    m_uTime = glGetUniformLocation(m_program, "uTime");
    m_uAspect = glGetUniformLocation(m_program, "uAspect");
    m_uRatio = glGetUniformLocation(m_program, "uRatio");
    return true;
}

void AeWaterWarpingEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    takeClockWhenUnset(m_timeMs);
    float seconds = static_cast<float>(static_cast<double>(m_timeMs) * 0.001);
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
